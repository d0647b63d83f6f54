/*
 * Gives every unit test program a throwaway home and one shared entry point. isolateStores points
 * HOME and the XDG config, data and cache variables at a single temporary directory.
 * RAVANIK_TEST_MAIN calls it before QApplication exists, then builds the application, names it
 * after the test class and runs that object through QTest::qExec.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Every store of a test run lives in a fresh temporary home, made before the
// application object so QSettings and the data folders never touch the real ones.
inline QString isolateStores()
{
    // Static, so the directory stays alive until the program exits and a second call returns the
    // same path instead of making another home.
    static QTemporaryDir home;
    const QString h = home.path();
    // The variables are set in the process environment, so they only affect lookups made after
    // this point; that is why the macro calls this first.
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (h + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (h + "/cache").toUtf8());
    // Only the config and data folders are created here; the cache variable is pointed at a path
    // that is not made up front.
    QDir().mkpath(h + "/config");
    QDir().mkpath(h + "/data");
    return h;
}

// TestObject must be a default-constructible QObject class. The offscreen platform is chosen only
// when QT_QPA_PLATFORM is unset, and it must be set before QApplication is built. The stringified
// class name, e.g. TestTransactionDays, becomes the application name that QSettings files live
// under.
#define RAVANIK_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char **argv)                                                                                   \
    {                                                                                                                 \
        isolateStores();                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                           \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                  \
        QApplication app(argc, argv);                                                                                 \
        QCoreApplication::setOrganizationName(QStringLiteral("RavanikTest"));                                         \
        QCoreApplication::setApplicationName(QStringLiteral(#TestObject));                                            \
        TestObject tc;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return QTest::qExec(&tc, argc, argv);                                                                         \
    }
