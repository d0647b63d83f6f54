/*
 * Static text helpers for the transaction card and form, exposed to QML as a singleton whose
 * instances hold no state. Numbers and times are turned to ASCII digits through money::asciiDigits
 * before they are parsed. Pieces that depend on the language take an explicit code, or else the
 * translator's current one. The two validators return a message key for the form to translate, or
 * an empty string when the text passes.
 */
#include "core/transaction_format.h"

#include "base/money.h"
#include "core/translator.h"
#include "models/transaction.h"
#include "services/receipt_image.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

namespace {

QString languageOr(const QString &language)
{
    // An empty argument means the interface language, so QML can leave the argument out.
    return language.isEmpty() ? Translator::instance().code() : language;
}

// A whole number in ASCII digits with an optional sign, as typed; none otherwise.
std::optional<qint64> readInteger(const QString &text)
{
    // The pattern limits the text to an optional sign and ASCII digits. toLongLong's ok flag then
    // rejects values beyond qint64, such as twenty nines.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString twoDigits(int n)
{
    // Pads to two digits with zeros: 5 becomes "05", and larger numbers are not cut.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TransactionFormat *TransactionFormat::create(QQmlEngine *, QJSEngine *)
{
    return new TransactionFormat;
}

QString TransactionFormat::asciiDigits(const QString &text)
{
    return money::asciiDigits(text);
}

QString TransactionFormat::formatTransactionNo(const QVariant &number)
{
    if (!number.isValid() || number.isNull())
        return {};
    QString text;
    // A number held as a double is truncated to its whole part, so 42.0 gives "#42" rather than
    // "#42.0"; infinities and NaN give nothing.
    if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float) {
        const double d = number.toDouble();
        if (!std::isfinite(d))
            return {};
        text = QString::number(qint64(d));
    } else {
        // Other types go through their text, with Persian or Arabic-Indic digits turned to ASCII;
        // an empty result gives no "#".
        text = asciiDigits(number.toString().trimmed());
    }
    return text.isEmpty() ? QString() : QLatin1Char('#') + text;
}

QString TransactionFormat::formatTime(const QString &date, bool showTime, const QString &language)
{
    // A stamp with a zone shows its local time, as the list groups it by its local day.
    const QString trimmed = asciiDigits(Transaction::localStamp(date));
    if (!showTime || trimmed.isEmpty())
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The stamp is expected as a date part and a clock part separated by blanks, so the second
    // part is the clock.
    const QStringList parts = trimmed.split(blanks, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return {};
    const QString clock = parts.at(1);
    const QStringList pieces = clock.split(QLatin1Char(':'));
    // A clock without a colon is shown as it is.
    if (pieces.size() < 2)
        return clock;
    bool ok = false;
    const int hour = pieces.at(0).toInt(&ok);
    // An hour that does not parse is shown with its minutes, untouched.
    if (!ok || hour < 0)
        return pieces.at(0) + QLatin1Char(':') + pieces.at(1);
    // Seconds are dropped, and hours 0 and 12 both read as 12. For example, 14:30:12 gives 2:30
    // with the afternoon mark, and 00:05 gives 12:05 with the morning mark.
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    const bool morning = hour < 12;
    const QString lang = languageOr(language);
    QString mark;
    // English uses AM and PM, Pashto has its own marks, and every other code falls to the Persian
    // marks.
    if (lang == QLatin1String("en"))
        mark = morning ? QStringLiteral("AM") : QStringLiteral("PM");
    else if (lang == QLatin1String("ps"))
        mark = morning ? QStringLiteral("غ.م") : QStringLiteral("غ.و");
    else
        mark = morning ? QStringLiteral("ق.ظ") : QStringLiteral("ب.ظ");
    return QStringLiteral("%1:%2 %3").arg(h).arg(pieces.at(1), mark);
}

QString TransactionFormat::formatAmount(double amount)
{
    return money::format(amount);
}

QString TransactionFormat::formatMoney(const QString &currency, double amount)
{
    const QString c = currency.trimmed();
    // The currency is trimmed, so a currency made only of blanks also gives the bare amount.
    return c.isEmpty() ? formatAmount(amount) : c + QLatin1Char(' ') + formatAmount(amount);
}

QString TransactionFormat::timeText(int hour, int minute, const QString &language)
{
    // Only English gets the 12-hour form here. For example, 14 and 5 give "2:05 PM" in English and
    // "14:05" in any other language.
    if (languageOr(language) == QLatin1String("en")) {
        const int h = hour % 12 == 0 ? 12 : hour % 12;
        return QStringLiteral("%1:%2 %3").arg(h).arg(twoDigits(minute), hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    return timeValue(hour, minute);
}

QString TransactionFormat::timeValue(int hour, int minute)
{
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute);
}

QString TransactionFormat::numberLabel(const QString &language)
{
    const QString lang = languageOr(language);
    if (lang == QLatin1String("en"))
        return QStringLiteral("Transaction no. (optional)");
    if (lang == QLatin1String("ps"))
        return QStringLiteral("د راکړې ورکړې شمېره (اختیاري)");
    // Any language other than English and Pashto gets the Persian label.
    return QStringLiteral("شماره تراکنش (اختیاری)");
}

QUrl TransactionFormat::storedReceiptUrl(const QString &receipt)
{
    return ReceiptImage::storedReceiptUrl(receipt);
}

QUrl TransactionFormat::localFileUrl(const QString &path)
{
    // An empty path gives an empty URL rather than a file URL for no path.
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString TransactionFormat::validateNumber(const QString &text)
{
    const QString t = text.trimmed();
    // A blank number passes, since the field is optional; "0", "-3" and "1.5" fail with
    // amount_invalid.
    if (t.isEmpty())
        return {};
    const auto n = readInteger(t);
    if (!n || *n < 1)
        return QStringLiteral("amount_invalid");
    return {};
}

QString TransactionFormat::validateAmount(const QString &text)
{
    const QString t = text.trimmed();
    // Unlike the number, an amount is required and may be zero: "0" passes, while "-1" and "12.5"
    // fail.
    if (t.isEmpty())
        return QStringLiteral("amount_required");
    const auto n = readInteger(t);
    if (!n || *n < 0)
        return QStringLiteral("amount_invalid");
    return {};
}
