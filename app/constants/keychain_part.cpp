// The protected store's keychain jobs, a part of their own: a start reads no entry
// before its first frame, so it does not load the keychain library for it.
#include "constants/keychain_part.h"

#include <qt6keychain/keychain.h>

void ravanik_keychain_job(keychain_part::Kind kind, const QString &service, const QString &key, const QString &value,
                          const keychain_part::Finished &finished)
{
    QKeychain::Job *job = nullptr;
    if (kind == keychain_part::Read) {
        job = new QKeychain::ReadPasswordJob(service);
    } else if (kind == keychain_part::Write) {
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
