/*
 * Builds the dashboard's number texts: formatCount rounds through money::round and trims decimals,
 * and stockText sums entries per unit with money::Sum and formats each total with formatCount next
 * to its translated unit label.
 */
#include "core/dashboard_format.h"

#include "base/money.h"
#include "core/translator.h"

#include <QList>
#include <QPair>
#include <QVariantMap>
#include <cmath>

DashboardFormat *DashboardFormat::create(QQmlEngine *, QJSEngine *)
{
    return new DashboardFormat;
}

QString DashboardFormat::formatCount(double value)
{
    // NaN and infinities print as 0 instead of reaching the rounding.
    if (!std::isfinite(value))
        value = 0;
    const double rounded = money::round(value);
    QString text;
    if (rounded == std::trunc(rounded)) {
        text = QString::number(rounded, 'f', 0);
    } else {
        text = QString::number(rounded, 'f', 2);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A negative value that rounds to zero prints as "-0"; it is shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return money::groupDigits(text);
}

QString DashboardFormat::stockText(const QVariantList &entries)
{
    QList<QPair<QString, money::Sum>> perUnit;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        QString unit = map.value(QStringLiteral("unit")).toString().trimmed();
        if (unit.isEmpty())
            unit = QStringLiteral("piece");
        // A present "total" wins even when it does not read as a number; "stock" is only a
        // fallback.
        const QVariant amount = map.contains(QStringLiteral("total")) ? map.value(QStringLiteral("total"))
                                                                      : map.value(QStringLiteral("stock"));
        bool ok = false;
        const double value = amount.toDouble(&ok);
        // A linear search keeps units in first-appearance order; an entry with no readable amount
        // still adds its unit with a zero sum.
        auto it = std::find_if(perUnit.begin(), perUnit.end(), [&unit](const auto &p) { return p.first == unit; });
        if (it == perUnit.end()) {
            perUnit.append({unit, money::Sum()});
            it = perUnit.end() - 1;
        }
        if (ok && std::isfinite(value))
            it->second.add(value);
    }
    if (perUnit.isEmpty())
        return QStringLiteral("0");
    QStringList parts;
    for (const auto &[unit, sum] : perUnit) {
        // The unit's label key, as the product screens name it.
        const QString labelKey = QLatin1String("unit_") + unit;
        parts << formatCount(sum.value()) + QLatin1Char(' ') + trk(labelKey);
    }
    return parts.join(QStringLiteral(" · "));
}
