/*
 * Holds the three built-in export text tables (statements, income and expenses, product reports)
 * in Persian, Pashto and English, and the formatting and direction helpers that the PDF writers
 * share. Each table is turned from its constant Entry array into per-language hashes plus a key
 * list once, on first use, and tableText() answers lookups from them through a fallback chain.
 * Amounts go through money rounding and a byte-level formatter with a QString fallback; dates and
 * free texts go through the app calendar and ASCII digits. The direction helpers add Unicode
 * isolate marks so mixed right-to-left and Latin text keeps its order inside one paragraph.
 */
#include "export/export_texts.h"

#include "base/money.h"
#include "platform/file_saver.h"
#include "services/app_calendar.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace exports {

namespace {

// One row of a text table: the key and its text in each of the three languages, as UTF-16 literals
// that build() converts to QString.
struct Entry
{
    const char16_t *key;
    const char16_t *fa;
    const char16_t *ps;
    const char16_t *en;
};

// Six Persian texts hold a zero-width non-joiner (U+200C) inside the word.
const Entry kStatement[] = {
    {u"statement", u"صورت حساب", u"د حساب صورت", u"Statement"},
    {u"number", u"شماره", u"شمېره", u"No."},
    {u"transaction_number", u"شماره تراکنش", u"د تراکنش شمېره", u"Transaction No."},
    {u"date", u"تاریخ", u"نېټه", u"Date"},
    {u"accounting", u"حسابداری", u"حسابداري", u"Accounting"},
    {u"page", u"صفحه", u"پاڼه", u"Page"},
    {u"software", u"نرم افزار", u"سافټویر", u"Software"},
    {u"contact_account", u"طرف حساب", u"اړیکه", u"Contact"},
    {u"final_balance", u"مانده نهایی", u"وروستی بیلانس", u"Final balance"},
    {u"from_start_to_date", u"از ابتدا تا تاریخ", u"له پیل څخه تر نېټې", u"From start to date"},
    {u"transactions_count", u"تعداد تراکنش ها", u"د راکړې ورکړې شمېر", u"Transactions count"},
    {u"total_received", u"مجموع دریافتی", u"ټول ترلاسه شوي", u"Total received"},
    {u"total_paid", u"مجموع پرداختی", u"ټول ورکړل شوي", u"Total paid"},
    {u"currency", u"ارز", u"اسعار", u"Currency"},
    {u"description", u"شرح", u"تشریح", u"Description"},
    {u"paid", u"پرداختی", u"ورکړل شوي", u"Paid"},
    {u"received", u"دریافتی", u"ترلاسه شوي", u"Received"},
    {u"balance", u"مانده", u"بیلانس", u"Balance"},
    {u"total", u"مجموع", u"ټول", u"Total"},
    {u"excel_output", u"خروجی اکسل", u"د اکسل فایل", u"Excel export"},
    {u"saved_successfully", u"موفقانه ذخیره شد", u"په بریالیتوب سره خوندي شو", u"Saved successfully"},
    {u"creditor_status", u"{title} طلبکار است", u"{title} طلبکار دی", u"{title} is creditor"},
    {u"debtor_status", u"{title} بدهکار است", u"{title} پوروړی دی", u"{title} is debtor"},
    {u"balanced_status", u"{title} بی حساب است", u"{title} بې حسابه دی", u"{title} is balanced"},
};

// Keys such as "type" and "amount" also appear in kProductReport, but each table is looked up on
// its own, so the same key can carry a different text per report, as "amount" does in Persian.
const Entry kIncomeExpense[] = {
    {u"income_expenses", u"دخل و خرج", u"دخل او خرڅ", u"Income and expenses"},
    {u"income", u"دخل", u"دخل", u"Income"},
    {u"expense", u"خرج", u"خرڅ", u"Expense"},
    {u"total_income", u"مجموع دخل", u"ټول دخل", u"Total income"},
    {u"total_expense", u"مجموع خرج", u"ټول خرڅ", u"Total expense"},
    {u"net_balance", u"باقی\u200C مانده", u"پاتې حساب", u"Net balance"},
    {u"type", u"نوع", u"ډول", u"Type"},
    {u"category", u"دسته\u200Cبندی", u"کټګوري", u"Category"},
    {u"amount", u"مقدار پول", u"د پیسو اندازه", u"Amount"},
    {u"income_category_sales", u"فروش", u"خرڅلاو", u"Sales"},
    {u"income_category_salary", u"معاش", u"معاش", u"Salary"},
    {u"income_category_service", u"درآمد خدمات", u"د خدمت عاید", u"Service income"},
    {u"income_category_rent_income", u"کرایه دریافتی", u"د کرایې عاید", u"Rent income"},
    {u"income_category_investment", u"سرمایه\u200Cگذاری", u"پانګونه", u"Investment"},
    {u"expense_category_food", u"خوراک", u"خوراک", u"Food"},
    {u"expense_category_rent", u"کرایه", u"کرایه", u"Rent"},
    {u"expense_category_transport", u"ترانسپورت", u"ترانسپورت", u"Transport"},
    {u"expense_category_employee_salary", u"معاش کارمند", u"د کارکوونکي معاش", u"Employee salary"},
    {u"expense_category_bills", u"بل\u200Cها", u"بیلونه", u"Bills"},
    {u"expense_category_inventory", u"خرید جنس / ذخیره", u"د مال پېرود / ذخیره", u"Inventory / stock"},
    {u"expense_category_health", u"صحت", u"روغتیا", u"Health"},
    {u"expense_category_education", u"تعلیم", u"زده کړه", u"Education"},
    {u"expense_category_maintenance", u"ترمیمات", u"ترمیم", u"Maintenance"},
    {u"expense_category_other", u"سایر", u"نور", u"Other"},
};

// Unit texts are stored under "unit_" plus a code of unitCodes(); productUnitText() adds that
// prefix before the lookup.
const Entry kProductReport[] = {
    {u"product_transactions", u"گزارش خرید و فروش کالا", u"د توکو د پېر او پلور راپور", u"Product purchases and sales report"},
    {u"sales_report", u"گزارش فروشات کالا", u"د توکو د پلور راپور", u"Product sales report"},
    {u"purchases_report", u"گزارش خریداری کالا", u"د توکو د پېرود راپور", u"Product purchases report"},
    {u"stock_report", u"گزارش کالاهای موجود", u"د موجودو توکو راپور", u"Current stock report"},
    {u"product", u"کالا", u"توکی", u"Product"},
    {u"type", u"نوع", u"ډول", u"Type"},
    {u"sale", u"فروش", u"پلور", u"Sale"},
    {u"purchase", u"خرید", u"پېرود", u"Purchase"},
    {u"quantity", u"تعداد", u"تعداد", u"Quantity"},
    {u"unit", u"واحد", u"واحد", u"Unit"},
    {u"unit_price", u"قیمت", u"بیه", u"Price"},
    {u"sale_price", u"قیمت فروش", u"د پلور بیه", u"Sale price"},
    {u"amount", u"مبلغ", u"اندازه", u"Amount"},
    {u"barcode", u"بارکد", u"بارکوډ", u"Barcode"},
    {u"stock", u"موجودی", u"موجودي", u"Stock"},
    {u"products_count", u"تعداد کالاها", u"د توکو شمېر", u"Products count"},
    {u"total_items", u"جمع اقلام", u"ټول اقلام", u"Total items"},
    {u"stock_value", u"ارزش موجودی", u"د موجودۍ ارزښت", u"Stock value"},
    {u"total_sales_items", u"جمع اقلام فروش", u"د پلور ټول اقلام", u"Total sold items"},
    {u"total_purchase_items", u"جمع اقلام خرید", u"د پېرود ټول اقلام", u"Total purchased items"},
    {u"sales_amount", u"مبلغ فروشات", u"د پلور مبلغ", u"Sales amount"},
    {u"purchase_amount", u"مبلغ خریداری", u"د پېرود مبلغ", u"Purchase amount"},
    {u"unit_piece", u"عدد", u"عدد", u"Piece"},
    {u"unit_kg", u"کیلوگرام", u"کیلوګرام", u"Kilogram"},
    {u"unit_gram", u"گرام", u"ګرام", u"Gram"},
    {u"unit_ton", u"تن", u"ټن", u"Ton"},
    {u"unit_liter", u"لیتر", u"لیتر", u"Liter"},
    {u"unit_milliliter", u"میلی\u200Cلیتر", u"میلي لیتر", u"Milliliter"},
    {u"unit_meter", u"متر", u"متر", u"Meter"},
    {u"unit_centimeter", u"سانتی\u200Cمتر", u"سانتي متر", u"Centimeter"},
    {u"unit_pack", u"بسته", u"بسته", u"Pack"},
    {u"unit_carton", u"کارتن", u"کارتن", u"Carton"},
    {u"unit_box", u"جعبه", u"جعبه", u"Box"},
    {u"unit_dozen", u"دوجین", u"درجن", u"Dozen"},
    {u"unit_pair", u"جوره", u"جوړه", u"Pair"},
    {u"unit_roll", u"رول", u"رول", u"Roll"},
    {u"unit_bag", u"بوجی", u"بوجۍ", u"Bag"},
    {u"unit_bottle", u"بوتل", u"بوتل", u"Bottle"},
};

// One table in lookup form: a hash per language and the keys in array order, which tableKeys()
// returns.
struct Tables
{
    QHash<QString, QString> fa, ps, en;
    QStringList keys;
};

// N comes from the array type, so each table is walked in full. A key listed twice would be
// overwritten in the hashes but appear twice in keys.
template<size_t N> Tables build(const Entry (&entries)[N])
{
    Tables t;
    for (const Entry &e : entries) {
        const QString key = QString::fromUtf16(e.key);
        t.keys.append(key);
        t.fa.insert(key, QString::fromUtf16(e.fa));
        t.ps.insert(key, QString::fromUtf16(e.ps));
        t.en.insert(key, QString::fromUtf16(e.en));
    }
    return t;
}

// Each table is built once, on the first call, as a function-local static; C++ runs that
// initialization once even with concurrent callers, and later calls return the same reference.
const Tables &tables(Table table)
{
    static const Tables statement = build(kStatement);
    static const Tables incomeExpense = build(kIncomeExpense);
    static const Tables productReport = build(kProductReport);
    switch (table) {
    case Table::Statement:
        return statement;
    case Table::IncomeExpense:
        return incomeExpense;
    // ProductReport falls through to the return below, which also serves any value outside the
    // enum, so every path returns a table.
    case Table::ProductReport:
        break;
    }
    return productReport;
}

// "en" and "ps" match exactly; any other code, including an empty one or "FA", gets the Persian
// hash.
const QHash<QString, QString> &of(const Tables &t, const QString &language)
{
    if (language == QLatin1String("en"))
        return t.en;
    if (language == QLatin1String("ps"))
        return t.ps;
    return t.fa;
}

} // namespace

// Only "en" and "ps" pass through; "fa", an empty code and anything unknown become "fa", so "de"
// gives "fa".
QString exportLanguage(const QString &interfaceLanguage)
{
    if (interfaceLanguage == QLatin1String("en") || interfaceLanguage == QLatin1String("ps"))
        return interfaceLanguage;
    return QStringLiteral("fa");
}

QStringList tableKeys(Table table)
{
    return tables(table).keys;
}

QString tableText(Table table, const QString &language, const QString &key)
{
    const Tables &t = tables(table);
    // Both of() calls pick the same hash for the same language, so the iterator is compared with
    // the end of the container it came from.
    if (auto it = of(t, language).constFind(key); it != of(t, language).cend())
        return *it;
    // Statements fall back to Persian, the other two tables to English; value(key, key) makes the
    // key itself the last answer, so tableText(IncomeExpense, "ps", "xyz") returns "xyz".
    const QHash<QString, QString> &fallback = table == Table::Statement ? t.fa : t.en;
    return fallback.value(key, key);
}

QString toEnglishDigits(const QString &text)
{
    return money::asciiDigits(text);
}

// Writes the grouped amount as bytes without allocating. For 1500.5 the value is not whole, so
// to_chars gives "1500.50"; the loop copies "1", sees three digits left before the dot and adds
// ",", copies "500", then ".50", giving "1,500.50" and returning 8. Under 1e13 the text has at
// most 13 digits, 4 commas, a sign and ".xx", 21 bytes plus the NUL.
qsizetype formatAmount(double amount, char (&out)[kAmountTextSize])
{
    // NaN fails the range check below as well, since every comparison with NaN is false, so it
    // returns -1 just like an infinity or an amount of 1e13 or more.
    const double v = money::round(amount, 2);
    // Below 1e13 doubles lie closer than half a cent to the two-place value, so the
    // fixed notation never meets a tie; above, Qt's rounding of ties holds.
    if (!(std::fabs(v) < 1e13))
        return -1;
    // A whole value gets precision 0 and no fraction, any other exactly two places, so 7.1 is
    // written "7.10".
    const bool whole = v == std::round(v);
    // The plain digits, then the whole part grouped by threes from its end.
    char plain[kAmountTextSize];
    // to_chars adds no NUL; end marks where its text stops and bounds the copying below.
    const auto [end, ec] = std::to_chars(plain, plain + sizeof plain, v, std::chars_format::fixed, whole ? 0 : 2);
    if (ec != std::errc())
        return -1;
    qsizetype n = 0;
    const char *p = plain;
    // A negative zero prints as "-0", which is exactly two characters with '0' second, so the sign
    // is left out and it comes out "0".
    if (*p == '-' && !(end - plain == 2 && plain[1] == '0')) // "-0" is written "0"
        out[n++] = '-';
    if (*p == '-')
        ++p;
    const char *last = end;
    const char *dot = std::find(p, last, '.');
    // left counts the whole-part digits still after d; a comma follows whenever a positive
    // multiple of three remain, so "1234567" becomes "1,234,567".
    for (const char *d = p; d < dot; ++d) {
        out[n++] = *d;
        const qsizetype left = dot - d - 1;
        if (left > 0 && left % 3 == 0)
            out[n++] = ',';
    }
    // The dot and fraction digits are copied unchanged; for a whole value dot equals last and
    // nothing is copied.
    for (const char *d = dot; d < last; ++d)
        out[n++] = *d;
    out[n] = '\0';
    return n;
}

// Uses the byte formatter when it succeeds; for NaN, infinities and amounts of 1e13 or more it
// rounds again and lets QString::number and money::groupDigits build the text, so this overload
// always returns something.
QString formatAmount(double amount)
{
    char text[kAmountTextSize];
    const qsizetype n = formatAmount(amount, text);
    if (n >= 0)
        return QString::fromLatin1(text, n);
    const double v = money::round(amount, 2);
    return money::groupDigits(QString::number(v, 'f', v == std::round(v) ? 0 : 2));
}

QString formatCount(qint64 count)
{
    return QString::number(count);
}

// The moment goes to AppCalendar::format as "yyyy-MM-dd HH:mm:ss" text, and the calendar's result
// then gets ASCII digits like the other export texts.
QString formatToday(const QDateTime &now)
{
    return toEnglishDigits(AppCalendar::format(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

QString formatDate(const QString &date)
{
    return toEnglishDigits(AppCalendar::format(date));
}

// Only an empty text becomes "-"; a text of blanks is not empty and keeps its blanks.
QString formatDescription(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : toEnglishDigits(text);
}

// NaN is checked first so money::sign never sees it and gets the balanced text. A positive sign
// picks the creditor text, a negative one the debtor text; every "{title}" in it is replaced, and
// the result is wrapped in parentheses.
QString balanceStatus(const QString &language, const QString &title, double balance)
{
    const int sign = std::isnan(balance) ? 0 : money::sign(balance);
    const QString key = sign > 0 ? QStringLiteral("creditor_status")
                        : sign < 0 ? QStringLiteral("debtor_status")
                                   : QStringLiteral("balanced_status");
    QString text = exportText(language, key);
    text.replace(QStringLiteral("{title}"), title);
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// Same sign rule as balanceStatus: green for a positive sign, red for a negative one, grey for
// zero and NaN.
QColor amountColor(double value)
{
    if (std::isnan(value))
        return kNeutralColor;
    const int sign = money::sign(value);
    return sign > 0 ? kReceivedColor : sign < 0 ? kPaidColor : kNeutralColor;
}

// Only the basic Arabic block counts, so Persian and Pashto letters return true, while Hebrew or
// the Arabic presentation-form characters return false.
bool hasRtlText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

Qt::LayoutDirection textDirection(const QString &text)
{
    return hasRtlText(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

// A right-to-left value, or a label without right-to-left text, is joined plainly. Only a
// right-to-left label with a left-to-right value gets the value wrapped in U+2066 and U+2069, so a
// date after a Persian label keeps its digits and hyphens in written order.
QString labelled(const QString &label, const QString &value)
{
    if (hasRtlText(value) || !hasRtlText(label))
        return label + QStringLiteral(": ") + value;
    // Left-to-right isolate around the value.
    return label + QStringLiteral(": ") + QChar(0x2066) + value + QChar(0x2069);
}

// Unlike the left-to-right isolate in labelled(), U+2068 lets the text's own first strong
// character choose its direction.
QString isolated(const QString &text)
{
    // First-strong isolate.
    return QChar(0x2068) + text + QChar(0x2069);
}

// The fallback writes U+060B as "AFN" and trims, but matching uses the original text trimmed and
// lower-cased, so a text of just that sign can match a currency whose symbol is the sign. An id
// match and a text match count equally, so the first listed currency meeting either wins; an empty
// text matches only by id.
QString currencyLabel(const QString &text, const QList<Currency> *currencies, std::optional<int> currencyId)
{
    QString fallback = text;
    fallback.replace(QChar(0x060B), QStringLiteral("AFN"));
    fallback = fallback.trimmed();
    if (!currencies)
        return fallback;
    const QString wanted = text.trimmed().toLower();
    for (const Currency &c : *currencies) {
        if ((currencyId && c.id == *currencyId) || (!wanted.isEmpty() && (c.name.trimmed().toLower() == wanted
                                                                          || c.symbol.trimmed().toLower() == wanted)))
            return c.name;
    }
    return fallback;
}

// The whole list is searched by id before any text match, so the book's currency wins even if
// another currency's name equals the text; currencyLabel is then called without an id, so it can
// match only by text.
QString statementCurrency(const QList<Currency> *currencies, int currencyId, const QString &bookCurrencyText)
{
    if (currencies) {
        for (const Currency &c : *currencies) {
            if (c.id == currencyId)
                return toEnglishDigits(c.name);
        }
    }
    return toEnglishDigits(currencyLabel(bookCurrencyText, currencies, std::nullopt));
}

// An empty category gives the table's "category" header text. Any type other than "income" uses
// the expense prefix: type "expense" with category "food" makes "expense_category_food", and an
// unknown category falls through tableText and comes back as the prefixed key.
QString incomeExpenseCategoryText(const QString &language, const QString &type, const QString &category)
{
    if (category.isEmpty())
        return incomeExpenseText(language, QStringLiteral("category"));
    const QString prefix = type == QLatin1String("income") ? QStringLiteral("income_category_")
                                                           : QStringLiteral("expense_category_");
    return incomeExpenseText(language, prefix + category);
}

// The codes are built once; their order follows the unit_ entries of kProductReport, and invoice
// rows use contains() on this list to decide whether a unit is known.
const QStringList &unitCodes()
{
    static const QStringList codes{
        QStringLiteral("piece"), QStringLiteral("kg"),     QStringLiteral("gram"),       QStringLiteral("ton"),
        QStringLiteral("liter"), QStringLiteral("milliliter"), QStringLiteral("meter"),  QStringLiteral("centimeter"),
        QStringLiteral("pack"),  QStringLiteral("carton"), QStringLiteral("box"),        QStringLiteral("dozen"),
        QStringLiteral("pair"),  QStringLiteral("roll"),   QStringLiteral("bag"),        QStringLiteral("bottle")};
    return codes;
}

// "kg" is looked up as "unit_kg"; a code outside the list, say "crate", is looked up as it is and,
// found in no table, comes back as "crate".
QString productUnitText(const QString &language, const QString &code)
{
    return productReportText(language, unitCodes().contains(code) ? QStringLiteral("unit_") + code : code);
}

QString pdfFileName(const QString &language, const QString &namePart)
{
    // Room is left for the extension within the cleaned name's bound.
    QString name = FileSaver::cleanFileName(exportText(language, QStringLiteral("statement")) + QLatin1Char(' ')
                                            + namePart);
    // Truncation to 110 characters comes before trimming, so a blank left at the cut is removed
    // before ".pdf" is appended.
    name.truncate(110);
    return name.trimmed() + QStringLiteral(".pdf");
}

} // namespace exports
