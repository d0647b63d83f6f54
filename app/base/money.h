#pragma once

#include "app_export.h"

#include <QString>

// Money as the screens show it: sums rounded to the shown precision before they are
// compared or written, ASCII digits, the whole part grouped by three with ",", and
// never "-0".
namespace money {

// Fraction digits that amounts are shown and compared with.
inline constexpr int kDecimals = 2;

// The value rounded half away from zero to `decimals` fraction digits, done on its
// shortest decimal writing so 1.005 rounds to 1.01; -0 becomes 0. Not-a-number and
// infinities become 0.
APP_EXPORT double round(double value, int decimals = kDecimals);
// -1, 0 or 1 for the value rounded to the shown precision.
APP_EXPORT int sign(double value);
// The shortest writing that reads back as the same number, with at least one digit
// after the point: 1500 is "1500.0", 1500.25 "1500.25"; -0 is "0.0". What is sent to
// the backend and what the local searches match.
APP_EXPORT QString decimalText(double value);
// The text with the digits of its whole part grouped by three from the right with
// ","; a sign stays in front of the first digit: "-150000" gives "-150,000",
// "1234567.5" gives "1,234,567.5".
APP_EXPORT QString groupDigits(const QString &text);
// An amount as shown: rounded, written by decimalText and grouped: 1500 is
// "1,500.0", 0.1 + 0.2 is "0.3", -0.001 is "0.0".
APP_EXPORT QString format(double value);
// An amount rounded half away from zero to a whole number and grouped: 1333.2 is
// "1,333", 2.5 is "3", -0.4 is "0". Not-a-number and infinities are "0".
APP_EXPORT QString wholeText(double value);
// Persian (U+06F0-U+06F9) and Arabic-Indic (U+0660-U+0669) digits turned into ASCII.
APP_EXPORT QString asciiDigits(const QString &text);

// A running sum of amounts (compensated, so long columns lose nothing); value() is
// rounded to the shown precision.
class APP_EXPORT Sum
{
public:
    void add(double amount);
    double value() const;

private:
    double m_sum = 0;
    double m_carry = 0;
};

} // namespace money
