// The bundled pictures' provider: it serves the images folder only, keeps a
// picture's proportions when a size is asked for, and reads a picture with its own
// decoder alone.
#include "core/asset_images.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

class TestAssetImages : public QObject
{
    Q_OBJECT

    static QByteArray loadedLibraries()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

private slots:
    void servesTheLogoWithItsDecoderAlone()
    {
        AssetImageProvider provider;
        QSize size;
        const QImage logo = provider.requestImage(QStringLiteral("logo.jpg"), &size, QSize());
        QVERIFY(!logo.isNull());
        QCOMPARE(size, logo.size());
        // No other decoder was loaded to find the one for the file.
        const QByteArray maps = loadedLibraries();
        QVERIFY(maps.contains("libqjpeg"));
        for (const char *other : {"libqgif", "libqtiff", "libqwebp", "libqsvg", "libqico"})
            QVERIFY2(!maps.contains(other), other);
    }

    void scalesIntoTheAskedBoxKeepingProportions()
    {
        AssetImageProvider provider;
        QSize full;
        const QImage original = provider.requestImage(QStringLiteral("logo.jpg"), &full, QSize());
        QSize reported;
        const QImage small = provider.requestImage(QStringLiteral("logo.jpg"), &reported, QSize(40, 40));
        QCOMPARE(reported, full);
        QCOMPARE(small.size(), full.scaled(QSize(40, 40), Qt::KeepAspectRatio));
        QVERIFY(!original.isNull());
        // Only the width given: the height follows the picture.
        const QImage narrow = provider.requestImage(QStringLiteral("logo.jpg"), nullptr, QSize(30, 0));
        QCOMPARE(narrow.width(), 30);
    }

    void refusesNamesOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("parent folder") << QStringLiteral("../translations/fa.json");
        QTest::newRow("sub folder") << QStringLiteral("sub/logo.jpg");
        QTest::newRow("backslash") << QStringLiteral("..\\logo.jpg");
        QTest::newRow("dot name") << QStringLiteral("..");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
        QTest::newRow("missing") << QStringLiteral("missing.png");
    }
    void refusesNamesOutsideTheFolder()
    {
        QFETCH(QString, id);
        AssetImageProvider provider;
        QCOMPARE(AssetImageProvider::pathOf(id), QString());
        QSize size(7, 7);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no bundled picture")));
        QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
    }
};

QTEST_MAIN(TestAssetImages)
#include "test_asset_images.moc"
