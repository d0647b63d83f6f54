/*
 * Spells numbers in Persian by splitting them into groups of three digits. belowThousand spells
 * one group, positiveWords names the thousand, million and billion groups and recurses for
 * trillions, and decimalWords assembles the sign, the whole part and the fraction from ASCII text.
 * Both the double entry and the typed-text entry go through that text form, so digits are
 * normalized and checked before anything is spelled. A whole part beyond the 64-bit range gives an
 * empty result.
 */
#include "base/persian_words.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

const char16_t *const kOnes[] = {u"", u"یک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"};
const char16_t *const kTeens[] = {u"ده", u"یازده", u"دوازده", u"سیزده", u"چهارده",
                                  u"پانزده", u"شانزده", u"هفده", u"هجده", u"نوزده"};
const char16_t *const kTens[] = {u"", u"", u"بیست", u"سی", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"};
const char16_t *const kHundreds[] = {u"", u"صد", u"دویست", u"سیصد", u"چهارصد",
                                     u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};

const QString kAnd = QStringLiteral(" و ");
const QString kZero = QStringLiteral("صفر");
const QString kMinus = QStringLiteral("منفی");
const QString kPoint = QStringLiteral("ممیز");
constexpr int kMaxFractionDigits = 6;

// 0 < n < 1000.
QString belowThousand(int n)
{
    QStringList parts;
    // Hundreds, tens and ones are spelled in that order and joined with " و ", so 345 gives three
    // words: one for 300, one for 40 and one for 5.
    if (n >= 100) {
        parts << QString::fromUtf16(kHundreds[n / 100]);
        n %= 100;
    }
    // 10-19 have words of their own in kTeens; from 20 up, a tens word is followed by a ones word
    // only when the last digit is not zero.
    if (n >= 20) {
        parts << QString::fromUtf16(kTens[n / 10]);
        n %= 10;
        if (n)
            parts << QString::fromUtf16(kOnes[n]);
    } else if (n >= 10) {
        parts << QString::fromUtf16(kTeens[n - 10]);
    } else if (n > 0) {
        parts << QString::fromUtf16(kOnes[n]);
    }
    return parts.join(kAnd);
}

// Whole number, 0 < n.
QString positiveWords(quint64 n)
{
    // Scales above a thousand; a count of trillions is itself written out, so
    // 10^15 reads "هزار تریلیون".
    static const quint64 kTrillion = 1000000000000ULL;
    // A count of 10^12 or more is spelled recursively and followed by the trillion word, then the
    // remainder below 10^12 is joined with " و ".
    if (n >= kTrillion) {
        QString words = positiveWords(n / kTrillion) + QStringLiteral(" تریلیون");
        const quint64 rest = n % kTrillion;
        return rest ? words + kAnd + positiveWords(rest) : words;
    }
    struct Scale { quint64 size; const char16_t *name; };
    static const Scale kScales[] = {{1000000000ULL, u"میلیارد"}, {1000000ULL, u"میلیون"}, {1000ULL, u"هزار"}};
    QStringList parts;
    for (const Scale &s : kScales) {
        // Below 10^12, each count is at most 999 and so fits belowThousand; n keeps only the
        // remainder for the smaller scales.
        const int count = int(n / s.size);
        n %= s.size;
        if (count == 0)
            continue;
        const QString name = QString::fromUtf16(s.name);
        // "هزار" alone for one thousand; "یک میلیون", "یک میلیارد".
        if (count == 1 && s.size == 1000ULL)
            parts << name;
        else
            parts << QString::fromUtf16(u"%1 %2").arg(belowThousand(count), name);
    }
    if (n)
        parts << belowThousand(int(n));
    return parts.join(kAnd);
}

QString normalizeDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else
            out += c;
    }
    return out;
}

// Words of a whole number written in ASCII digits (no sign); empty when it does
// not fit 64 bits.
QString wholeWords(const QString &digits)
{
    bool ok = false;
    // toULongLong fails for digits beyond the quint64 range, which makes the result empty.
    const quint64 n = digits.toULongLong(&ok);
    if (!ok)
        return {};
    return n == 0 ? kZero : positiveWords(n);
}

// Fraction digits: leading zeros one by one, then the rest as a number.
QString fractionWords(QString digits)
{
    // Trailing zeros carry no value: "500" reads as five, and an all-zero fraction gives nothing,
    // so no point word is written.
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.isEmpty())
        return {};
    QStringList parts;
    int i = 0;
    // Each leading zero is spoken as a zero word, because reading the rest as a number would lose
    // it: "05" reads as zero, five.
    while (i < digits.size() && digits[i] == QLatin1Char('0')) {
        parts << kZero;
        ++i;
    }
    parts << positiveWords(digits.mid(i).toULongLong());
    return parts.join(QLatin1Char(' '));
}

// "-"?digits("."digits)? in ASCII, already checked.
QString decimalWords(const QString &text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString body = negative ? text.mid(1) : text;
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString whole = wholeWords(dot < 0 ? body : body.left(dot));
    if (whole.isEmpty())
        return {};
    // Only the first six fraction digits are read; fromNumber(double) already writes exactly six.
    const QString fraction = dot < 0 ? QString() : fractionWords(body.mid(dot + 1).left(kMaxFractionDigits));
    QString words = fraction.isEmpty() ? whole : whole + QLatin1Char(' ') + kPoint + QLatin1Char(' ') + fraction;
    // No "منفی صفر": a value that reads as zero has no sign.
    if (negative && words != kZero)
        words = kMinus + QLatin1Char(' ') + words;
    return words;
}

} // namespace

QString PersianWords::fromNumber(qint64 value)
{
    // Zero is spelled here because positiveWords expects n > 0.
    if (value == 0)
        return kZero;
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString words = positiveWords(magnitude);
    return value < 0 ? kMinus + QLatin1Char(' ') + words : words;
}

QString PersianWords::fromNumber(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return {};
    // Fixed notation with six decimals avoids exponents: 12.5 is written "12.500000", whose
    // trailing zeros fractionWords drops. The 9.2e18 bound keeps the whole part within the qint64
    // range.
    return decimalWords(QString::number(value, 'f', kMaxFractionDigits));
}

QString PersianWords::fromText(const QString &text)
{
    QString t = normalizeDigits(text.trimmed());
    // Both "," and U+066C are dropped without checking that they separate groups of three, so
    // "1,2" reads as 12.
    t.remove(QLatin1Char(',')).remove(QChar(0x066C));
    // U+066B becomes the decimal point before the pattern check, and that check then allows one
    // point at most.
    t.replace(QChar(0x066B), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(t).hasMatch())
        return {};
    return decimalWords(t);
}
