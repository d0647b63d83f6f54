/*
 * Keeps the process-wide screen service and turns each Qt screen into a DisplayInfo.
 * displayAtCursor() uses only the virtual methods, so a substituted service with scripted displays
 * and cursor drives it in the same way.
 */
#include "platform/screen_info.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
QPointer<ScreenInfo> &slot()
{
    static QPointer<ScreenInfo> s;
    return s;
}

DisplayInfo describe(const QScreen *screen)
{
    return DisplayInfo{screen->name(), screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()};
}
} // namespace

ScreenInfo &ScreenInfo::instance()
{
    return native_service::instance<ScreenInfo, DesktopScreenInfo>(slot());
}

void ScreenInfo::setInstance(ScreenInfo *info)
{
    slot() = info;
}

std::optional<DisplayInfo> ScreenInfo::displayAtCursor() const
{
    const QPoint cursor = cursorPosition();
    // Displays are tried in the order displays() returns them, so where frames overlap the first
    // one holding the cursor wins; a cursor outside every frame falls back to the primary display,
    // which may itself be absent.
    for (const DisplayInfo &d : displays()) {
        if (d.frame.contains(cursor))
            return d;
    }
    return primaryDisplay();
}

QList<DisplayInfo> DesktopScreenInfo::displays() const
{
    QList<DisplayInfo> out;
    for (const QScreen *s : QGuiApplication::screens())
        out.append(describe(s));
    return out;
}

std::optional<DisplayInfo> DesktopScreenInfo::primaryDisplay() const
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return describe(s);
    return std::nullopt;
}

QPoint DesktopScreenInfo::cursorPosition() const
{
    return QCursor::pos();
}
