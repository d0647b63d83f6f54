#pragma once

#include <QList>
#include <QString>

// The records of a loaded list that match a search text, in their order; all of
// them for an empty text. `matches(record, text)` gets the text as given, so the
// caller trims or lowers it once.
template<class T, class Match> QList<T> localSearch(const QList<T> &records, const QString &text, Match matches)
{
    if (text.isEmpty())
        return records;
    QList<T> found;
    for (const T &record : records) {
        if (matches(record, text))
            found.append(record);
    }
    return found;
}
