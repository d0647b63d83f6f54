// Start-up time to the first frame: the application (signed-out start) against a
// minimal Qt Quick window with one text, several runs each; prints the ratio of medians.
// It also times the toolkit's floor for the same screen (the sign-in form from the
// Material style's controls alone), to show what the toolkit itself takes.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double runOnce(const QString &program, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains("first-frame")) {
        if (!p.waitForReadyRead(30000))
            break;
        out += p.readAllStandardOutput();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished(10000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return out.contains("first-frame") ? ms : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("RAVANIK_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    // No backend is needed for a signed-out start; point it at a closed loopback port.
    env.insert(QStringLiteral("RAVANIK_BACKEND_URL"), QStringLiteral("http://127.0.0.1:9/api"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString bin = QCoreApplication::applicationDirPath();
    const QString appProgram = QStringLiteral(RAVANIK_VARNOTEK_PATH);
    const QString refProgram = QDir(bin).filePath(QStringLiteral("bench_startup_reference"));
    const QString floorProgram = QDir(bin).filePath(QStringLiteral("bench_startup_floor"));

    // One warm-up each, so all read their libraries from the page cache.
    runOnce(appProgram, env);
    runOnce(refProgram, env);
    runOnce(floorProgram, env);
    std::vector<double> a, r, f;
    for (int i = 0; i < runs; ++i) {
        const double x = runOnce(appProgram, env);
        const double y = runOnce(refProgram, env);
        const double z = runOnce(floorProgram, env);
        if (x < 0 || y < 0 || z < 0) {
            std::fprintf(stderr, "bench_startup: a run did not reach its first frame\n");
            return 1;
        }
        a.push_back(x);
        r.push_back(y);
        f.push_back(z);
    }
    const double ma = median(a), mr = median(r), mf = median(f);
    std::printf("startup to first frame, median of %d runs: application %.1f ms, reference %.1f ms, "
                "toolkit floor %.1f ms\n", runs, ma, mr, mf);
    std::printf("toolkit floor / reference %.2f; application / toolkit floor %.2f\n", mf / mr, ma / mf);
    std::printf("ratio %.2f (goal: at most 1.5)\n", ma / mr);
    return 0;
}
