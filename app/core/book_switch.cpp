/*
 * Holds the single process-wide object that carries the book-switch signal.
 */
#include "core/book_switch.h"

BookSwitch &BookSwitch::instance()
{
    static BookSwitch *s = new BookSwitch;
    return *s;
}
