#pragma once

#include "app_export.h"

#include <QString>
#include <QtGlobal>

// Numbers written out in Persian words ("هزار و پانصد" for 1500), whatever the
// interface language. Groups of three digits are joined by " و ".
class APP_EXPORT PersianWords
{
public:
    // A whole number; 0 is "صفر", a negative one starts with "منفی".
    static QString fromNumber(qint64 value);
    // A decimal number: the whole part, then "ممیز" and the fraction digits read as
    // a number (leading zeros read one by one): 12.5 is "دوازده ممیز پنج",
    // 1.05 "یک ممیز صفر پنج". At most six fraction digits are read; not-a-number,
    // infinities and values beyond the whole-number range give an empty text.
    static QString fromNumber(double value);
    // A typed amount: blanks trimmed, Persian and Arabic-Indic digits read as ASCII,
    // "," group separators ignored, one "." or "٫" as the decimal point. Empty when
    // the text is not a number.
    static QString fromText(const QString &text);
};
