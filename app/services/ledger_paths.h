#pragma once

#include "constants/constant.h"
#include "helpers/api_helper.h"

#include <QString>
#include <QUrl>

// Pieces of the ledger's request paths.
namespace ledger_paths {

// The stored user id; "0" when none is stored.
inline QString userId()
{
    const std::optional<QString> id = constant::getData(QStringLiteral("id"));
    return id && !id->isEmpty() ? QString::fromLatin1(QUrl::toPercentEncoding(*id)) : QStringLiteral("0");
}

// The stored current book id; 1 when none is stored.
inline int bookId()
{
    return constant::getIntData(QStringLiteral("book_id")).value_or(1);
}

// The stored book id as the current book's reloads use it; 0 when none is stored.
inline int storedBookIdOrZero()
{
    return constant::getIntData(QStringLiteral("book_id")).value_or(0);
}

inline QString url(const QString &path)
{
    return backendBaseUrl() + path;
}

} // namespace ledger_paths
