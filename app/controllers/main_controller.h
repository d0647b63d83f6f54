#pragma once

#include "app_export.h"
#include "core/controller_base.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The navigation shell's state: the five pages of the bottom bar, the selected one and
// the current book's name shown in the app bar and the drawer.
class APP_EXPORT MainController : public ControllerBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("looked up through ControllerView")
    /// Screen names of the bottom bar's pages, in their order; made once.
    Q_PROPERTY(QStringList pages READ pages CONSTANT)
    /// Position of the selected page (0-4).
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY updated)
    /// Name of the current book.
    Q_PROPERTY(QString bookName READ bookName NOTIFY updated)

public:
    static QString defaultBookName();
    // The first page of the bottom bar, shown when the shell opens.
    static QString homePage();

    explicit MainController(QObject *parent = nullptr);

    void onInit() override;

    QStringList pages() const { return m_pages; }
    int pageIndex() const { return m_pageIndex; }
    QString bookName() const { return m_bookName; }

public slots:
    // Reads the current book's name from the preferences.
    void getInfo();
    // Selects a page of the bottom bar; positions outside 0-4 are ignored.
    void togglePage(int index);

private:
    const QStringList m_pages;
    int m_pageIndex = 0;
    QString m_bookName;
};
