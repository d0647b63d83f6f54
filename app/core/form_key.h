#pragma once

#include "app_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The identity of one form on screen: whether a screen shows it, and the message
// (a translation key) under each of its fields after its last check.
class APP_EXPORT FormKey : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// True while at least one screen shows the form.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    /// Field name to message key, for the fields that failed the last check.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)

public:
    explicit FormKey(QObject *parent = nullptr) : QObject(parent) {}

    // A screen that shows the form attaches when it is built and detaches when it goes.
    Q_INVOKABLE void attach();
    Q_INVOKABLE void detach();
    bool shown() const { return m_attached > 0; }

    QVariantMap errors() const;
    Q_INVOKABLE QString errorOf(const QString &field) const { return m_errors.value(field); }
    // Shows the messages of a check ("" means the field passed); true when all passed.
    bool publish(const QMap<QString, QString> &messages);
    Q_INVOKABLE void clearErrors();
    // The field was changed since its check: its message goes.
    Q_INVOKABLE void clearError(const QString &field);

signals:
    void shownChanged();
    void errorsChanged();

private:
    int m_attached = 0;
    QMap<QString, QString> m_errors;
};
