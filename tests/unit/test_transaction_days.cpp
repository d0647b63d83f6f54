// Day groups of a transaction list and the day-ordered model the list page shows.
// Runs with TZ=Asia/Kabul (UTC+4:30, no daylight saving), so stamps with a zone
// land on a known local day.
#include "test_support.h"

#include "core/transaction_format.h"
#include "models/transaction_day_model.h"

#include <QSignalSpy>

namespace {

// Makes one credit per date, in input order, with ids from 1 up and amount 100 times the id, so
// the third date becomes id 3 with amount 300 and every row can be told apart by its id.
QList<Transaction> withDates(const QStringList &dates)
{
    QList<Transaction> out;
    for (int i = 0; i < dates.size(); ++i) {
        Transaction t;
        t.id = i + 1;
        t.contactId = 1;
        t.type = QStringLiteral("credit");
        t.amount = 100 * (i + 1);
        t.transactionDate = dates.at(i);
        out.append(t);
    }
    return out;
}

// "day:1,3|day:2": each group's day and the ids of its transactions.
QString describe(const QList<TransactionDayGroup> &groups)
{
    QStringList parts;
    for (const TransactionDayGroup &g : groups) {
        QStringList ids;
        for (const Transaction &t : g.transactions)
            ids << QString::number(t.idOrZero());
        // A group of blank dates has an empty day, so its entry starts with a bare colon, as in
        // ":1,3".
        parts << g.day + u':' + ids.join(u',');
    }
    return parts.join(u'|');
}

} // namespace

class TestTransactionDays : public QObject
{
    Q_OBJECT

private slots:
    // Groups keep the order in which each day first appears, not calendar order, and a later
    // transaction on a day already seen joins that earlier group.
    void groupsByLocalDay_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("groups");
        QTest::newRow("dates only, a day coming back joins its group")
            << QStringList{"2025-01-05", "2025-01-06", "2025-01-05"} << "2025-01-05:1,3|2025-01-06:2";
        QTest::newRow("times after a blank")
            << QStringList{"2025-01-05 09:10", "2025-01-05 23:59:59", "2025-01-06 00:00"}
            << "2025-01-05:1,2|2025-01-06:3";
        QTest::newRow("a T time without a zone is already local")
            << QStringList{"2025-01-05T09:10:00", "2025-01-05 10:00", "2025-01-05T23:59"} << "2025-01-05:1,2,3";
        // 14:30:12 in UTC plus 4:30 is 19:00:12 local, which is the same local day as the 18:00
        // entry.
        QTest::newRow("a stamp in UTC joins the local day of the same moment")
            << QStringList{"2025-01-05T14:30:12.000000Z", "2025-01-05 18:00"} << "2025-01-05:1,2";
        // 19:29 UTC is 23:59 local, one minute short of the next day, so it stays in the group
        // with the 23:00 entry.
        QTest::newRow("just before local midnight")
            << QStringList{"2025-01-05T19:29:00Z", "2025-01-05 23:00"} << "2025-01-05:1,2";
        // 19:30 UTC is exactly 00:00 local, so it moves to the following day together with the
        // 00:10 entry, while the 23:00 entry stays behind.
        QTest::newRow("at local midnight the UTC date is the day before")
            << QStringList{"2025-01-05 23:00", "2025-01-05T19:30:00Z", "2025-01-06 00:10"}
            << "2025-01-05:1|2025-01-06:2,3";
        // 23:00 at +03:30 is 19:30 UTC, which is 00:00 local on the next day. 00:59 at +05:30 is
        // 19:29 UTC on the day before, which is 23:59 local. So the later day comes first because
        // its transaction was listed first.
        QTest::newRow("an offset of another zone")
            << QStringList{"2025-01-05T23:00:00+03:30", "2025-01-06T00:59:00+05:30"} << "2025-01-06:1|2025-01-05:2";
        // Whitespace-only text counts as blank, so ids 1 and 3 share the empty key.
        QTest::newRow("blank dates form one group of their own")
            << QStringList{"", "2025-01-05", "   "} << ":1,3|2025-01-05:2";
        // Text that cannot be read as a date is used verbatim as its own key, so both entries with
        // the same text share one group.
        QTest::newRow("an unreadable date is its own key")
            << QStringList{"soon", "2025-01-05", "soon"} << "soon:1,3|2025-01-05:2";
    }
    void groupsByLocalDay()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, groups);
        QCOMPARE(describe(TransactionDayModel::groupByDay(withDates(dates))), groups);
    }

    // A card under a day's header shows the time on the same local clock.
    void cardTimeOfAStamp_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        // 14:30:12 UTC is 19:00:12 local; the seconds are dropped and the hour is given on a
        // 12-hour clock.
        QTest::newRow("UTC stamp") << "2025-01-05T14:30:12.000000Z" << "7:00 PM";
        QTest::newRow("UTC stamp at local midnight") << "2025-01-05T19:30:00Z" << "12:00 AM";
        QTest::newRow("T time without a zone") << "2025-01-05T09:10" << "9:10 AM";
        QTest::newRow("time after a blank") << "2025-01-05 14:30:12" << "2:30 PM";
        // A date without a time gives an empty string, so the card shows no time.
        QTest::newRow("date only") << "2025-01-05" << "";
    }
    void cardTimeOfAStamp()
    {
        QFETCH(QString, date);
        QFETCH(QString, shown);
        QCOMPARE(TransactionFormat::formatTime(date, true, u"en"_qs), shown);
    }

    // The model lists the rows group by group, each with its day, so one section
    // stands for one day.
    void modelOrdersRowsByGroup()
    {
        // Id 3's 19:45 UTC is 00:15 local on the next day, so it joins id 2. Within a group the
        // source order is kept, which gives rows 1, 4, 2, 3.
        TransactionListModel source;
        source.setRecords(withDates({"2025-01-05 10:00", "2025-01-06 09:00", "2025-01-05T19:45:00Z",
                                     "2025-01-05 08:00"}));
        TransactionDayModel days;
        days.setSource(&source);
        // The day model is read with the source's role numbers, looked up by name, so it must pass
        // the source's roles through and add a role named day.
        const int idRole = source.roleNames().key("id");
        const int dayRole = days.roleNames().key("day");
        QStringList rows;
        for (int r = 0; r < days.rowCount(); ++r) {
            const QModelIndex i = days.index(r);
            rows << days.data(i, dayRole).toString() + u'#' + days.data(i, idRole).toString();
        }
        QCOMPARE(rows, (QStringList{"2025-01-05#1", "2025-01-05#4", "2025-01-06#2", "2025-01-06#3"}));
        QCOMPARE(days.groupCount(), 2);
        // RecordRole must keep the name record in the day model, so views that bind to record keep
        // working through it.
        QCOMPARE(days.roleNames().value(TransactionListModel::RecordRole), QByteArray("record"));
    }

    // The same transactions coming back update the rows in place (a view keeps its
    // place); another list resets the model.
    void sameListComesBackInPlace()
    {
        // The day model is set up first and the spies are attached afterwards, so they count only
        // the signals caused by the later setRecords and clear calls.
        TransactionListModel source;
        const QList<Transaction> list = withDates({"2025-01-05", "2025-01-06", "2025-01-05"});
        source.setRecords(list);
        TransactionDayModel days;
        days.setSource(&source);
        QSignalSpy resets(&days, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&days, &QAbstractItemModel::dataChanged);

        QList<Transaction> edited = list;
        edited[1].amount = 999;
        // The ids are the same in the same order and only an amount differs, which must give one
        // dataChanged and no reset.
        source.setRecords(edited);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        // Id 2 is the second transaction, but its day group comes after the group holding ids 1
        // and 3, so it sits in day-model row 2.
        QCOMPARE(days.data(days.index(2), source.roleNames().key("amount")).toDouble(), 999.0);

        // Dropping id 1 changes which transactions are listed, so the model resets, leaving ids 2
        // and 3. Clearing resets it once more.
        source.setRecords(list.mid(1));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(days.count(), 2);
        source.clear();
        QCOMPARE(resets.size(), 2);
        QCOMPARE(days.count(), 0);
    }
};

RAVANIK_TEST_MAIN(TestTransactionDays)
#include "test_transaction_days.moc"
