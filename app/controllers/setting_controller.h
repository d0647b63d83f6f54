#pragma once

#include "app_export.h"
#include "core/controller_base.h"

#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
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

private:
    std::optional<int> m_bookId;
    QString m_bookName;
    int m_currencyId = 1;
    const QRegularExpression m_rtlRegex;
};
