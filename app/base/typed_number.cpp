#include "base/typed_number.h"

#include "base/money.h"

#include <QRegularExpression>
#include <cmath>

namespace typed_number {

QString normalized(const QString &text)
{
    QString out = money::asciiDigits(text.trimmed());
    out.replace(QChar(0x066B), u'.');
    out.replace(QChar(0x066C), u',');
    return out;
}

namespace {

std::optional<double> plain(const QString &ascii)
{
    // Accepts "5." and ".5" but not a lone "." or a lone sign; the anchors reject anything else.
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!re.match(ascii).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = ascii.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

std::optional<double> decimal(const QString &text)
{
    return plain(normalized(text));
}

std::optional<double> quantity(const QString &text)
{
    const QString t = normalized(text);
    // Without a comma, a quantity is parsed as a plain decimal.
    if (!t.contains(u','))
        return plain(t);
    // Digits grouped by three with "," after a whole part that does not start with 0.
    static const QRegularExpression grouped(QStringLiteral("^([+-]?)([1-9][0-9]{0,2}(?:,[0-9]{3})+)(\\.[0-9]*)?$"));
    const QRegularExpressionMatch m = grouped.match(t);
    if (m.hasMatch())
        return plain(m.captured(1) + QString(m.captured(2)).remove(u',') + m.captured(3));
    if (t.contains(u'.') || t.count(u',') > 1)
        return std::nullopt;
    // Otherwise a single comma is the decimal sign: "0,500" fails the grouped pattern, which needs
    // a leading 1-9, and becomes "0.500".
    return plain(QString(t).replace(u',', u'.'));
}

} // namespace typed_number
