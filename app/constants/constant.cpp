#include "constants/constant.h"

#include "base/log.h"
#include "base/private_files.h"
#include "constants/keychain_part.h"
#include "constants/preferences.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QDeadlineTimer>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
// For the keychain's error codes only; its jobs run in their part.
#include <qt6keychain/keychain.h>

namespace {

const QString kToken = QStringLiteral("token");
const QString kContactToken = QStringLiteral("contact_token");
// One entry per application identity, so parallel test runs never share a token.
QString service()
{
    return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
}

// Whether the protected store answers; once it fails, every entry stays in memory.
bool &storeAvailable()
{
    static bool available = true;
    return available;
}

// The protected store's jobs all run on one thread of their own, so the keychain
// library's job queue lives there as well: a read at start (bus round trips and a key
// exchange) takes tens of milliseconds, and the start goes on meanwhile. The answer of
// each job comes back to the main thread.
struct JobAnswer
{
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

class JobDone : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    JobAnswer answer;
signals:
    void finished();
};

// Deleted on the main thread whichever side lets go of it last.
std::shared_ptr<JobDone> newJobDone()
{
    return std::shared_ptr<JobDone>(new JobDone, [](JobDone *d) { d->deleteLater(); });
}

class KeychainThread
{
public:
    // Made at the first job and never destroyed: a thread object destroyed while its
    // thread still runs would abort the process.
    static KeychainThread &instance()
    {
        static KeychainThread *t = new KeychainThread;
        return *t;
    }

    // Starts a job there; `done` (a main-thread object) gets the answer.
    void start(keychain_part::Kind kind, const QString &key, const QString &value, const std::shared_ptr<JobDone> &done)
    {
        const QString svc = service();
        ++m_running;
        QMetaObject::invokeMethod(m_context, [this, kind, key, value, svc, done] {
            const auto finished = [this, done](int error, const QString &text) {
                const JobAnswer a{QKeychain::Error(error), text};
                if (QCoreApplication *app = QCoreApplication::instance()) {
                    QMetaObject::invokeMethod(app, [done, a] {
                        done->answer = a;
                        done->done = true;
                        emit done->finished();
                    }, Qt::QueuedConnection);
                }
                --m_running;
            };
            // The keychain library comes with its part, at the first job.
            static const auto startJob =
                lazy_part::entry<decltype(&ravanik_keychain_job)>(keychain_part::kLibrary, keychain_part::kEntry);
            if (!startJob) {
                finished(QKeychain::OtherError, {});
                return;
            }
            startJob(kind, svc, key, value, finished);
        }, Qt::QueuedConnection);
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("protected store"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        // Ended with the application: the jobs under way get a bounded time to finish,
        // then the thread's loop is quit.
        qAddPostRoutine([] {
            KeychainThread &t = instance();
            const QDeadlineTimer deadline(2000);
            while (t.m_running > 0 && !deadline.hasExpired())
                QThread::msleep(2);
            t.m_thread.quit();
            t.m_thread.wait(QDeadlineTimer(1000));
        });
    }

    QThread m_thread;
    QObject *m_context = nullptr;
    std::atomic<int> m_running{0};
};

// One protected entry (the owner's token, the contact's session): its in-memory
// copy and the ordered queue of its protected-store writes.
class ProtectedToken : public QObject
{
    Q_OBJECT
public:
    static ProtectedToken &instance()
    {
        static ProtectedToken t(kToken);
        return t;
    }
    static ProtectedToken &contact()
    {
        static ProtectedToken t(kContactToken);
        return t;
    }
    // The entry that keeps `key`, or null for a key of the preferences file.
    static ProtectedToken *of(const QString &key)
    {
        if (key == kToken)
            return &instance();
        if (key == kContactToken)
            return &contact();
        return nullptr;
    }

    explicit ProtectedToken(QString key) : m_key(std::move(key)) {}

    std::optional<QString> value;
    bool loaded = false;

    void set(std::optional<QString> v)
    {
        value = std::move(v);
        // A read under way brings back what was stored before this.
        if (m_read)
            m_setDuringRead = true;
        if (!storeAvailable())
            return;
        m_queue.push_back(value);
        if (!m_running)
            run();
    }
    bool idle() const { return !m_running && m_queue.empty(); }

    // Starts the read without waiting for it; load() then waits for the same read.
    void prefetch()
    {
        if (loaded || m_read)
            return;
        m_read = newJobDone();
        m_setDuringRead = false;
        KeychainThread::instance().start(keychain_part::Read, m_key, {}, m_read);
    }

    QCoro::Task<void> load()
    {
        if (loaded)
            co_return;
        prefetch();
        const std::shared_ptr<JobDone> read = m_read;
        if (!read->done)
            co_await qCoro(read.get(), &JobDone::finished);
        if (loaded)
            co_return;
        loaded = true;
        m_read.reset();
        if (read->answer.error == QKeychain::NoError) {
            // A value saved or cleared meanwhile (a sign-in, a sign-out) wins.
            if (!value && !m_setDuringRead)
                value = read->answer.text;
        } else if (read->answer.error != QKeychain::EntryNotFound) {
            unavailable();
        }
    }
    void forget()
    {
        value.reset();
        loaded = false;
        m_read.reset();
        m_setDuringRead = false;
    }

    void unavailable()
    {
        if (!storeAvailable())
            return;
        storeAvailable() = false;
        instance().m_queue.clear();
        contact().m_queue.clear();
        qCInfo(lcStore, "preferences: no protected store is reachable; the sign-in token is kept in memory for this run only");
    }

signals:
    void drained();

private:
    QCoro::Task<void> run()
    {
        m_running = true;
        while (!m_queue.empty() && storeAvailable()) {
            const std::optional<QString> v = m_queue.front();
            m_queue.pop_front();
            auto done = newJobDone();
            KeychainThread::instance().start(v ? keychain_part::Write : keychain_part::Delete, m_key,
                                             v.value_or(QString()), done);
            if (!done->done)
                co_await qCoro(done.get(), &JobDone::finished);
            const auto err = done->answer.error;
            if (err != QKeychain::NoError && err != QKeychain::EntryNotFound)
                unavailable();
        }
        m_running = false;
        emit drained();
    }

    QString m_key;
    std::shared_ptr<JobDone> m_read;
    bool m_setDuringRead = false;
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
    if (ProtectedToken *entry = ProtectedToken::of(key))
        return entry->value;
    const QVariant v = preferences::value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<int> getIntData(const QString &key)
{
    Q_ASSERT(!ProtectedToken::of(key));
    const QVariant v = preferences::value(key);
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
    const QString file = preferences::with([](QSettings &s) { return s.fileName(); });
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
    if (ProtectedToken *entry = ProtectedToken::of(key)) {
        entry->set(value);
        return true;
    }
    const bool ok = preferences::with([&](QSettings &s) {
        s.setValue(key, value);
        s.sync();
        return s.status() == QSettings::NoError;
    });
    restrictAfterWrite();
    return ok;
}

void saveIntData(const QString &key, int value)
{
    preferences::with([&](QSettings &s) {
        s.setValue(key, value);
        s.sync();
    });
    restrictAfterWrite();
}

void clearData(const QStringList &keys)
{
    if (keys.isEmpty()) {
        preferences::with([](QSettings &s) {
            s.clear();
            s.sync();
        });
        ProtectedToken::instance().set(std::nullopt);
        ProtectedToken::contact().set(std::nullopt);
        return;
    }
    preferences::with([&](QSettings &s) {
        for (const QString &key : keys) {
            if (ProtectedToken *entry = ProtectedToken::of(key))
                entry->set(std::nullopt);
            else
                s.remove(key);
        }
        s.sync();
    });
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

QCoro::Task<void> loadProtected(QString key)
{
    ProtectedToken *entry = ProtectedToken::of(key);
    Q_ASSERT(entry);
    if (entry)
        co_await entry->load();
}

void prefetchProtected(const QString &key)
{
    if (ProtectedToken *entry = ProtectedToken::of(key))
        entry->prefetch();
}

QCoro::Task<void> flushProtected()
{
    for (ProtectedToken *t : {&ProtectedToken::instance(), &ProtectedToken::contact()}) {
        while (!t->idle())
            co_await qCoro(t, &ProtectedToken::drained);
    }
}

bool protectedStoreAvailable()
{
    return storeAvailable();
}

void resetForTests()
{
    titleCache().reset();
    for (ProtectedToken *t : {&ProtectedToken::instance(), &ProtectedToken::contact()})
        t->forget();
}

} // namespace constant

#include "constant.moc"
