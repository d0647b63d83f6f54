// A POST on a contact with 50,000 transactions against one on an empty contact (the
// ratio), then 20 clients writing at once for 20 s: no error, no lost write, and the
// 99th percentile of their answer times. --smoke: a short run with a smaller history.
#include "bench_common.h"
#include "standin_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// These are the full-run defaults. --smoke lowers history, rounds, clients and seconds but keeps
// five shared contacts.
struct Run {
    int history = 50000;
    int rounds = 300;
    int clients = 20;
    int seconds = 20;
    int contacts = 5;  // the clients share these
};

// Holds a reference to the backend, so a Session must not outlive it. The account supplies the
// user id, book id and token that every request uses.
struct Session {
    StandinProcess &backend;
    StandinProcess::Account account;

    QString url(const QString &path) const { return backend.baseUrl() + path; }
    QString uid() const { return QString::number(account.userId); }

    // Returns the new contact's id, or 0 when the POST failed; callers treat 0 as failure.
    qint64 addContact(StandinClient &client, const QString &name)
    {
        const StandinReply r = client.post(url("/user/" + uid() + "/" + QString::number(account.bookId) + "/contacts"),
                                           {{"name", name}, {"phone", ""}, {"note", ""}, {"type", "customer"},
                                            {"username", ""}},
                                           account.token);
        return r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }

    // The new transaction's id, 0 when the write failed.
    qint64 addTransaction(StandinClient &client, qint64 contact, bool credit, const QString &amount)
    {
        const StandinReply r = client.post(url("/user/transactions/" + uid()),
                                           {{"contact_id", QString::number(contact)}, {"transaction_no", ""},
                                            {"type", credit ? "credit" : "debit"}, {"amount", amount},
                                            {"transaction_date", ""}, {"description", "bench"}, {"receipt", ""}},
                                           account.token);
        // Only a 200 status together with a successful reply yields an id; anything else gives 0.
        return r.status == 200 && r.success() ? r.data().toObject().value("id").toInteger() : 0;
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - 1);
    return v[at];
}

// One POST on each contact per round, alternating, each removed again untimed so the
// histories stay as they are.
bool compareHistories(Session &s, StandinClient &client, const Run &run)
{
    // Two fresh contacts: one receives the history and the other stays empty, so history length is
    // the only difference between them.
    const qint64 full = s.addContact(client, "history");
    const qint64 empty = s.addContact(client, "empty");
    if (!full || !empty)
        return false;
    QElapsedTimer seed;
    seed.start();
    // Bulk seeding goes through a test route with no token; main starts the backend with
    // --test-hooks for it.
    const StandinReply bulk = client.post(s.backend.siteRoot() + "/__test/bulk-transactions",
                                          {{"contact_id", QString::number(full)},
                                           {"count", QString::number(run.history)}});
    if (!bulk.success()) {
        std::fprintf(stderr, "seeding failed: %d %s\n", bulk.status, bulk.body.constData());
        return false;
    }
    std::printf("seeded %d transactions in %.1f s\n", run.history, seed.elapsed() / 1000.0);

    bench::Samples onFull, onEmpty;
    bool ok = true;
    // Only the POST is timed. The DELETE afterwards, untimed, keeps each contact's row count
    // fixed. ok turns false at the first failed write or delete, which stops the loop.
    auto once = [&](bench::Samples &samples, qint64 contact, int round) {
        qint64 id = 0;
        samples.time([&] { id = s.addTransaction(client, contact, round % 2 == 0, "12.5"); });
        ok = ok && id != 0
             && client.del(s.url("/user/transactions/" + QString::number(id)), {}, s.account.token).success();
    };
    // The first 20 rounds are warm-up: their samples go into a Samples rebuilt each round and then
    // dropped. Credit and debit alternate by round, and empty goes before full each round.
    for (int round = 0; round < run.rounds + 20 && ok; ++round) {
        bench::Samples warm;
        once(round < 20 ? warm : onEmpty, empty, round);
        once(round < 20 ? warm : onFull, full, round);
    }
    if (!ok) {
        std::fprintf(stderr, "a timed write failed\n");
        return false;
    }
    std::printf("POST on an empty contact: median %.3f ms\n", onEmpty.median());
    std::printf("POST on a contact with %d transactions: median %.3f ms\n", run.history, onFull.median());
    // Above 1 means a long history slows a write; e.g. 2.4 ms against 2.0 ms prints 1.20.
    std::printf("ratio %.2f full / empty\n", onFull.median() / onEmpty.median());
    return true;
}

// Each thread owns one tally, indexed by client, so the threads share no counters. main reads the
// tallies only after waiting for every thread.
struct ClientTally {
    int writes = 0;
    int errors = 0;
    std::vector<double> ms;
    QList<double> creditsPerContact, debitsPerContact;
    QList<int> rowsPerContact;
};

// Every client writes for the run's time; afterwards each shared contact's rows and sums
// must be exactly what the clients were told was saved.
bool writeAtOnce(Session &s, StandinClient &client, const Run &run)
{
    QList<qint64> contacts;
    for (int i = 0; i < run.contacts; ++i)
        contacts << s.addContact(client, "shared " + QString::number(i));
    if (contacts.contains(0))
        return false;

    // Sized before any thread starts, so the references the threads take into it stay valid.
    std::vector<ClientTally> tallies(size_t(run.clients));
    QList<QThread *> threads;
    for (int c = 0; c < run.clients; ++c) {
        // The lambda captures by reference: tallies, contacts, s and run must outlive the threads,
        // which are waited on below.
        threads << QThread::create([&, c] {
            ClientTally &t = tallies[size_t(c)];
            t.creditsPerContact.fill(0, run.contacts);
            t.debitsPerContact.fill(0, run.contacts);
            t.rowsPerContact.fill(0, run.contacts);
            // Each thread has its own StandinClient; the shared client is used only by the calling
            // thread.
            StandinClient own;
            // Client c writes c + 1.25 every time, e.g. client 2 writes "3.25", so the expected
            // sums are exact multiples of it.
            const QString amount = QString::number(c + 1) + ".25";
            QElapsedTimer total;
            total.start();
            for (int i = 0; total.elapsed() < run.seconds * 1000; ++i) {
                // Contacts rotate with each write, starting at a per-client offset; every fourth
                // write (i % 4 == 3) is a debit.
                const int k = (c + i) % run.contacts;
                const bool credit = i % 4 != 3;
                QElapsedTimer one;
                one.start();
                const qint64 id = s.addTransaction(own, contacts[k], credit, amount);
                // Every attempt is timed, including failed ones, so errors also count toward the
                // percentiles.
                t.ms.push_back(one.nsecsElapsed() / 1e6);
                if (!id) {
                    ++t.errors;
                    continue;
                }
                ++t.writes;
                ++t.rowsPerContact[k];
                (credit ? t.creditsPerContact[k] : t.debitsPerContact[k]) += c + 1.25;
            }
        });
    }
    for (auto *t : threads)
        t->start();
    bool finished = true;
    // Each wait has its own deadline of the run's time plus 60 s, so the total wait over all
    // threads can be longer.
    for (auto *t : threads)
        finished = t->wait(QDeadlineTimer(run.seconds * 1000 + 60000)) && finished;
    qDeleteAll(threads);
    if (!finished) {
        std::fprintf(stderr, "a client did not finish\n");
        return false;
    }

    int writes = 0, errors = 0, lost = 0, unequal = 0;
    std::vector<double> all;
    for (const auto &t : tallies) {
        writes += t.writes;
        errors += t.errors;
        all.insert(all.end(), t.ms.begin(), t.ms.end());
    }
    // For each contact, what the clients counted as saved is compared with both the listed
    // transactions and the contact's stored totals, within 1e-6.
    for (int k = 0; k < run.contacts; ++k) {
        int rows = 0;
        double in = 0, out = 0;
        for (const auto &t : tallies) {
            rows += t.rowsPerContact[k];
            in += t.creditsPerContact[k];
            out += t.debitsPerContact[k];
        }
        const QString id = QString::number(contacts[k]);
        const QJsonArray list = client.get(s.url("/user/contact/transactions/" + id), s.account.token).data().toArray();
        double listedIn = 0, listedOut = 0;
        for (const auto &v : list) {
            const QJsonObject o = v.toObject();
            (o.value("type").toString() == "credit" ? listedIn : listedOut) += o.value("amount").toDouble();
        }
        const QJsonObject contact = client.get(s.url("/user/contact/" + id), s.account.token).data().toObject();
        const bool same = list.size() == rows && std::abs(listedIn - in) < 1e-6 && std::abs(listedOut - out) < 1e-6
                          && std::abs(contact.value("total_in").toDouble() - in) < 1e-6
                          && std::abs(contact.value("total_out").toDouble() - out) < 1e-6;
        if (!same) {
            std::fprintf(stderr, "contact %d: %lld rows listed, %d written; in %.2f / %.2f, out %.2f / %.2f\n", k,
                         static_cast<long long>(list.size()), rows, listedIn, in, listedOut, out);
            // lost counts only missing rows; extra rows or differing sums show up only in unequal.
            lost += std::max(0, rows - int(list.size()));
            ++unequal;
        }
    }
    std::printf("%d clients for %d s: %d writes (%.0f a second), %d errors, %d lost, %d contacts off\n",
                run.clients, run.seconds, writes, writes / double(run.seconds), errors, lost, unequal);
    std::printf("answer times of the %d clients: median %.2f ms, 99th percentile %.2f ms\n", run.clients,
                percentile(all, 0.5), percentile(all, 0.99));
    // The run passes only with no failed write, every contact matching, and at least one write.
    return errors == 0 && unequal == 0 && writes > 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Run run;
    // Only an exact "--smoke" as the first argument is accepted; any other argument prints usage
    // and exits with 2.
    if (argc > 1 && std::strcmp(argv[1], "--smoke") == 0) {
        run.history = 5000;
        run.rounds = 40;
        run.clients = 4;
        run.seconds = 2;
    } else if (argc > 1) {
        std::fprintf(stderr, "usage: bench_standin_writes [--smoke]\n");
        return 2;
    }

    StandinProcess backend;
    if (!backend.start({"--test-hooks"})) {
        std::fprintf(stderr, "the stand-in backend did not start\n");
        return 1;
    }
    // One account serves both phases, and its token signs every request.
    Session session{backend, backend.createAccount("writes@example.test")};
    if (!session.account.ok()) {
        std::fprintf(stderr, "no account\n");
        return 1;
    }
    StandinClient &client = backend.client();
    if (!compareHistories(session, client, run) || !writeAtOnce(session, client, run))
        return 1;
    return 0;
}
