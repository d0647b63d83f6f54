#pragma once

#include "app_export.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

// A URL-encoded form body; every key and value is percent-encoded in UTF-8, so
// "+", "&", "=" and Persian text arrive intact.
class APP_EXPORT FormBody
{
public:
    FormBody() = default;
    FormBody(std::initializer_list<QPair<QString, QString>> fields) : m_fields(fields) {}
    FormBody &add(const QString &key, const QString &value)
    {
        m_fields.append({key, value});
        return *this;
    }
    const QList<QPair<QString, QString>> &fields() const { return m_fields; }
    QByteArray encode() const;

private:
    QList<QPair<QString, QString>> m_fields;
};
