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
#include <QThread>
#include <QTimer>
#include <deque>
#include <qt6keychain/keychain.h>

namespace {

const QString kToken = QStringLiteral("token");
const QString kContactToken = QStringLiteral("contact_token");
// One entry per application identity, so parallel test runs never share a token.
QString service()
{
    return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName();
}

// What a protected-store job left: its error and, for a read, the text.
struct JobResult
{
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// The answer of one job, delivered on the main thread.
class JobReply : public QObject
{
    Q_OBJECT
public:
    JobResult result;
signals:
    void done();
};

// The thread every protected-store job runs on, for the whole run. The store's client
// (its library load and its encrypted session with the keyring) works there, beside
// the interface's start on the main thread.
QObject *keyringThreadContext()
{
    static QObject *context = [] {
        // Never destroyed: a post routine stops the thread while the application ends.
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("keyring"));
        auto *ctx = new QObject;
        ctx->moveToThread(thread);
        thread->start();
        qAddPostRoutine([] {
            QThread *t = keyringThreadContext()->thread();
            t->quit();
            t->wait();
        });
        return ctx;
    }();
    return context;
}

enum class JobKind { Read, Write, Delete };

// Runs one job on the keyring thread and waits for its answer here.
QCoro::Task<JobResult> runOnKeyringThread(JobKind kind, QString key, QString value)
{
    QPointer<JobReply> reply = new JobReply;
    QMetaObject::invokeMethod(keyringThreadContext(), [reply, kind, key, value, entry = service()] {
        QKeychain::Job *job = nullptr;
        if (kind == JobKind::Read) {
            job = new QKeychain::ReadPasswordJob(entry);
        } else if (kind == JobKind::Write) {
            auto *w = new QKeychain::WritePasswordJob(entry);
            w->setTextData(value);
            job = w;
        } else {
            job = new QKeychain::DeletePasswordJob(entry);
        }
        job->setAutoDelete(false);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [reply, job] {
            JobResult result{job->error(), {}};
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job); read && result.error == QKeychain::NoError)
                result.text = read->textData();
            job->deleteLater();
            QMetaObject::invokeMethod(reply, [reply, result] {
                if (!reply)
                    return;
                reply->result = result;
                emit reply->done();
            }, Qt::QueuedConnection);
        });
        job->start();
    }, Qt::QueuedConnection);
    co_await qCoro(reply.data(), &JobReply::done);
    const JobResult result = reply ? reply->result : JobResult{QKeychain::OtherError, {}};
    delete reply.data();
    co_return result;
}

// Whether the protected store answers; once it fails, every entry stays in memory.
bool &storeAvailable()
{
    static bool available = true;
    return available;
}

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
        if (!storeAvailable())
            return;
        m_queue.push_back(value);
        if (!m_running)
            run();
    }
    bool idle() const { return !m_running && m_queue.empty(); }

    // Starts the read of the stored token, once; load() waits for it.
    void beginLoad()
    {
        if (loaded || m_loading)
            return;
        m_loading = true;
        readStored();
    }

    QCoro::Task<void> load()
    {
        beginLoad();
        if (!loaded)
            co_await qCoro(this, &ProtectedToken::loadFinished);
    }

    void forget()
    {
        value.reset();
        loaded = false;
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
    void loadFinished();

private:
    QCoro::Task<void> readStored()
    {
        const JobResult r = co_await runOnKeyringThread(JobKind::Read, m_key, {});
        m_loading = false;
        loaded = true;
        if (r.error == QKeychain::NoError) {
            if (!value)
                value = r.text;
        } else if (r.error != QKeychain::EntryNotFound) {
            unavailable();
        }
        emit loadFinished();
    }

    QCoro::Task<void> run()
    {
        m_running = true;
        while (!m_queue.empty() && storeAvailable()) {
            const std::optional<QString> v = m_queue.front();
            m_queue.pop_front();
            const JobResult r = co_await runOnKeyringThread(v ? JobKind::Write : JobKind::Delete, m_key, v.value_or(QString()));
            if (r.error != QKeychain::NoError && r.error != QKeychain::EntryNotFound)
                unavailable();
        }
        m_running = false;
        emit drained();
    }

    QString m_key;
    std::deque<std::optional<QString>> m_queue;
    bool m_running = false;
    bool m_loading = false;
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
    QSettings s;
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<int> getIntData(const QString &key)
{
    Q_ASSERT(!ProtectedToken::of(key));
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
    if (ProtectedToken *entry = ProtectedToken::of(key)) {
        entry->set(value);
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
        ProtectedToken::contact().set(std::nullopt);
        return;
    }
    for (const QString &key : keys) {
        if (ProtectedToken *entry = ProtectedToken::of(key))
            entry->set(std::nullopt);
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

void prefetchProtected()
{
    ProtectedToken::instance().beginLoad();
}

QCoro::Task<void> loadProtected(QString key)
{
    ProtectedToken *entry = ProtectedToken::of(key);
    Q_ASSERT(entry);
    if (entry)
        co_await entry->load();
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
    ProtectedToken::instance().forget();
    ProtectedToken::contact().forget();
}

} // namespace constant

#include "constant.moc"
