/*
 * Holds the navigation shell's fixed page list, the selected page index, and the book name read
 * from the preferences under "book". onInit reads the name once, and getInfo can be called again
 * to refresh it.
 */
#include "controllers/main_controller.h"

#include "constants/constant.h"

QString MainController::defaultBookName()
{
    return QStringLiteral("دفتر پیش فرض");
}

QString MainController::homePage()
{
    return QStringLiteral("pages/HomePage");
}

MainController::MainController(QObject *parent)
    : ControllerBase(parent),
      m_pages{homePage(), QStringLiteral("pages/contacts/ContactPage"),
              QStringLiteral("pages/transactions/TransactionPage"),
              QStringLiteral("pages/income_expenses/IncomeExpensePage"), QStringLiteral("pages/products/ProductPage")},
      m_bookName(defaultBookName())
{
}

void MainController::onInit()
{
    getInfo();
}

void MainController::getInfo()
{
    // A blank stored name would leave the app bar's button empty; show the default then.
    const QString stored = constant::getData(QStringLiteral("book")).value_or(QString());
    // Only a blank or whitespace-only name is replaced; a real stored name keeps its own spacing.
    m_bookName = stored.trimmed().isEmpty() ? defaultBookName() : stored;
    emit updated();
}

void MainController::togglePage(int index)
{
    // m_pages holds five names, so the guard is the 0-4 range; an index outside it changes nothing
    // and emits nothing.
    if (index < 0 || index >= m_pages.size())
        return;
    m_pageIndex = index;
    emit updated();
}
