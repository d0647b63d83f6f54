#pragma once

#include "app_export.h"
#include "export/export_texts.h"
#include "export/pdf_layout.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

// Pieces the export PDFs share: the font and logo they load, and the table cells
// and text pieces of the statement that the other reports reuse.
namespace exports {

// The export font (the text font's regular face); none when it cannot be loaded.
APP_EXPORT std::optional<pdf::Font> loadFont();
// The application's logo; a null image when it cannot be loaded.
APP_EXPORT QImage loadLogo();

// A table header cell: a box 32 points high, bold text centred.
APP_EXPORT pdf::NodePtr pdfHeaderCell(const QString &text, qreal fontSize = 10);
// A table body cell: at least `minHeight` high, text centred, three lines at most.
APP_EXPORT pdf::NodePtr pdfBodyCell(const QString &text, const QColor &color = kNeutralColor, qreal fontSize = 8.5,
                                    qreal minHeight = 34);
// A small note: 9 points, grey.
APP_EXPORT std::shared_ptr<pdf::Text> pdfSmallText(const QString &text);
// "label: value" in one paragraph: the label bold 11 points, the value (in ASCII
// digits) in `size` points and `valueColor`.
APP_EXPORT std::shared_ptr<pdf::Text> pdfLabelValue(const QString &label, const QString &value, qreal size,
                                                    const QColor &valueColor = kNeutralColor);
// A logo of `side` points with an inner margin and a rounded blue border.
APP_EXPORT pdf::NodePtr pdfLogo(const QImage &logo, qreal side, qreal margin, qreal radius);

// The head block of a report: at the start the logo and the application title, at
// the end the report title over today's date; then a gap of 18 points. The title
// wraps in the width the logo and application title leave, to `titleLines` lines at
// most (0 keeps them all).
APP_EXPORT pdf::NodePtr pdfReportHead(const QString &language, const QString &title, const QString &today,
                                      const QString &appTitle, const QImage &logo, int titleLines = 0);
// A summary box of a report: the label as small text over the value, bold 11 points
// in `color`, framed in `color`; the boxes of a row share its width equally. A value
// too wide for the box wraps to `valueLines` lines at most (0 keeps them all).
APP_EXPORT pdf::NodePtr pdfSummaryBox(const QString &label, const QString &value, const QColor &color,
                                      int valueLines = 0);
// A row of summary boxes, 8 points apart.
APP_EXPORT pdf::NodePtr pdfSummaryRow(std::vector<pdf::NodePtr> boxes);

// The table rules of the reports: grey lines between rows, a darker one along the bottom.
APP_EXPORT pdf::TableLines reportTableLines();

} // namespace exports
