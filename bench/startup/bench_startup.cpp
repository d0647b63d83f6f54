// Start-up to the first frame, several rounds of runs, the starts of a round compared:
// - signed out: the application's sign-in screen against the toolkit floor (the same
//   sign-in form from the Material style's controls alone);
// - signed in, with a saved session and a saved book: the application's main screen
//   against a floor of its own (the same main screen from the style alone).
// A bare Qt Quick window with one text is timed as well, to show what the style costs.
// The resident memory at the first frame is read for the application and each floor.
// The signed-in start runs against the stand-in backend, with the token in a keyring of
// its own on a private session bus; every process started here ends with the bench.
#include "constants/constant.h"
#include "constants/local_store.h"
#include "main/app_main.h"
#include "standin_process.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

struct Run
{
    double ms = 0;
    double residentMb = 0;
};

std::optional<Run> runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                           int waitMs = 30000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return std::nullopt;
    QByteArray out;
    while (!out.contains("first-frame")) {
        if (!p.waitForReadyRead(waitMs))
            break;
        out += p.readAllStandardOutput();
    }
    Run run;
    run.ms = t.nsecsElapsed() / 1e6;
    // Each program reads its resident memory at its first frame and prints it with the
    // line ("(resident N kB)"); 0 when a line has none.
    const qsizetype at = out.indexOf("(resident ");
    run.residentMb = at >= 0 ? out.mid(at + 10).split(' ').value(0).toDouble() / 1024.0 : 0;
    p.waitForFinished(waitMs);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    if (!out.contains("first-frame"))
        return std::nullopt;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A home folder of its own for each start.
QProcessEnvironment homeIn(QProcessEnvironment env, const QString &home)
{
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    return env;
}

void stopProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished();
    }
}

// A session bus and an unlocked keyring of their own, for the saved session's token.
class PrivateKeyring
{
public:
    ~PrivateKeyring()
    {
        // This process holds a connection to that bus (it wrote the saved session), and
        // the bus library ends a process whose session bus goes away with SIGTERM.
        std::signal(SIGTERM, SIG_IGN);
        stopProcess(m_keyring);
        stopProcess(m_bus);
    }

    bool start(const QProcessEnvironment &env)
    {
        m_bus.setProcessEnvironment(env);
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000))
            return false;
        QByteArray line;
        while (!line.contains('\n') && m_bus.waitForReadyRead(5000))
            line += m_bus.readAllStandardOutput();
        m_address = QString::fromUtf8(line.trimmed());
        if (m_address.isEmpty())
            return false;
        QProcessEnvironment keyringEnv = env;
        keyringEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_keyring.setProcessEnvironment(keyringEnv);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return false;
        // The keyring's password on its input; written out before the input closes.
        m_keyring.write("test");
        m_keyring.waitForBytesWritten(5000);
        m_keyring.closeWriteChannel();
        // Ready once the secrets service owns its name on the bus.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("bench-keyring"));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
            if (owned.isValid() && owned.value())
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    QString address() const { return m_address; }

private:
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};

// The session a sign-in leaves behind: flag, user id, token in the keyring, and the
// current book.
bool saveSession(const StandinProcess::Account &account)
{
    app_main::setIdentity();
    LocalStore::instance().open();
    if (!LocalStore::instance().write(QStringLiteral("isLogin"), true))
        return false;
    constant::saveData(QStringLiteral("id"), QString::number(account.userId));
    constant::saveIntData(QStringLiteral("book_id"), int(account.bookId));
    constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر فروشگاه"));
    constant::saveData(QStringLiteral("token"), account.token);
    QCoro::waitFor(constant::flushProtected());
    return constant::protectedStoreAvailable();
}

// A signed-in start that lost its token signs out and says so in the local store.
bool stillSignedIn(const QString &localStorePath)
{
    QFile f(localStorePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("isLogin")).toBool();
}

// The instructions of one whole run (start, first frame, the normal shutdown) as
// callgrind counts them; repeatable where wall time is not. 0 when it failed.
double instructions(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                    const QString &outFile)
{
    QStringList wrapped{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + outFile, program};
    wrapped += args;
    if (!runOnce(QStringLiteral("valgrind"), wrapped, env, 300000))
        return 0;
    QFile f(outFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    }
    return 0;
}

struct Series
{
    std::vector<double> ms, mb;
    void add(const Run &r)
    {
        ms.push_back(r.ms);
        mb.push_back(r.residentMb);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir homes;
    const QString outHome = homes.filePath(QStringLiteral("signed-out"));
    const QString inHome = homes.filePath(QStringLiteral("signed-in"));
    for (const QString &home : {outHome, inHome})
        QDir().mkpath(home);
    // This process writes the signed-in start's saved session, so it uses that home.
    const QProcessEnvironment inEnvOwn = homeIn(QProcessEnvironment::systemEnvironment(), inHome);
    for (const char *key : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(key, inEnvOwn.value(QString::fromLatin1(key)).toUtf8());
    QCoreApplication app(argc, argv);
    // "--instructions": each start once under callgrind, compared by instruction count.
    const bool countInstructions = app.arguments().contains(QStringLiteral("--instructions"));
    // "--keep DIR": the callgrind profiles are left in DIR.
    QString keep;
    int runs = 7;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (!args[i].startsWith(QLatin1String("--")))
            runs = std::max(1, args[i].toInt());
    }

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("RAVANIK_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    if (!base.contains(QStringLiteral("QT_QPA_PLATFORM")))
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // Signed out no backend is needed; point it at a closed loopback port.
    QProcessEnvironment outEnv = homeIn(base, outHome);
    outEnv.insert(QStringLiteral("RAVANIK_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9/api"));

    StandinProcess backend;
    if (!backend.start()) {
        std::fprintf(stderr, "bench_startup: the stand-in backend did not start\n");
        return 1;
    }
    const StandinProcess::Account account = backend.createAccount(QStringLiteral("bench@example.test"));
    if (!account.ok()) {
        std::fprintf(stderr, "bench_startup: no account on the stand-in\n");
        return 1;
    }
    QProcessEnvironment inEnv = homeIn(base, inHome);
    PrivateKeyring keyring;
    if (!keyring.start(inEnv)) {
        std::fprintf(stderr, "bench_startup: no keyring (dbus-daemon and gnome-keyring-daemon are needed)\n");
        return 1;
    }
    inEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.address());
    inEnv.insert(QStringLiteral("RAVANIK_BACKEND_URL"), backend.baseUrl());
    qputenv("DBUS_SESSION_BUS_ADDRESS", keyring.address().toUtf8());
    if (!saveSession(account)) {
        std::fprintf(stderr, "bench_startup: the saved session's token could not be stored\n");
        return 1;
    }
    const QString localStore = LocalStore::instance().path();

    const QString bin = QCoreApplication::applicationDirPath();
    const QString appProgram = QStringLiteral(RAVANIK_VARNOTEK_PATH);
    const QString refProgram = QDir(bin).filePath(QStringLiteral("bench_startup_reference"));
    const QString floorProgram = QDir(bin).filePath(QStringLiteral("bench_startup_floor"));
    const QStringList mainScreen{QStringLiteral("main")};

    struct Start
    {
        QString program;
        QStringList args;
        QProcessEnvironment env;
        Series series;
    };
    std::vector<Start> starts{{appProgram, {}, outEnv, {}},     {floorProgram, {}, outEnv, {}},
                              {appProgram, {}, inEnv, {}},      {floorProgram, mainScreen, inEnv, {}},
                              {refProgram, {}, outEnv, {}}};
    enum { AppOut, FloorOut, AppIn, FloorIn, Reference };

    if (countInstructions) {
        // One plain start each first, so the signed-in start's answers are cached.
        for (const Start &s : starts) {
            if (!runOnce(s.program, s.args, s.env)) {
                std::fprintf(stderr, "bench_startup: a run did not reach its first frame\n");
                return 1;
            }
        }
        const QStringList names{QStringLiteral("app-signed-out"), QStringLiteral("floor-signed-out"),
                                QStringLiteral("app-signed-in"), QStringLiteral("floor-signed-in"),
                                QStringLiteral("bare-window")};
        if (!keep.isEmpty())
            QDir().mkpath(keep);
        const QDir profiles(keep.isEmpty() ? homes.path() : keep);
        std::vector<double> counted;
        for (size_t s = 0; s < starts.size(); ++s) {
            counted.push_back(instructions(starts[s].program, starts[s].args, starts[s].env,
                                           profiles.absoluteFilePath(names[s] + QStringLiteral(".callgrind"))));
            if (counted.back() <= 0) {
                std::fprintf(stderr, "bench_startup: a run under callgrind failed (is valgrind installed?)\n");
                return 1;
            }
        }
        if (!stillSignedIn(localStore)) {
            std::fprintf(stderr, "bench_startup: the signed-in start lost its session\n");
            return 1;
        }
        std::printf("instructions of a whole run (start, first frame, shutdown), millions:\n");
        std::printf("  signed out: application %.1f, floor %.1f\n", counted[AppOut] / 1e6, counted[FloorOut] / 1e6);
        std::printf("  signed in:  application %.1f, floor %.1f\n", counted[AppIn] / 1e6, counted[FloorIn] / 1e6);
        std::printf("  bare window %.1f\n", counted[Reference] / 1e6);
        std::printf("ratio %.2f signed-out instructions application / floor\n", counted[AppOut] / counted[FloorOut]);
        std::printf("ratio %.2f signed-in instructions application / floor\n", counted[AppIn] / counted[FloorIn]);
        return 0;
    }

    // One warm-up each (libraries into the page cache; the signed-in start's first
    // answers into its cache box), then the runs interleaved.
    for (int i = -1; i < runs; ++i) {
        for (size_t s = 0; s < starts.size(); ++s) {
            const std::optional<Run> r = runOnce(starts[s].program, starts[s].args, starts[s].env);
            if (!r) {
                std::fprintf(stderr, "bench_startup: a run did not reach its first frame\n");
                return 1;
            }
            if (s == AppIn && !stillSignedIn(localStore)) {
                std::fprintf(stderr, "bench_startup: the signed-in start lost its session\n");
                return 1;
            }
            if (i >= 0)
                starts[s].series.add(*r);
        }
    }

    auto ms = [&](int s) { return median(starts[s].series.ms); };
    auto mb = [&](int s) { return median(starts[s].series.mb); };
    // Each round's application start against the floor start beside it, then the
    // median of those ratios: a machine that is busier in some rounds than in others
    // weighs on both sides of a ratio alike.
    auto paired = [&](int app, int floor, bool memory) {
        const Series &a = starts[app].series;
        const Series &f = starts[floor].series;
        std::vector<double> ratios;
        for (size_t i = 0; i < a.ms.size() && i < f.ms.size(); ++i) {
            const double den = memory ? f.mb[i] : f.ms[i];
            if (den > 0)
                ratios.push_back((memory ? a.mb[i] : a.ms[i]) / den);
        }
        return median(ratios);
    };
    std::printf("startup to first frame, median of %d runs:\n", runs);
    std::printf("  signed out: application %.1f ms, floor %.1f ms\n", ms(AppOut), ms(FloorOut));
    std::printf("  signed in:  application %.1f ms, floor %.1f ms\n", ms(AppIn), ms(FloorIn));
    std::printf("  bare window %.1f ms; floors / bare window: sign-in %.2f, main %.2f\n", ms(Reference),
                ms(FloorOut) / ms(Reference), ms(FloorIn) / ms(Reference));
    std::printf("resident memory at first frame, median:\n");
    std::printf("  signed out: application %.1f MB, floor %.1f MB\n", mb(AppOut), mb(FloorOut));
    std::printf("  signed in:  application %.1f MB, floor %.1f MB\n", mb(AppIn), mb(FloorIn));
    std::printf("  bare window %.1f MB\n", mb(Reference));
    std::printf("goals: time at most 1.1, memory at most 1.15 (each ratio the median of the rounds' own)\n");
    std::printf("ratio %.2f signed-out application / floor\n", paired(AppOut, FloorOut, false));
    std::printf("ratio %.2f signed-in application / floor\n", paired(AppIn, FloorIn, false));
    std::printf("ratio %.2f signed-out memory application / floor\n", paired(AppOut, FloorOut, true));
    std::printf("ratio %.2f signed-in memory application / floor\n", paired(AppIn, FloorIn, true));
    return 0;
}
