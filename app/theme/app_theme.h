#pragma once

#include "app_export.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// One theme's values.
struct APP_EXPORT ThemeData
{
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    /// True for the dark theme.
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    /// Primary colour.
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    /// Colour of text and icons on the primary colour.
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    /// Scaffold and app bar colour.
    Q_PROPERTY(QColor scaffold MEMBER scaffold CONSTANT)
    /// Card colour.
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    /// Divider colour.
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    /// Text field fill.
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill CONSTANT)
    /// Text field outline.
    Q_PROPERTY(QColor fieldOutline MEMBER fieldOutline CONSTANT)
    /// Text field outline while focused.
    Q_PROPERTY(QColor fieldFocused MEMBER fieldFocused CONSTANT)
    /// Width of the focused outline.
    Q_PROPERTY(int fieldFocusedWidth MEMBER fieldFocusedWidth CONSTANT)
    /// Ordinary text colour.
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    /// Secondary text colour.
    Q_PROPERTY(QColor subtleText MEMBER subtleText CONSTANT)
    /// Font family of every text.
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    /// Corner radius of text fields.
    Q_PROPERTY(int fieldRadius MEMBER fieldRadius CONSTANT)
public:
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor scaffold;
    QColor card;
    QColor divider;
    QColor fieldFill;
    QColor fieldOutline;
    QColor fieldFocused;
    int fieldFocusedWidth = 1;
    QColor text;
    QColor subtleText;
    QString fontFamily;
    int fieldRadius = 10;
};

// The two static themes.
class APP_EXPORT AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The light theme.
    Q_PROPERTY(ThemeData lightTheme READ lightTheme CONSTANT)
    /// The dark theme.
    Q_PROPERTY(ThemeData darkTheme READ darkTheme CONSTANT)
public:
    static AppTheme *create(QQmlEngine *, QJSEngine *);
    static ThemeData lightTheme();
    static ThemeData darkTheme();
};
