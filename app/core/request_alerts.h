#pragma once

#include "app_export.h"
#include "base/log.h"
#include "helpers/api_helper.h"

#include <QString>
#include <exception>

// What the user is told about the backend's answers; the controllers' one place for it.
namespace request_alerts {

// The title of the alerts about the connection itself.
inline const QString kServerConnection = QStringLiteral("Server connection");

// A write's answer: its message under `title`, green when it succeeded. A write the
// backend refused (a status other than 200) shows the refusal's message in red when it
// has one, else nothing. True when it succeeded.
APP_EXPORT bool showAnswer(const WriteAnswer &answer, const QString &title);

// A request that failed, logged under `area`. An unavailable backend (a read with no
// cached copy) is shown with its message; any other failure only when `write`, since
// the user waits for a write's answer, and a failed read keeps what the screen shows.
APP_EXPORT void showFailure(std::exception_ptr error, bool write, LogArea area);

} // namespace request_alerts
