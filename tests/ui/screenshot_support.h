#pragma once

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QString>
#include <QTest>

// Where screenshots go: $RAVANIK_SCREENSHOT_DIR, else build/screenshots.
inline QString screenshotDir()
{
    QString dir = qEnvironmentVariable("RAVANIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(RAVANIK_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Grabs the window once its frames have settled and saves it; returns the image.
inline QImage saveScreenshot(QQuickWindow *window, const QString &name, int settleMs = 1200)
{
    QTest::qWait(settleMs);
    const QImage image = window->grabWindow();
    image.save(QDir(screenshotDir()).filePath(name + QStringLiteral(".png")));
    return image;
}

// True when the image has more than a handful of distinct colours (it shows something).
inline bool showsSomething(const QImage &image)
{
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return colours.size() > 8;
}
