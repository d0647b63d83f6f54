/*
 * Defines each area's logging category under the "ravanik." prefix, so output can be switched per
 * area with Qt's logging rules.
 */
#include "base/log.h"

Q_LOGGING_CATEGORY(lcApi, "ravanik.api")
Q_LOGGING_CATEGORY(lcCache, "ravanik.cache")
Q_LOGGING_CATEGORY(lcStore, "ravanik.store")
Q_LOGGING_CATEGORY(lcAuth, "ravanik.auth")
Q_LOGGING_CATEGORY(lcLedger, "ravanik.ledger")
Q_LOGGING_CATEGORY(lcProducts, "ravanik.products")
Q_LOGGING_CATEGORY(lcCalendar, "ravanik.calendar")
Q_LOGGING_CATEGORY(lcPlatform, "ravanik.platform")
Q_LOGGING_CATEGORY(lcPdf, "ravanik.pdf")
Q_LOGGING_CATEGORY(lcStartup, "ravanik.startup")
