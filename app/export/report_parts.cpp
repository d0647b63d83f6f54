/*
 * Holds the building blocks shared by the export PDFs: the font and logo loaders, table header and
 * body cells, the report head, summary boxes and their row, and the table rules. Each helper
 * returns a configured pdf node tree for callers to place in a document or a table row, with every
 * size in points.
 */
#include "export/report_parts.h"

#include "base/log.h"

#include <QFile>

namespace exports {

// A failed load leaves the static empty, so each later call tries again and logs again.
std::optional<pdf::Font> loadFont()
{
    // The regular face is registered once; every export draws its bold from it too.
    static std::optional<pdf::Font> font;
    if (!font) {
        QString error;
        font = pdf::Font::load(QStringLiteral(":/Ravanik/assets/fonts/Vazirmatn-Regular.ttf"), &error);
        if (!font)
            qCWarning(lcPdf, "the export font could not be loaded: %s", qPrintable(error));
    }
    return font;
}

QImage loadLogo()
{
    QImage logo(QStringLiteral(":/Ravanik/assets/images/logo.jpg"));
    if (logo.isNull())
        qCWarning(lcPdf, "the logo could not be loaded");
    return logo;
}

// The cell has a fixed 32-point height and no vertical padding. Expand and centred alignment keep
// the bold label centred in the whole slot that the table paints.
pdf::NodePtr pdfHeaderCell(const QString &text, qreal fontSize)
{
    auto t = pdf::text(text, {fontSize, true, kNeutralColor});
    t->align = pdf::Align::Center;
    auto cell = pdf::box(t);
    cell->height = 32;
    cell->padding = pdf::Insets::symmetric(4, 0);
    cell->expand = true;
    cell->alignX = pdf::Align::Center;
    cell->alignY = pdf::Align::Center;
    return cell;
}

// The text is cut after three lines, and minHeight gives the cell its least height.
pdf::NodePtr pdfBodyCell(const QString &text, const QColor &color, qreal fontSize, qreal minHeight)
{
    auto t = pdf::text(text, {fontSize, false, color});
    t->align = pdf::Align::Center;
    t->maxLines = 3;
    auto cell = pdf::box(t);
    cell->minHeight = minHeight;
    cell->padding = pdf::Insets::symmetric(5, 6);
    cell->expand = true;
    cell->alignX = pdf::Align::Center;
    cell->alignY = pdf::Align::Center;
    return cell;
}

std::shared_ptr<pdf::Text> pdfSmallText(const QString &text)
{
    return pdf::text(text, {9, false, QColor(0x55, 0x55, 0x55)});
}

std::shared_ptr<pdf::Text> pdfLabelValue(const QString &label, const QString &value, qreal size,
                                         const QColor &valueColor)
{
    const QString shown = toEnglishDigits(value);
    const QString whole = labelled(label, shown);
    // The first label.size() + 2 characters get the bold 11-point style and the rest get the value
    // style; a 4-letter label makes 6 characters bold. The direction is taken from the label and
    // the shown value, not from the combined text.
    const qsizetype head = label.size() + 2;
    auto t = pdf::paragraph({{whole.left(head), {11, true, kNeutralColor}}, {whole.mid(head), {size, false, valueColor}}});
    t->direction = textDirection(label + QLatin1Char(' ') + shown);
    return t;
}

pdf::NodePtr pdfLogo(const QImage &logo, qreal side, qreal margin, qreal radius)
{
    auto image = std::make_shared<pdf::Image>(logo);
    // With side 48 and margin 4 the image may be 38 points tall: the side, less both paddings,
    // less 2 more points.
    image->maxHeight = side - 2 * margin - 2;
    auto frame = pdf::box(image);
    frame->width = side;
    frame->height = side;
    frame->padding = pdf::Insets::all(margin);
    frame->border = {QColor(0x42, 0x7A, 0xB5), 1, radius};
    frame->alignX = pdf::Align::Center;
    frame->alignY = pdf::Align::Center;
    return frame;
}

pdf::NodePtr pdfReportHead(const QString &language, const QString &title, const QString &today,
                           const QString &appTitle, const QImage &logo, int titleLines)
{
    auto brand = pdf::row({pdfLogo(logo, 48, 4, 8), pdf::gap(10), pdf::text(appTitle, {18, true, kNeutralColor})});
    brand->alignY = pdf::Align::Center;
    auto heading = pdf::text(title, {16, true, kNeutralColor});
    heading->maxLines = titleLines;
    auto facts = pdf::column({heading, pdf::gap(4),
                              pdfSmallText(labelled(exportText(language, QStringLiteral("date")), today))});
    // facts takes all the width the brand leaves (flex 1, expand) and puts the title and date at
    // the end edge, which is the left edge on a right-to-left page.
    facts->alignX = pdf::Align::End;
    facts->expand = true;
    facts->flex = 1;
    auto line = pdf::row({brand, facts});
    line->gap = 12;
    return pdf::column({line, pdf::gap(18)});
}

pdf::NodePtr pdfSummaryBox(const QString &label, const QString &value, const QColor &color, int valueLines)
{
    auto shown = pdf::text(value, {11, true, color});
    shown->maxLines = valueLines;
    auto frame = pdf::box(pdf::column({pdfSmallText(label), pdf::gap(6), shown}));
    frame->expand = true;
    frame->flex = 1;
    frame->padding = pdf::Insets::all(10);
    frame->background = QColor(0xF8, 0xFA, 0xFC);
    frame->border = {color, 0.6, 10};
    return frame;
}

pdf::NodePtr pdfSummaryRow(std::vector<pdf::NodePtr> boxes)
{
    auto line = pdf::row(std::move(boxes));
    line->gap = 8;
    return line;
}

pdf::TableLines reportTableLines()
{
    // Only the rules between rows and the bottom rule are set; the vertical and top rules keep
    // width 0 and are not drawn.
    pdf::TableLines lines;
    lines.between = QColor(0xBD, 0xBD, 0xBD);
    lines.betweenWidth = 1;
    lines.bottom = QColor(0x70, 0x70, 0x70);
    lines.bottomWidth = 1;
    return lines;
}

} // namespace exports
