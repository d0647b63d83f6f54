#pragma once

#include "platform/native_service.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

// One display, in logical pixels.
struct DisplayInfo
{
    QString name;
    QRect frame;
    // The frame less task bars and panels.
    QRect visibleFrame;
    qreal scaleFactor = 1.0;
};

// Screen information: the displays and the cursor.
class APP_EXPORT ScreenInfo : public NativeService
{
    Q_OBJECT
public:
    using NativeService::NativeService;

    static ScreenInfo &instance();
    static void setInstance(ScreenInfo *info);

    virtual QList<DisplayInfo> displays() const = 0;
    virtual std::optional<DisplayInfo> primaryDisplay() const = 0;
    virtual QPoint cursorPosition() const = 0;

    // The display that holds the cursor, else the primary display.
    std::optional<DisplayInfo> displayAtCursor() const;
};

class APP_EXPORT DesktopScreenInfo : public ScreenInfo
{
    Q_OBJECT
public:
    using ScreenInfo::ScreenInfo;
    QList<DisplayInfo> displays() const override;
    std::optional<DisplayInfo> primaryDisplay() const override;
    QPoint cursorPosition() const override;
};
