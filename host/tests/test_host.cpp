/*
 * Tests the Qt host end to end and in-process. Installation copies the built program into a
 * temporary folder, with a chosen library at data/libapp.so or with no data folder at all.
 * runProgram starts that copy offscreen from a chosen working folder, pointing the fake
 * application at a log file. argumentsIn and pluginsIn then pick the argument and plug-in lines
 * out of that log. Other tests drive HostWindow or the engine interface directly with fakeProject.
 * The quit test must stay last because a quit request ends this process's event loops for good.
 */
#include "test_support.h"

#include "engine/engine_api.h"
#include "engine_project.h"
#include "host_window.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A copy of varnotek in a folder of its own, optionally with data/libapp.so.
struct Installation
{
    // Removed with the Installation, together with everything copied into it; both paths below are
    // built from it.
    QTemporaryDir dir;
    QString program() const { return dir.filePath(QStringLiteral("varnotek")); }
    QString library() const { return dir.filePath(QStringLiteral("data/libapp.so")); }

    // With an empty library only the program is copied and no data folder exists; the "no data
    // folder" row relies on this.
    explicit Installation(const QString &library = {})
    {
        QFile::copy(QStringLiteral(VARNOTEK_PATH), program());
        if (!library.isEmpty()) {
            // QFile::copy does not create missing folders, so data/ has to exist before the
            // library is copied into it.
            QDir(dir.path()).mkpath(QStringLiteral("data"));
            QFile::copy(library, this->library());
        }
    }
};

// exitCode stays -1 when the run timed out and becomes -2 when the process did not exit normally,
// so neither can be mistaken for a real exit code.
struct Run
{
    int exitCode = -1;
    QString output;
    QString errors;
    QStringList log;
};

// A missing or unreadable log gives an empty list, which endsWithOneWithoutAWindow reads as "the
// application library was never entered"; blank lines are dropped.
QStringList readLog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Runs `program` from `workingDir` as a user would, closing its window once shown.
Run runProgram(const QString &program, const QStringList &arguments, const QString &workingDir,
               const QStringList &extraEnv = {})
{
    // The log lives here only until runProgram returns, so it is read into the Run before the
    // folder is removed.
    QTemporaryDir scratch;
    const QString logPath = scratch.filePath(QStringLiteral("app.log"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen needs no display, and the first-frame variable makes the program close itself once
    // it is shown, so a normal run ends without help.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RAVANIK_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("FAKE_APP_LOG"), logPath);
    // Each entry is split at its first '='; the second part is everything after it. For example,
    // "FAKE_APP_MODE=" sets FAKE_APP_MODE to an empty value, and a value that itself holds '='
    // stays whole.
    for (const QString &kv : extraEnv)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    Run run;
    // After 60 seconds the process is killed and waited for, so the QProcess is not destroyed
    // while its process still runs.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        run.errors = QStringLiteral("timed out");
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.output = QString::fromUtf8(p.readAllStandardOutput());
    run.errors = QString::fromUtf8(p.readAllStandardError());
    run.log = readLog(logPath);
    return run;
}

// The fake writes each argument as "arg [x]". mid(5, size - 6) drops the five-character prefix and
// the closing bracket: "arg [b c]" (9 characters) gives mid(5, 3), which is "b c", and "arg []"
// gives an empty argument, kept in its place.
QStringList argumentsIn(const QStringList &log)
{
    QStringList out;
    for (const QString &line : log) {
        if (line.startsWith(u"arg ["))
            out << line.mid(5, line.size() - 6);
    }
    return out;
}

// Everything after the seven-character "plugin " prefix, in the order the lines were logged.
QStringList pluginsIn(const QStringList &log)
{
    QStringList out;
    for (const QString &line : log) {
        if (line.startsWith(u"plugin "))
            out << line.mid(7);
    }
    return out;
}

// The data folder is the folder that holds the fake application library, and no entry arguments
// are passed.
EngineProject fakeProject()
{
    return EngineProject::forDataFolder(QFileInfo(QStringLiteral(FAKE_APP_PATH)).absolutePath().toStdString(), {});
}

} // namespace

class TestHost : public QObject
{
    Q_OBJECT

private slots:
    // Each row must arrive unchanged: no arguments, an empty argument between others with one
    // containing a space, and a non-Latin argument next to one that looks like an option.
    void startsFromAnyFolderWithItsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("second empty") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b c")};
        QTest::newRow("persian and options") << QStringList{QStringLiteral("دفتر روزانه"), QStringLiteral("--x=1")};
    }

    // Started from another folder that holds a library of its own under data/, the
    // program loads the one beside itself and hands it the arguments unchanged.
    void startsFromAnyFolderWithItsArguments()
    {
        QFETCH(QStringList, arguments);
        Installation install(QStringLiteral(FAKE_APP_PATH));
        // The decoy's data folder holds a library without an entry point and serves as the working
        // folder, so a library looked up relative to the current folder would fail to start.
        Installation decoy(QStringLiteral(NO_ENTRY_APP_PATH));
        const Run run = runProgram(install.program(), arguments, decoy.dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY(run.output.contains(u"first-frame shown"));
        // The first log line names the library that was loaded; it must be the one beside the
        // program, not the one under the working folder.
        QCOMPARE(run.log.value(0), QStringLiteral("library ") + install.library());
        // The count equals the row's size, so the program's own path is not among the arguments
        // handed over.
        QCOMPARE(run.log.value(1), QStringLiteral("argc %1 terminated yes").arg(arguments.size()));
        QCOMPARE(argumentsIn(run.log), arguments);
        // All seven plug-ins are registered in this fixed order, each against the view's root.
        QCOMPARE(pluginsIn(run.log),
                 (QStringList{"FileSaverPlugin view root", "FileSelectorPlugin view root", "PrintingPlugin view root",
                              "ScreenInfoPlugin view root", "SharePlugin view root", "UrlLauncherPlugin view root",
                              "WindowManagerPlugin view root"}));
        QCOMPARE(run.log.last(), QStringLiteral("shutdown"));
    }

    // SIGTERM ends the run at once, through the application's own shutdown.
    void terminationSignalEndsAtOnce()
    {
        // This run leaves out the first-frame exit variable, so the program keeps running until it
        // is signalled.
        Installation install(QStringLiteral(FAKE_APP_PATH));
        QTemporaryDir scratch;
        const QString logPath = scratch.filePath(QStringLiteral("app.log"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FAKE_APP_LOG"), logPath);
        p.setProcessEnvironment(env);
        p.start(install.program(), {});
        QVERIFY(p.waitForStarted());
        // Up to 20 seconds for all seven plug-in lines to appear, so the signal arrives only after
        // start-up has finished.
        QVERIFY(QTest::qWaitFor([&] { return pluginsIn(readLog(logPath)).size() == 7; }, 20000));
        QElapsedTimer timer;
        timer.start();
        // On Unix QProcess::terminate sends SIGTERM; the timer then bounds how long the program
        // takes to end, at under one second.
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(readLog(logPath).last(), QStringLiteral("shutdown"));
    }

    void endsWithOneWithoutAWindow_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("started");
        // The first two rows never enter the library and so leave no log; the last two start the
        // fake in a failing mode, and it must still log its shutdown.
        QTest::newRow("no data folder") << QString() << QString() << "is missing" << false;
        QTest::newRow("library without entry point") << QStringLiteral(NO_ENTRY_APP_PATH) << QString()
                                                     << "has no entry point" << false;
        QTest::newRow("start-up stopped") << QStringLiteral(FAKE_APP_PATH) << "fail"
                                          << "Failed to create view controller." << true;
        QTest::newRow("no window made") << QStringLiteral(FAKE_APP_PATH) << "no-window"
                                        << "Failed to create view controller." << true;
    }

    // Exit code 1 and nothing shown; an engine that started but made no view is shut down.
    void endsWithOneWithoutAWindow()
    {
        QFETCH(QString, library);
        QFETCH(QString, mode);
        QFETCH(QString, message);
        QFETCH(bool, started);
        Installation install(library);
        QTemporaryDir elsewhere;
        // Every row sets FAKE_APP_MODE, left empty for the first two, and runs from a folder
        // unrelated to the installation.
        const Run run = runProgram(install.program(), {}, elsewhere.path(), {QStringLiteral("FAKE_APP_MODE=") + mode});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QVERIFY(!run.output.contains(u"first-frame shown"));
        // A non-empty log means the library was entered, which is exactly the rows marked as
        // started.
        QCOMPARE(!run.log.isEmpty(), started);
        if (started)
            QCOMPARE(run.log.last(), QStringLiteral("shutdown"));
    }

    // The real application library, from a folder that is not the program's.
    void startsTheApplicationAndEndsWithZeroOnClose()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        // Runs the built program itself, with the home and XDG folders inside a temporary folder
        // so nothing is written to the user's real ones, and the backend pointed at a local
        // address. The unknown option must not stop the start.
        const Run run = runProgram(QStringLiteral(VARNOTEK_PATH), {QStringLiteral("--unused")}, elsewhere.path(),
                                   {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.filePath("config"),
                                    "XDG_DATA_HOME=" + home.filePath("data"), "XDG_CACHE_HOME=" + home.filePath("cache"),
                                    QStringLiteral("RAVANIK_BACKEND_URL=http://127.0.0.1:9/api")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.output.contains(u"first-frame shown"), qPrintable(run.errors));
    }

    // Hidden, titled and placed by the host until the first frame; shown after it, once.
    void showsTheWindowOnlyAfterTheFirstFrame()
    {
        // An empty mode makes the in-process fake start normally, whatever mode the environment
        // held before.
        qputenv("FAKE_APP_MODE", "");
        HostWindow host(fakeProject());
        // Before any frame, the title and geometry are already applied, but the window is neither
        // reported as shown nor opaque.
        QVERIFY(host.create(QStringLiteral("Ravanik"), QPoint(10, 10), QSize(420, 800)));
        QQuickWindow *w = host.window();
        QVERIFY(w);
        QCOMPARE(w->title(), QStringLiteral("Ravanik"));
        QCOMPARE(w->geometry(), QRect(10, 10, 420, 800));
        QVERIFY(!host.isShown());
        QCOMPARE(w->opacity(), 0.0);

        QSignalSpy shown(&host, &HostWindow::shown);
        QSignalSpy frames(w, &QQuickWindow::frameSwapped);
        // shown has to arrive within 10 seconds and only after at least one frame has been
        // swapped.
        QVERIFY(shown.wait(10000));
        QVERIFY(frames.count() >= 1);
        QVERIFY(host.isShown());
        QVERIFY(w->isVisible());
        QCOMPARE(w->opacity(), 1.0);

        // Another frame must be drawn; the short wait lets any queued emission arrive before
        // checking that shown was still emitted just once.
        const int before = frames.count();
        w->update();
        QTRY_VERIFY(frames.count() > before);
        QTest::qWait(50);
        QCOMPARE(shown.count(), 1);
    }

    void entryArgumentsLeaveOutTheProgram_data()
    {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("program only") << QByteArrayList{"varnotek"} << QByteArrayList{};
        QTest::newRow("empty kept in place") << QByteArrayList{"varnotek", "a", "", "b"} << QByteArrayList{"a", "", "b"};
        QTest::newRow("utf-8 kept") << QByteArrayList{"varnotek", "دفتر"} << QByteArrayList{"دفتر"};
        // Two byte sequences that are not valid UTF-8 each become an empty argument, and "y" keeps
        // its fourth place.
        QTest::newRow("invalid utf-8 becomes empty")
            << QByteArrayList{"varnotek", "x", "\xff\xfe", "\xed\xa0\x80", "y"} << QByteArrayList{"x", "", "", "y"};
    }

    void entryArgumentsLeaveOutTheProgram()
    {
        QFETCH(QByteArrayList, argv);
        QFETCH(QByteArrayList, expected);
        // The pointers refer to argv's byte arrays, which outlive the call and end in NUL. The
        // first entry plays the program's path and is left out.
        std::vector<const char *> raw;
        for (const QByteArray &a : argv)
            raw.push_back(a.constData());
        QByteArrayList got;
        for (const std::string &s : entryArgumentsUtf8(int(raw.size()), raw.data()))
            got << QByteArray::fromStdString(s);
        QCOMPARE(got, expected);
    }

    void engineLoadsOnlyANamedAbsoluteLibrary_data()
    {
        QTest::addColumn<QString>("path");
        // Each path must be refused: a relative path, a bare file name, a file that does not
        // exist, and a library without an entry point.
        QTest::newRow("relative") << QStringLiteral("data/libapp.so");
        QTest::newRow("bare name") << QStringLiteral("libapp.so");
        QTest::newRow("missing") << QDir::temp().filePath(QStringLiteral("no-such-folder/libapp.so"));
        QTest::newRow("no entry point") << QStringLiteral(NO_ENTRY_APP_PATH);
    }

    void engineLoadsOnlyANamedAbsoluteLibrary()
    {
        QFETCH(QString, path);
        EngineProject project = fakeProject();
        project.appLibraryPath = path.toStdString();
        const auto properties = project.properties();
        // EngineCreate gives null, and a view controller asked for with that null engine is null
        // as well.
        QCOMPARE(EngineCreate(properties.get()), nullptr);
        QCOMPARE(ViewControllerCreate(420, 800, nullptr), nullptr);
    }

    // Last: once the application has been told to quit, no event loop of this
    // process runs again.
    void closingTheWindowQuitsOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("not asked") << false;
        QTest::newRow("quit when closed") << true;
    }

    void closingTheWindowQuitsOnlyWhenAsked()
    {
        QFETCH(bool, quit);
        HostWindow host(fakeProject());
        QVERIFY(host.create(QStringLiteral("Ravanik"), QPoint(10, 10), QSize(420, 800)));
        host.setQuitWhenClosed(quit);
        QSignalSpy shown(&host, &HostWindow::shown);
        QVERIFY(shown.wait(10000));
        // The close is queued so that it runs inside loop.exec(). With quit-on-close the host's
        // quit ends this loop with 0 before the one-second timer fires; otherwise only the timer
        // ends it, with 7.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, [&loop] { loop.exit(7); });
        QMetaObject::invokeMethod(host.window(), &QWindow::close, Qt::QueuedConnection);
        QCOMPARE(loop.exec(), quit ? 0 : 7);
    }
};

RAVANIK_TEST_MAIN(TestHost)
#include "test_host.moc"
