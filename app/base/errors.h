#pragma once

#include "app_export.h"

#include <QString>
#include <stdexcept>

// An unusable answer of a cached read, with the text the user is shown for it.
class APP_EXPORT ApiUnavailableException : public std::runtime_error
{
public:
    explicit ApiUnavailableException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A transport failure (no connection, TLS refused, a body that does not decode).
class APP_EXPORT ApiTransportError : public std::runtime_error
{
public:
    explicit ApiTransportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A request that needs the saved session's token when that token could not be read
// back: it fails unsent, and a read does not fall back to its cached copy.
class APP_EXPORT RequestDropped : public ApiTransportError
{
public:
    RequestDropped() : ApiTransportError(QStringLiteral("The request was dropped before it was sent.")) {}
};

// A required field of the wrong type in an answer.
class APP_EXPORT ParseError : public std::runtime_error
{
public:
    explicit ParseError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
