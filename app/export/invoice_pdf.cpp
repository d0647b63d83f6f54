/*
 * Lays out a product sale or purchase invoice as a pdf::Document, top to bottom: letterhead with
 * logo, shop identity and badge, the two parties, the item table, the total at the line's end, an
 * optional description, two signature lines and a footer. Labels come from
 * InvoicePrintInfo::label, dates from its formatDate, and the page direction from its language.
 * The helpers build the repeated boxes and keep each amount and its currency in left-to-right
 * order on either page direction.
 */
#include "export/invoice_pdf.h"

#include "base/money.h"
#include "export/export_texts.h"

#include <algorithm>
#include <cmath>

namespace exports {

namespace {

// The invoice's own palette, separate from the sign colours used by the reports.
const QColor kPrimary(0x1E, 0x3A, 0x8A);
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kRule(0xCB, 0xD5, 0xE1);
const QColor kLight(0xEF, 0xF6, 0xFF);
const QColor kMuted(0x64, 0x74, 0x8B);
const QColor kPale(0xF8, 0xFA, 0xFC);
const QColor kDescription(0x33, 0x41, 0x55);
const QColor kBody(0x0F, 0x17, 0x2A);
const QColor kAmount(0x33, 0x33, 0x33);
const QColor kSignature(0x94, 0xA3, 0xB8);

// A full-width bar whose height is the thickness, used as the rules under the letterhead, above
// the total and footer, and over each signature.
std::shared_ptr<pdf::Box> line(qreal thickness, const QColor &color)
{
    auto b = pdf::box();
    b->height = thickness;
    b->background = color;
    b->expand = true;
    return b;
}

// "label: value" with its direction taken from both.
std::shared_ptr<pdf::Text> labelText(const QString &label, const QString &value, const pdf::TextStyle &style)
{
    auto t = pdf::text(labelled(label, value), style);
    // The direction is judged on label and value together, so a Persian label makes the paragraph
    // right to left even when the value is Latin.
    t->direction = textDirection(label + QLatin1Char(' ') + value);
    return t;
}

// An amount and its currency, always left to right.
pdf::NodePtr amountWithCurrency(const QString &amount, const QString &currency, bool bold, const QColor &color,
                                qreal size, qreal currencySize, Qt::LayoutDirection page)
{
    // The currency is added only when it is not blank, after a 3-point gap.
    std::vector<pdf::NodePtr> parts{pdf::text(amount, {size, bold, color})};
    if (!currency.trimmed().isEmpty()) {
        parts.push_back(pdf::gap(3));
        parts.push_back(pdf::text(currency.trimmed(), {currencySize, bold, color}));
    }
    // A row runs from the page's start edge: turned round on a right-to-left page.
    if (page == Qt::RightToLeft)
        std::reverse(parts.begin(), parts.end());
    auto r = pdf::row(std::move(parts));
    // End alignment lines the smaller currency text up with the bottom of the amount.
    r->alignY = pdf::Align::End;
    auto b = pdf::box(r);
    b->expand = true;
    b->alignX = pdf::Align::Center;
    return b;
}

pdf::NodePtr cell(pdf::NodePtr content)
{
    auto b = pdf::box(std::move(content));
    b->padding = pdf::Insets::symmetric(5, 8);
    b->expand = true;
    b->alignX = pdf::Align::Center;
    b->alignY = pdf::Align::Center;
    return b;
}

pdf::NodePtr textCell(const QString &text, bool header)
{
    auto t = header ? pdf::text(text, {9, true, kPrimary}) : pdf::text(text, {9.5, false, kBody});
    t->align = pdf::Align::Center;
    return cell(t);
}

pdf::NodePtr signature(const QString &label, bool rtl)
{
    // A right-to-left page uses the fixed word in the literal, any other page "Signature"; the
    // text direction follows the same flag.
    const QString text = label + QLatin1Char(' ') + (rtl ? QStringLiteral("\u0627\u0645\u0636\u0627") : QStringLiteral("Signature"));
    auto t = pdf::text(text, {9, false, kMuted});
    t->direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    auto body = pdf::box(t);
    // The 53-point box leaves room to sign above the label, which sits at its bottom edge under
    // the rule.
    body->height = 53;
    body->expand = true;
    body->padding.bottom = 7;
    body->alignX = pdf::Align::Center;
    body->alignY = pdf::Align::End;
    auto c = pdf::column({line(1, kSignature), body});
    c->expand = true;
    // flex 1 on both signatures splits the row evenly around the gap between them.
    c->flex = 1;
    return c;
}

// Three decimals, then trailing zeros and a bare dot are dropped: 2.5 prints "2.500" and becomes
// "2.5", 3.0 becomes "3", and -0.0001 becomes "-0.000", then "-0", which is written "0".
QString quantityText(double quantity)
{
    QString s = QString::number(quantity, 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace

QString invoiceMoney(double amount)
{
    return money::wholeText(amount);
}

std::shared_ptr<pdf::Document> invoiceDocument(const ProductInvoice &invoice, const InvoicePrintInfo &info,
                                               const pdf::Font &font, const QImage &fallbackLogo)
{
    const auto tr = [&info](const char *key) { return info.label(QString::fromLatin1(key)); };
    const Qt::LayoutDirection dir = pageDirection(info.language);
    const bool rtl = dir == Qt::RightToLeft;
    const bool sale = invoice.type == QLatin1String("sale");

    QString storeName = info.profile.name.trimmed();
    if (storeName.isEmpty())
        storeName = tr("app_title");
    const QString address = info.profile.address.trimmed();
    QString phones = info.profile.phoneNumbers.trimmed();
    // CRLF is replaced first so one line break makes one separator rather than two; lone CRs
    // follow, and every line break then becomes " | ", putting all phones on one line.
    phones.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    phones.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    phones.replace(QLatin1Char('\n'), QLatin1String(" | "));
    const QString slogan = info.profile.slogan.trimmed();
    // On a purchase the shop is the buyer: its line bears the buyer's label.
    const QString sellerLabel = sale ? tr("invoice_seller") : tr("contact_type_vendor");
    const QString buyerLabel = sale ? tr("invoice_buyer") : tr("contact_type_customer");
    // The shop's half shows the seller's label on a sale and the buyer's label on a purchase; the
    // other half gets the remaining label.
    const QString storeLabel = sale ? sellerLabel : buyerLabel;
    const QString otherLabel = sale ? buyerLabel : sellerLabel;

    QImage logo;
    // The profile's logo is used when its bytes decode to an image; missing or undecodable bytes
    // fall back to the given logo.
    if (const auto bytes = info.profile.logoBytes())
        logo = QImage::fromData(*bytes);
    if (logo.isNull())
        logo = fallbackLogo;

    // A missing or blank invoice date prints "-"; any other goes through info.formatDate and then
    // ASCII digits.
    const QString invoiceDate = invoice.invoiceDate && !invoice.invoiceDate->trimmed().isEmpty()
                                    ? toEnglishDigits(info.formatDate(*invoice.invoiceDate))
                                    : QStringLiteral("-");
    const QString printDate = toEnglishDigits(info.formatDate(info.printedAt.toString(Qt::ISODate)));

    auto doc = std::make_shared<pdf::Document>(
        pdf::PageSetup{pdf::kA4, QMarginsF(32, 32, 32, 32), dir}, font);

    // Letterhead.
    auto image = std::make_shared<pdf::Image>(logo);
    // 44 points is the 52-point box less 4 points of padding on each side, so the image fits
    // inside the border.
    image->maxHeight = 44;
    auto logoBox = pdf::box(image);
    logoBox->width = 52;
    logoBox->height = 52;
    logoBox->padding = pdf::Insets::all(4);
    logoBox->border = {kRule, 1, 7};
    logoBox->alignX = pdf::Align::Center;
    logoBox->alignY = pdf::Align::Center;

    std::vector<pdf::NodePtr> identity{pdf::text(storeName, {18, true, kPrimary})};
    if (!phones.isEmpty()) {
        identity.push_back(pdf::gap(4));
        auto t = pdf::text(toEnglishDigits(phones), {8.5, false, kMuted});
        // Phones are forced left to right so numbers joined with " | " keep their order on a
        // right-to-left page.
        t->direction = Qt::LeftToRight;
        identity.push_back(t);
    }
    if (!address.isEmpty()) {
        identity.push_back(pdf::gap(2));
        identity.push_back(pdf::text(address, {8.5, false, kMuted}));
    }
    auto identityColumn = pdf::column(std::move(identity));
    identityColumn->flex = 1;
    identityColumn->expand = true;
    auto start = pdf::row({logoBox, pdf::gap(10), identityColumn});
    start->flex = 1;

    auto badgeText = pdf::text(sale ? tr("product_sale") : tr("product_purchase"), {11, true, Qt::white});
    auto badge = pdf::box(badgeText);
    badge->background = kPrimary;
    badge->border = {kPrimary, 0, 7};
    badge->padding = pdf::Insets::symmetric(14, 7);
    auto end = pdf::column({badge, pdf::gap(6),
                            labelText(tr("invoice_no"), toEnglishDigits(invoice.displayNo()), {8.5, false, kMuted}),
                            pdf::gap(2), labelText(tr("date"), invoiceDate, {8.5, false, kMuted})});
    end->alignX = pdf::Align::End;
    // The start side takes the free width through flex, pushing the badge column to the end edge.
    doc->add(pdf::row({start, pdf::gap(16), end}));
    doc->add(pdf::gap(14));
    doc->add(line(2.5, kPrimary));

    // Parties.
    doc->add(pdf::gap(18));
    auto storeHalf = pdf::box(labelText(storeLabel, storeName, {10, true, kPrimary}));
    storeHalf->flex = 1;
    storeHalf->expand = true;
    // The other party's value is always an em dash.
    auto otherHalf = pdf::box(labelText(otherLabel, QStringLiteral("\u2014"), {10, true, kPrimary}));
    otherHalf->flex = 1;
    otherHalf->expand = true;
    auto rule = pdf::box();
    rule->width = 0.7;
    rule->height = 18;
    rule->background = kRule;
    auto partiesRow = pdf::row({storeHalf, rule, pdf::gap(12), otherHalf});
    partiesRow->alignY = pdf::Align::Center;
    auto parties = pdf::box(partiesRow);
    parties->background = kPale;
    parties->border = {kPale, 0, 6};
    parties->padding = pdf::Insets::all(11);
    parties->expand = true;
    doc->add(parties);

    // Section title.
    doc->add(pdf::gap(20));
    auto accent = pdf::box();
    accent->width = 3;
    accent->height = 18;
    accent->background = kAccent;
    auto titleRow = pdf::row({accent, pdf::gap(8), pdf::text(tr("invoice_items"), {11, true, kPrimary})});
    titleRow->alignY = pdf::Align::Center;
    doc->add(titleRow);

    // Lines.
    doc->add(pdf::gap(8));
    pdf::TableRow header{{textCell(QStringLiteral("#"), true), textCell(tr("invoice_items"), true), textCell(tr("unit"), true),
                     textCell(tr("quantity"), true), textCell(tr("price"), true), textCell(tr("total_amount"), true)},
                    kLight};
    auto table = std::make_shared<pdf::Table>(
        std::vector<pdf::TableColumn>{pdf::TableColumn::fixed(30), pdf::TableColumn::flexible(3.2),
                                      pdf::TableColumn::fixed(62), pdf::TableColumn::fixed(55),
                                      pdf::TableColumn::fixed(76), pdf::TableColumn::fixed(82)},
        std::move(header));
    table->lines = {kRule, 0.8, kRule, 0.8, kRule, 0.8, kRule, 0.8};
    // Units are labelled in the export language, so an interface code other than "en" or "ps" gets
    // Persian unit labels.
    const QString unitLanguage = exportLanguage(info.language);
    for (qsizetype i = 0; i < invoice.items.size(); ++i) {
        const ProductInvoiceItemModel &item = invoice.items.at(i);
        // A unit outside unitCodes() is shown as a piece rather than as its raw code.
        const QString unit = unitCodes().contains(item.productUnit) ? item.productUnit : QStringLiteral("piece");
        table->addRow(pdf::TableRow{{textCell(QString::number(i + 1), false), textCell(toEnglishDigits(item.productName), false),
                        textCell(productUnitText(unitLanguage, unit), false),
                        textCell(quantityText(item.quantity), false),
                        cell(amountWithCurrency(invoiceMoney(item.unitPrice), info.currency, false, kAmount, 9, 7, dir)),
                        cell(amountWithCurrency(invoiceMoney(item.amount), info.currency, false, kAmount, 9, 7, dir))},
                       i % 2 == 0 ? QColor(Qt::white) : kPale});
    }
    doc->add(table);

    // Total, at the end of its line.
    doc->add(pdf::gap(14));
    auto totalLabel = pdf::box(pdf::text(tr("total_amount"), {11, true, kPrimary}));
    totalLabel->flex = 1;
    totalLabel->expand = true;
    auto totalAmount = amountWithCurrency(invoiceMoney(invoice.totalAmount), info.currency, true, kPrimary, 15, 8, dir);
    // amountWithCurrency builds its result with pdf::box, so the cast holds; turning expand off
    // keeps the amount at its own width and leaves the rest of the row to the flexible label.
    std::static_pointer_cast<pdf::Box>(totalAmount)->expand = false;
    auto totalRow = pdf::row({totalLabel, totalAmount});
    totalRow->alignY = pdf::Align::Center;
    auto totalInner = pdf::box(totalRow);
    totalInner->padding = pdf::Insets::symmetric(12, 10);
    totalInner->expand = true;
    auto totalBox = pdf::column({line(1.5, kPrimary), totalInner});
    totalBox->expand = true;
    auto totalFrame = pdf::box(totalBox);
    // The frame is 240 points wide, and the row's End spread places it at the end edge of the
    // page.
    totalFrame->width = 240;
    totalFrame->background = kLight;
    auto totalLine = pdf::row({totalFrame});
    totalLine->spread = pdf::Spread::End;
    doc->add(totalLine);

    // Description.
    const QString description = invoice.description ? invoice.description->trimmed() : QString();
    if (!description.isEmpty()) {
        doc->add(pdf::gap(18));
        auto b = pdf::box(labelText(tr("description"), toEnglishDigits(description), {9.5, false, kDescription}));
        b->background = kPale;
        b->border = {kRule, 1, 0};
        b->padding = pdf::Insets::all(10);
        b->expand = true;
        doc->add(b);
    }

    // Signatures: the buyer's, then the seller's.
    doc->add(pdf::gap(48));
    // The signatures reuse the party labels, so on a purchase they carry the swapped labels chosen
    // above.
    doc->add(pdf::row({signature(buyerLabel, rtl), pdf::gap(40), signature(sellerLabel, rtl)}));

    // Footer.
    doc->add(pdf::gap(18));
    doc->add(line(0.6, kRule));
    doc->add(pdf::gap(7));
    // The slogan, or the store name when there is none, then the print date, so each invoice shows
    // when it was printed.
    const QString footer = (slogan.isEmpty() ? storeName : slogan) + QStringLiteral(" \u2014 ") + printDate;
    auto footerText = pdf::text(footer, {8, false, kMuted});
    footerText->align = pdf::Align::Center;
    auto footerBox = pdf::box(footerText);
    footerBox->expand = true;
    footerBox->alignX = pdf::Align::Center;
    doc->add(footerBox);
    return doc;
}

} // namespace exports
