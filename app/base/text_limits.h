#pragma once

#include <QString>

// The backend's limits on the texts of a record, counted in characters (code points)
// as the backend counts them. Forms check them before anything is sent.
namespace text_limits {

inline constexpr int kName = 200;
inline constexpr int kUsername = 100;
inline constexpr int kPhone = 50;
inline constexpr int kNote = 2000;
inline constexpr int kDescription = 2000;
inline constexpr int kNumber = 50;
inline constexpr int kCategory = 50;
inline constexpr int kBarcode = 100;
inline constexpr int kUnit = 20;
inline constexpr int kPassword = 256;

// Characters of the text: a letter outside the basic plane counts once.
inline int length(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

inline bool fits(const QString &text, int limit)
{
    return length(text) <= limit;
}

} // namespace text_limits
