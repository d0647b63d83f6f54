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

    QCoro::Task<void> load()
    {
        if (loaded)
            co_return;
        QKeychain::ReadPasswordJob job(service());
        job.setAutoDelete(false);
        job.setKey(m_key);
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
            QKeychain::Job *job = nullptr;
            if (v) {
                auto *w = new QKeychain::WritePasswordJob(service());
                w->setTextData(*v);
                job = w;
            } else {
                job = new QKeychain::DeletePasswordJob(service());
            }
            job->setAutoDelete(false);
            job->setKey(m_key);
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

    QString m_key;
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
    for (ProtectedToken *t : {&ProtectedToken::instance(), &ProtectedToken::contact()}) {
        t->value.reset();
        t->loaded = false;
    }
}

} // namespace constant

#include "constant.moc"
