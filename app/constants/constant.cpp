#include "constants/constant.h"

#include "base/log.h"
#include "base/private_files.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <deque>
#include <qt6keychain/keychain.h>

namespace {

const QString kToken = QStringLiteral("token");
// One entry per application identity, so parallel test runs never share a token.
QString service()
{
    return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
}

// The token's in-memory copy and the ordered queue of its protected-store writes.
class ProtectedToken : public QObject
{
    Q_OBJECT
public:
    static ProtectedToken &instance()
    {
        static ProtectedToken t;
        return t;
    }

    std::optional<QString> value;
    bool loaded = false;
    bool available = true;

    void set(std::optional<QString> v)
    {
        value = std::move(v);
        if (!available)
            return;
        m_queue.push_back(value);
        if (!m_running)
            run();
    }
    bool idle() const { return !m_running && m_queue.empty(); }

    QCoro::Task<void> load()
    {
        if (loaded)
            co_return;
        QKeychain::ReadPasswordJob job(service());
        job.setAutoDelete(false);
        job.setKey(kToken);
        job.start();
        co_await qCoro(&job, &QKeychain::Job::finished);
        loaded = true;
        if (job.error() == QKeychain::NoError) {
            if (!value)
                value = job.textData();
        } else if (job.error() != QKeychain::EntryNotFound) {
            unavailable();
        }
    }

    void unavailable()
    {
        if (!available)
            return;
        available = false;
        m_queue.clear();
        qCInfo(lcStore, "preferences: no protected store is reachable; the sign-in token is kept in memory for this run only");
    }

signals:
    void drained();

private:
    QCoro::Task<void> run()
    {
        m_running = true;
        while (!m_queue.empty() && available) {
            const std::optional<QString> v = m_queue.front();
            m_queue.pop_front();
            QKeychain::Job *job = nullptr;
            if (v) {
                auto *w = new QKeychain::WritePasswordJob(service());
                w->setTextData(*v);
                job = w;
            } else {
                job = new QKeychain::DeletePasswordJob(service());
            }
            job->setAutoDelete(false);
            job->setKey(kToken);
            job->start();
            co_await qCoro(job, &QKeychain::Job::finished);
            const auto err = job->error();
            job->deleteLater();
            if (err != QKeychain::NoError && err != QKeychain::EntryNotFound)
                unavailable();
        }
        m_running = false;
        emit drained();
    }

    std::deque<std::optional<QString>> m_queue;
    bool m_running = false;
};

std::optional<QString> &titleCache()
{
    static std::optional<QString> title;
    return title;
}

} // namespace

namespace constant {

std::optional<QString> getData(const QString &key)
{
    if (key == kToken)
        return ProtectedToken::instance().value;
    QSettings s;
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<int> getIntData(const QString &key)
{
    Q_ASSERT(key != kToken);
    QSettings s;
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        qFatal("preferences: key %s does not hold an integer", qPrintable(key));
    return n;
}

void restrictFiles()
{
    const QString file = QSettings().fileName();
    const QFileInfo info(file);
    if (info.dir().exists())
        private_files::makeFolder(info.absolutePath());
    private_files::restrictFile(file);
}

namespace {
// After a write: the first one in a run may have made the file.
void restrictAfterWrite()
{
    static bool done = false;
    if (!done) {
        restrictFiles();
        done = true;
    }
}
} // namespace

bool saveData(const QString &key, const QString &value)
{
    if (key == kToken) {
        ProtectedToken::instance().set(value);
        return true;
    }
    QSettings s;
    s.setValue(key, value);
    s.sync();
    restrictAfterWrite();
    return s.status() == QSettings::NoError;
}

void saveIntData(const QString &key, int value)
{
    QSettings s;
    s.setValue(key, value);
    s.sync();
    restrictAfterWrite();
}

void clearData(const QStringList &keys)
{
    QSettings s;
    if (keys.isEmpty()) {
        s.clear();
        s.sync();
        ProtectedToken::instance().set(std::nullopt);
        return;
    }
    for (const QString &key : keys) {
        if (key == kToken)
            ProtectedToken::instance().set(std::nullopt);
        else
            s.remove(key);
    }
    s.sync();
}

QString appTitle(const QString &lang)
{
    auto &title = titleCache();
    if (!title) {
        title = (lang == QLatin1String("fa") || lang == QLatin1String("ps")) ? QStringLiteral("راوا نیک")
                                                                             : QStringLiteral("Ravanik");
    }
    return *title;
}

QCoro::Task<void> loadProtected()
{
    co_await ProtectedToken::instance().load();
}

QCoro::Task<void> flushProtected()
{
    auto &t = ProtectedToken::instance();
    while (!t.idle())
        co_await qCoro(&t, &ProtectedToken::drained);
}

bool protectedStoreAvailable()
{
    return ProtectedToken::instance().available;
}

void resetForTests()
{
    titleCache().reset();
    auto &t = ProtectedToken::instance();
    t.value.reset();
    t.loaded = false;
}

} // namespace constant

#include "constant.moc"
