/*
 * Supplies the two fixed ThemeData values that QML reads through the AppTheme singleton. Each call
 * builds a fresh value.
 */
#include "theme/app_theme.h"

#include <QQmlEngine>

namespace {
// The primary colour shared by both themes, which also serves as the focused field outline.
const QColor kPrimary(0x42, 0x7A, 0xB5);
}

// The QML engine calls this to make the singleton. The engine arguments are not used.
AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    return new AppTheme;
}

// fieldFocusedWidth overrides its default of 1 with 2. fieldRadius is not set here, so it keeps
// its default of 10 in both themes.
ThemeData AppTheme::lightTheme()
{
    ThemeData t;
    t.dark = false;
    t.primary = kPrimary;
    t.onPrimary = Qt::white;
    t.scaffold = QColor(0xE8, 0xEE, 0xF7);
    t.card = Qt::white;
    t.divider = QColor(0xD6, 0xDE, 0xE8);
    t.fieldFill = QColor(0xF1, 0xF5, 0xF9);
    t.fieldOutline = QColor(0xBD, 0xBD, 0xBD);
    t.fieldFocused = kPrimary;
    t.fieldFocusedWidth = 2;
    t.text = QColor(0x1F, 0x29, 0x37);
    t.subtleText = QColor(0x64, 0x74, 0x8B);
    t.fontFamily = QStringLiteral("Vazirmatn");
    return t;
}

ThemeData AppTheme::darkTheme()
{
    ThemeData t;
    t.dark = true;
    t.primary = kPrimary;
    t.onPrimary = Qt::white;
    t.scaffold = QColor(0x0F, 0x17, 0x2A);
    t.card = QColor(0x1E, 0x29, 0x3B);
    t.divider = QColor(0x33, 0x41, 0x55);
    t.fieldFill = QColor(0x33, 0x41, 0x55);
    t.fieldOutline = QColor(0x47, 0x55, 0x69);
    t.fieldFocused = kPrimary;
    t.fieldFocusedWidth = 2;
    t.text = QColor(0xF1, 0xF5, 0xF9);
    t.subtleText = QColor(0x94, 0xA3, 0xB8);
    t.fontFamily = QStringLiteral("Vazirmatn");
    return t;
}
