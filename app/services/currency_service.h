#pragma once

#include "app_export.h"
#include "models/currency.h"

#include <QCoroTask>
#include <QList>

// The currency list; read without the bearer header, also before sign-in.
class APP_EXPORT CurrencyService
{
public:
    // The whole answer is the list (no envelope), through the response cache.
    static QCoro::Task<QList<Currency>> currencies();
};
