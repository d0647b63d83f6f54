#pragma once

#include "app_export.h"

#include <QObject>

// The one signal of a current-book switch. SettingController::setBook emits it once
// the new book's id, name and currency are saved. Every book-scoped controller
// follows it: it drops the answers of loads begun before the switch and loads the
// new book's lists (setBook itself starts the shell's, the book's, the contacts' and
// the transactions' reloads right after the signal).
class APP_EXPORT BookSwitch : public QObject
{
    Q_OBJECT

public:
    static BookSwitch &instance();

    // Announces that the current book is now `bookId` (already saved in the store).
    void announce(int bookId) { emit switched(bookId); }

signals:
    void switched(int bookId);

private:
    BookSwitch() = default;
};
