#pragma once

#include "app_export.h"

#include <QLoggingCategory>

// One logging category per area; lines never carry a token or a request or answer body.
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcApi)      // ravanik.api: requests and their answers
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcCache)    // ravanik.cache: the response cache box
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcStore)    // ravanik.store: the local store and the preferences
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcAuth)     // ravanik.auth: sign-in, codes, sign-out
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcLedger)   // ravanik.ledger: books, contacts, transactions
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcProducts) // ravanik.products: products, stock movements, invoices
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcCalendar) // ravanik.calendar: dates and the pickers
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // ravanik.platform: the native services
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcPdf)      // ravanik.pdf: the exported documents
APP_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // ravanik.startup: start-up and the window

// A category as the macros take it, for code that logs under its caller's area.
using LogArea = const QLoggingCategory &(*)();
