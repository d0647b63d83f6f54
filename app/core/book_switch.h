#pragma once

#include "app_export.h"

#include <QObject>

// The one signal of a current-book switch. SettingController::setBook emits it once
// the new book's id, name and currency are saved. Every book-scoped controller
// connects to it in its constructor: it drops the answers of loads begun before the
// switch, lets go of the previous book's records and loads the new book's lists.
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
