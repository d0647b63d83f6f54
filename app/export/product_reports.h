#pragma once

#include "app_export.h"
#include "models/product.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace pdf {
class Document;
class Font;
}

// The two inventory reports: stock movements (the sales or the purchases) and the
// products with their stock.
namespace exports {

// What a report shows besides its rows; every text already in ASCII digits.
struct ReportInfo
{
    QString language = QStringLiteral("fa");
    QString title;
    QString today;
    QString appTitle;
};

// The title of a report: `title` when it is not blank, else the text of `reportKey`.
APP_EXPORT QString productReportTitle(const QString &language, const QString &reportKey, const QString &title);

// Units moved and money of a list of movements, of whatever type.
struct MovementSums
{
    double items = 0;
    double amount = 0;

    APP_EXPORT static MovementSums of(const QList<ProductTransaction> &movements);
};

// The number of products, their units in stock and the stock's worth at sale price.
struct StockSums
{
    qsizetype count = 0;
    double items = 0;
    double value = 0;

    APP_EXPORT static StockSums of(const QList<Product> &products);
};

// Green for a sales report, blue for any other.
APP_EXPORT QColor movementAccent(const QString &reportKey);

// The movement report ("sales_report" or "purchases_report"): the head block, the
// two summary boxes and one row per movement, in list order.
APP_EXPORT pdf::Document productTransactionsPdf(const ReportInfo &info, const QString &reportKey,
                                                const QList<ProductTransaction> &movements, const pdf::Font &font,
                                                const QImage &logo);
// The stock report: the head block, the three summary boxes and one row per product.
APP_EXPORT pdf::Document productStockPdf(const ReportInfo &info, const QList<Product> &products,
                                         const pdf::Font &font, const QImage &logo);

} // namespace exports
