/*
 * Rounds, signs and writes amounts from their shortest decimal text rather than from binary
 * arithmetic, so what is shown matches what was typed. round works on a run of digit characters
 * and parses the result back; format chains round, decimalText and groupDigits. Sum keeps a
 * compensation term beside the running total and rounds only when it is read.
 */
#include "base/money.h"

#include <QLocale>
#include <cmath>

namespace money {

namespace {

QString shortest(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

double round(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    if (decimals < 0)
        decimals = 0;
    const bool negative = value < 0;
    const QString text = shortest(std::fabs(value));
    const qsizetype dot = text.indexOf(u'.');
    // No digits beyond the kept ones means there is nothing to round; the comparison turns -0 into
    // 0.
    if (dot < 0 || text.size() - dot - 1 <= decimals)
        return value == 0 ? 0.0 : value;

    // Digits kept, as one run without the point, then rounded up by the next digit.
    QString digits = text.left(dot) + text.mid(dot + 1, decimals);
    // Example: 1.005 with 2 decimals gives the text "1.005", the digits "100" and the next digit
    // "5", so the digits become "101" and the result is 1.01.
    if (text.at(dot + 1 + decimals) >= u'5') {
        qsizetype i = digits.size() - 1;
        // The carry runs left through nines: "999" becomes "000" and, with no digit left to raise,
        // a leading "1" is added, so 9.995 becomes 10.00.
        for (; i >= 0; --i) {
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    // The carry only lengthens the whole part, so the point goes back at the digit count minus
    // decimals.
    const qsizetype whole = digits.size() - decimals;
    const QString rounded = digits.left(whole) + u'.' + digits.mid(whole);
    const double r = rounded.toDouble();
    if (r == 0)
        return 0.0;
    return negative ? -r : r;
}

int sign(double value)
{
    const double r = round(value);
    return r > 0 ? 1 : (r < 0 ? -1 : 0);
}

QString decimalText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0.0");
    QString text = shortest(value);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString groupDigits(const QString &text)
{
    qsizetype start = 0;
    // Skips a sign or any other prefix up to the first digit, then takes the run of digits; the
    // text after it, such as a fraction, is kept as it is.
    while (start < text.size() && !text.at(start).isDigit())
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    QString whole = text.mid(start, end - start);
    // Commas go in from the right every three digits, and i > 0 keeps a comma from leading:
    // "150000" becomes "150,000".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return text.left(start) + whole + text.mid(end);
}

QString format(double value)
{
    return groupDigits(decimalText(round(value)));
}

QString wholeText(double value)
{
    const double whole = std::isfinite(value) ? std::round(value) : 0.0;
    // A zero is passed as 0.0 so that a rounded -0.4 prints "0", not "-0".
    return groupDigits(QString::number(whole == 0 ? 0.0 : whole, 'f', 0));
}

QString asciiDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

void Sum::add(double amount)
{
    if (!std::isfinite(amount))
        return;
    // Neumaier's compensated summation.
    const double t = m_sum + amount;
    // The carry collects the low-order part lost from whichever operand is smaller in magnitude;
    // value() adds it back before rounding.
    if (std::fabs(m_sum) >= std::fabs(amount))
        m_carry += (m_sum - t) + amount;
    else
        m_carry += (amount - t) + m_sum;
    m_sum = t;
}

double Sum::value() const
{
    return round(m_sum + m_carry);
}

} // namespace money
