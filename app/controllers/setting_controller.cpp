/*
 * Keeps the current book's id, name and currency id, reading them from stored data at init and
 * writing them back when another book is chosen. Choosing a book saves the three values first,
 * then refreshes the main controller if one exists, announces the switch and emits updated, so
 * bound QML properties reread all three.
 */
#include "controllers/setting_controller.h"

#include "constants/constant.h"
#include "controllers/main_controller.h"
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
    // A missing stored value falls back to book 1, currency 1 and the default name, so after this
    // runs bookId is never null.
    m_bookId = constant::getIntData(QStringLiteral("book_id")).value_or(1);
    m_bookName = constant::getData(QStringLiteral("book")).value_or(defaultBookName());
    m_currencyId = constant::getIntData(QStringLiteral("currency_id")).value_or(1);
    emit updated();
}

void SettingController::setBook(int bookId, const QString &name, int currencyId)
{
    // The guard returns before any field or stored value changes, so a rejected id leaves the
    // current book untouched and emits nothing.
    if (bookId <= 0)
        return;
    m_bookId = bookId;
    m_bookName = name;
    m_currencyId = currencyId;
    // The saves come first, so every reload reads the new book for its path and its
    // cache key.
    constant::saveIntData(QStringLiteral("book_id"), bookId);
    constant::saveData(QStringLiteral("book"), name);
    constant::saveIntData(QStringLiteral("currency_id"), currencyId);

    ControllerRegistry &registry = ControllerRegistry::instance();
    // Only a MainController that is already registered is refreshed; otherwise the title is left
    // to that controller's own load.
    if (registry.hasInstance(QStringLiteral("MainController")))
        registry.find<MainController>()->getInfo();
    BookSwitch::instance().announce(bookId);
    emit updated();
}
