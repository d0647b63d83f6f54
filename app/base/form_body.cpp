/*
 * Joins the fields in insertion order as key=value pairs separated by "&", percent-encoding both
 * keys and values.
 */
#include "base/form_body.h"

#include <QUrl>

QByteArray FormBody::encode() const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += '&';
        out += QUrl::toPercentEncoding(m_fields.at(i).first);
        out += '=';
        out += QUrl::toPercentEncoding(m_fields.at(i).second);
    }
    return out;
}
