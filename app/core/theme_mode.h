#pragma once

#include "app_export.h"
#include "theme/app_theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QDBusMessage;
class QQmlEngine;
class QJSEngine;

// Light, dark or following the desktop; the choice is kept in the preferences
// store under "theme_mode". Following the desktop, a start takes the desktop's last
// answer, kept under "theme_desktop", and asks again once its first frame is drawn;
// only the very first start asks before it draws.
class APP_EXPORT ThemeMode : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// "light", "dark" or "system".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    /// Whether the dark theme is in use now.
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    /// The theme in use now.
    Q_PROPERTY(ThemeData theme READ theme NOTIFY changed)

public:
    static ThemeMode &instance();
    static ThemeMode *create(QQmlEngine *, QJSEngine *);

    // The saved mode, none when nothing (or nothing readable) is saved.
    static std::optional<QString> savedMode();
    // Starts with the saved mode, or following the desktop when none.
    void start(const std::optional<QString> &saved);

    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    bool dark() const;
    ThemeData theme() const { return dark() ? AppTheme::darkTheme() : AppTheme::lightTheme(); }

    // The desktop's colour scheme from the settings portal: true dark, false light,
    // none when the desktop says nothing.
    static std::optional<bool> desktopPrefersDark();
    // Asks the desktop again without waiting, while the mode follows it: a new answer
    // is kept and, when it differs, switches the theme.
    void refreshDesktop();
    void setSystemDarkForTests(std::optional<bool> dark);
    // As at a new start: the desktop's answer not yet taken.
    void forgetDesktopForTests();

signals:
    void changed();

private:
    static QDBusMessage desktopQuestion();
    static std::optional<bool> desktopAnswer(const QDBusMessage &reply);
    void takeDesktopAnswer(std::optional<bool> dark);
    // The one instance is instance(); a private constructor keeps QML from making another.
    ThemeMode() = default;
    QString m_mode = QStringLiteral("system");
    std::optional<bool> m_systemDark;
    bool m_systemKnown = false;
};
