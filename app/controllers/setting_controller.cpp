#include "controllers/setting_controller.h"

#include "constants/constant.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/main_controller.h"
#include "controllers/transaction_controller.h"
#include "core/book_switch.h"
#include "core/controller_registry.h"

QString SettingController::defaultBookName()
{
    return QStringLiteral("دفتر حساب پیش فرض");
}

SettingController::SettingController(QObject *parent)
    : ControllerBase(parent), m_bookName(defaultBookName()),
      m_rtlRegex(QStringLiteral("[\\x{0600}-\\x{06FF}]"))
{
}

void SettingController::onInit()
{
    getBook();
}

void SettingController::getBook()
{
    m_bookId = constant::getIntData(QStringLiteral("book_id")).value_or(1);
    m_bookName = constant::getData(QStringLiteral("book")).value_or(defaultBookName());
    m_currencyId = constant::getIntData(QStringLiteral("currency_id")).value_or(1);
    emit updated();
}

void SettingController::setBook(int bookId, const QString &name, int currencyId)
{
    m_bookId = bookId;
    m_bookName = name;
    m_currencyId = currencyId;
    // The saves come first, so every reload reads the new book for its path and its
    // cache key.
    constant::saveIntData(QStringLiteral("book_id"), bookId);
    constant::saveData(QStringLiteral("book"), name);
    constant::saveIntData(QStringLiteral("currency_id"), currencyId);

    ControllerRegistry &registry = ControllerRegistry::instance();
    if (auto *main = registry.find<MainController>())
        main->getInfo();
    // The book-scoped controllers drop the previous book's late answers on the switch,
    // before the reloads below begin.
    BookSwitch::instance().announce(bookId);
    if (auto *books = registry.find<BookController>())
        books->loadDefault();
    if (auto *contacts = registry.find<ContactController>())
        contacts->getAll();
    if (auto *transactions = registry.find<TransactionController>())
        transactions->getAll();
    emit updated();
}
