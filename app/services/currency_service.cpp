/*
 * Reads the currency list through the response cache under the key "currencies", turning each
 * element of the answer into a Currency.
 */
#include "services/currency_service.h"

#include "models/json_read.h"
#include "services/ledger_paths.h"

QCoro::Task<QList<Currency>> CurrencyService::currencies()
{
    co_return co_await ApiHelper::fetchWithCache<QList<Currency>>(
        QStringLiteral("currencies"),
        [](const QJsonValue &v) {
            QList<Currency> out;
            for (const QJsonValue &e : json_read::listOf(v, "currency")) {
                // Any element that is not a map fails the whole read with ParseError rather than
                // being skipped.
                if (!e.isObject())
                    throw ParseError(QStringLiteral("A currency is not a map."));
                out.append(Currency::fromMap(e.toObject()));
            }
            return out;
        },
        ledger_paths::url(QStringLiteral("/currencies")));
}
