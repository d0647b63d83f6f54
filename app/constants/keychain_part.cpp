// The protected store's keychain jobs, a part of their own: a start reads no entry
// before its first frame, so it does not load the keychain library for it.
#include "base/lazy_part.h"

#include <QString>
#include <functional>
#include <qt6keychain/keychain.h>

// Starts a job on the calling thread: kind 0 reads, 1 writes `value`, 2 deletes.
// `finished` gets the keychain's error code and, for a read, the text.
RAVANIK_PART_ENTRY void ravanik_keychain_job(int kind, const QString &service, const QString &key,
                                             const QString &value,
                                             const std::function<void(int, const QString &)> &finished)
{
    QKeychain::Job *job = nullptr;
    if (kind == 0) {
        job = new QKeychain::ReadPasswordJob(service);
    } else if (kind == 1) {
        auto *w = new QKeychain::WritePasswordJob(service);
        w->setTextData(value);
        job = w;
    } else {
        job = new QKeychain::DeletePasswordJob(service);
    }
    job->setAutoDelete(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [finished](QKeychain::Job *j) {
        QString text;
        if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            text = r->textData();
        const int error = int(j->error());
        j->deleteLater();
        finished(error, text);
    });
    job->start();
}
