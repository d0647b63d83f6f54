#pragma once

#include "app_export.h"
#include "core/controller_base.h"
#include "export/statement.h"
#include "models/income_expense.h"
#include "models/product.h"
#include "models/transaction.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QImage>
#include <QList>

#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The current book (its id, name and currency as stored) and the one operation that
// switches it; also the home of the export operations, which read these fields.
class APP_EXPORT SettingController : public ControllerBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("looked up through ControllerView")
    /// Id of the current book; null until the stored book has been read.
    Q_PROPERTY(QVariant bookId READ bookIdValue NOTIFY updated)
    /// Name of the current book.
    Q_PROPERTY(QString bookName READ bookName NOTIFY updated)
    /// Currency id of the current book.
    Q_PROPERTY(int currencyId READ currencyId NOTIFY updated)

public:
    static QString defaultBookName();

    explicit SettingController(QObject *parent = nullptr);

    void onInit() override;

    std::optional<int> bookId() const { return m_bookId; }
    QVariant bookIdValue() const { return m_bookId ? QVariant(*m_bookId) : QVariant(); }
    QString bookName() const { return m_bookName; }
    int currencyId() const { return m_currencyId; }
    // Any character of the Arabic block (U+0600-U+06FF): the exports' test for
    // right-to-left text.
    const QRegularExpression &rtlRegex() const { return m_rtlRegex; }

public slots:
    // Reads the stored current book (book_id and currency_id 1, the default name, when
    // none is stored).
    void getBook();
    // Makes the book the current one: saves book_id, book and currency_id, refreshes
    // the shell's title and announces the switch, on which every living book-scoped
    // controller drops its loads under way and loads the new book's lists (one not
    // alive loads them when it is first looked up). A book without an id (0 or less)
    // cannot be chosen.
    void setBook(int bookId, const QString &name, int currencyId);

    // ---- Exports (setting_controller_export.cpp)
public:
    /// Whether an export is under way; another one is not started meanwhile.
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

    bool exporting() const { return m_exporting; }

    // The currency of a statement of a book other than the current one: the book's
    // currency id (none when it has none) and its currency text.
    struct BookCurrency
    {
        std::optional<int> id;
        QString text;
    };

    // The statement of a list of transactions as a PDF: the print dialog, then the
    // share step. `transactions` is a transaction list model as the controllers hold
    // it (e.g. TransactionController.transactions, ContactController.transactions);
    // anything else exports nothing. Does nothing while another export runs.
    Q_INVOKABLE QCoro::QmlTask exportPdf(const QString &title, RecordListModel *transactions);
    // The same for a book's own statement: in that book's currency (`currencyId` null
    // when it has none, `currency` its currency text).
    Q_INVOKABLE QCoro::QmlTask exportPdf(const QString &title, RecordListModel *transactions,
                                         const QVariant &currencyId, const QString &currency);
    // The same statement as a spreadsheet saved into the downloads folder and opened;
    // a green bar tells it was saved, a red one that it could not be.
    Q_INVOKABLE QCoro::QmlTask exportExcel(const QString &title, RecordListModel *transactions);
    Q_INVOKABLE QCoro::QmlTask exportExcel(const QString &title, RecordListModel *transactions,
                                           const QVariant &currencyId, const QString &currency);
    // Without a currency the statement is in the current book's currency.
    QCoro::Task<void> exportPdf(QString title, QList<Transaction> transactions,
                                std::optional<BookCurrency> currency = std::nullopt);
    QCoro::Task<void> exportExcel(QString title, QList<Transaction> transactions,
                                  std::optional<BookCurrency> currency = std::nullopt);
    // The income and expense entries as a PDF report, the print dialog, then the share
    // step. `entries` is an income and expense list model
    // (IncomeExpenseController.entries); `currency` the book's currency text, shown as
    // its currency's name after every amount. Does nothing while another export runs.
    Q_INVOKABLE QCoro::QmlTask exportIncomeExpensesPdf(const QString &currency, RecordListModel *entries);
    QCoro::Task<void> exportIncomeExpensesPdf(QString currency, QList<IncomeExpense> entries);

    // The movement report of a list of sales or purchases as a PDF, through the print
    // dialog and the share step. `items` is a movement list model
    // (ProductController.sales, .purchases), one movement, or a list of movements;
    // `reportKey` is "sales_report" or "purchases_report" and names the report when
    // `title` is blank. The rows are the items as given, not filtered by type.
    Q_INVOKABLE QCoro::QmlTask exportProductTransactionsPdf(const QVariant &items, const QString &reportKey,
                                                            const QString &title = QString());
    // The stock report of products as a PDF, the same way. `products` is a product
    // list model (ProductController.products for the whole catalogue), one product
    // (a product's page), or a list of products; without a title it is named by the
    // stock report text.
    Q_INVOKABLE QCoro::QmlTask exportProductStockPdf(const QVariant &products, const QString &title = QString());
    QCoro::Task<void> exportProductTransactionsPdf(QList<ProductTransaction> items, QString reportKey,
                                                   QString title);
    QCoro::Task<void> exportProductStockPdf(QList<Product> products, QString title);

signals:
    void exportingChanged();

private:
    // The export language, title, today, user line and currency of a statement.
    exports::StatementInfo statementInfo(const QString &title, const QList<Transaction> &transactions,
                                         const std::optional<BookCurrency> &currency) const;
    // Holds `exporting` for one export; false when one already runs.
    bool beginExport();
    void endExport();
    // Builds the document once the font and logo are loaded, hands it to the print
    // dialog and the share step (the share dialog's choice) under the file name of
    // `namePart`, tells under `alertTitle` that a copied file is on the clipboard or
    // which step failed, and ends the running export.
    using BuildPdf = std::function<pdf::Document(const pdf::Font &, const QImage &)>;
    QCoro::Task<void> outputPdf(QString language, QString namePart, QString alertTitle, BuildPdf build);
    bool m_exporting = false;

private:
    std::optional<int> m_bookId;
    QString m_bookName;
    int m_currencyId = 1;
    const QRegularExpression m_rtlRegex;
};
