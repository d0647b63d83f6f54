// The preferences facade, the local store and the cache box: round trips, clearing,
// and surviving damaged files.
#include "test_support.h"

#include "constants/constant.h"
#include "constants/preferences.h"
#include "constants/local_store.h"
#include "core/translator.h"
#include "constants/cache_service.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <thread>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// Writes one row straight into the box file, as an earlier version or a damaged
// disk may have left it. The box must be closed.
bool putRow(const QString &dir, const QByteArray &key, const QByteArray &value)
{
    // The insert needs the cache table to exist already, so callers open and close the box once
    // before calling this.
    sqlite3 *db = nullptr;
    const QByteArray path = QDir(dir).filePath(QStringLiteral("boxes.sqlite")).toUtf8();
    // ok is chained so that each sqlite step runs only if every earlier one succeeded.
    bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK;
    sqlite3_stmt *s = nullptr;
    ok = ok
        && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO cache (key, value) VALUES (?1, ?2)", -1, &s, nullptr)
            == SQLITE_OK;
    if (ok) {
        // Binding with an explicit length and SQLITE_TRANSIENT makes sqlite copy exactly these
        // bytes. They need no terminating NUL and may be invalid UTF-8, as in the "bad UTF-8" row.
        sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    // Finalize and close run on every path; both accept a null handle when an earlier step failed.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
}

} // namespace

// The cases use the process-wide preferences, local store, translator and cache box. Most cache
// cases open a box in their own temporary directory and close it before returning.
class TestStores : public QObject
{
    Q_OBJECT

private slots:
    // Waits for the protected values to load before any case reads or writes preferences.
    void initTestCase()
    {
        QCoro::waitFor(constant::loadProtected());
    }

    // A saved string and a saved int read back as written. A key that was never written reads as
    // nullopt, both through getIntData and through getData.
    void preferencesRoundTrip()
    {
        QVERIFY(constant::saveData(QStringLiteral("id"), QStringLiteral("12")));
        constant::saveIntData(QStringLiteral("book_id"), 3);
        QCOMPARE(constant::getData(QStringLiteral("id")), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(constant::getIntData(QStringLiteral("book_id")), std::optional<int>(3));
        QCOMPARE(constant::getIntData(QStringLiteral("currency_id")), std::nullopt);
        QCOMPARE(constant::getData(QStringLiteral("missing")), std::nullopt);
    }

    // Written through the one shared object, a preference is in the file at once, and
    // a reader on another thread (its own object) sees it. A run
    // that renames itself reads and writes its own file from then on.
    void sharedPreferencesReachTheFileAtOnce()
    {
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر دوم"));
        constant::saveIntData(QStringLiteral("currency_id"), 7);
        // preferences::with runs the callback on the shared QSettings object and returns its
        // result; here it is used to learn the file path.
        const QString file = preferences::with([](QSettings &s) { return s.fileName(); });
        QFile onDisk(file);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        // The file itself is read without any sync call, which proves the save reached the disk at
        // once.
        QVERIFY(onDisk.readAll().contains("currency_id=7"));

        QString fromThread;
        int idFromThread = 0;
        // The reader thread builds its own QSettings, so it can only see the value through the
        // file.
        std::thread reader([&] {
            QSettings s;
            fromThread = s.value(QStringLiteral("book")).toString();
            idFromThread = s.value(QStringLiteral("currency_id")).toInt();
        });
        reader.join();
        QCOMPARE(fromThread, QStringLiteral("دفتر دوم"));
        QCOMPARE(idFromThread, 7);

        const QString name = QCoreApplication::applicationName();
        // Changing the application name changes which file QSettings uses. A read under the new
        // name finds nothing, and a save lands in a different file.
        QCoreApplication::setApplicationName(name + QStringLiteral("Renamed"));
        QCOMPARE(constant::getData(QStringLiteral("book")), std::nullopt);
        constant::saveData(QStringLiteral("book"), QStringLiteral("other"));
        QVERIFY(preferences::with([](QSettings &s) { return s.fileName(); }) != file);
        // After the old name is restored, the original value is visible again. Both keys are
        // cleared so later cases do not start with them.
        QCoreApplication::setApplicationName(name);
        QCOMPARE(constant::getData(QStringLiteral("book")), std::optional<QString>(QStringLiteral("دفتر دوم")));
        constant::clearData({QStringLiteral("book"), QStringLiteral("currency_id")});
    }

    // After flushProtected the token reads back through getData. The QSettings file must have no
    // token key and must not contain its value. The file is read only if it exists. Clearing the
    // token and flushing again leaves it unset.
    void tokenNeverReachesThePlainPreferencesFile()
    {
        QVERIFY(constant::saveData(QStringLiteral("token"), QStringLiteral("secret-token-value")));
        QCoro::waitFor(constant::flushProtected());
        QCOMPARE(constant::getData(QStringLiteral("token")), std::optional<QString>(QStringLiteral("secret-token-value")));
        QSettings s;
        s.sync();
        QVERIFY(!s.contains(QStringLiteral("token")));
        QFile f(s.fileName());
        if (f.open(QIODevice::ReadOnly))
            QVERIFY(!f.readAll().contains("secret-token-value"));
        constant::clearData({QStringLiteral("token")});
        QCoro::waitFor(constant::flushProtected());
        QCOMPARE(constant::getData(QStringLiteral("token")), std::nullopt);
    }

    // A start reads the saved token back while the user may already sign out (the
    // keyring can be slow, or ask for its password): the cleared token stays cleared.
    void tokenClearedWhileItIsReadStaysCleared()
    {
        constant::saveData(QStringLiteral("token"), QStringLiteral("old-session"));
        QCoro::waitFor(constant::flushProtected());
        // The race below only exists with a real protected store, so the case is skipped without
        // one.
        if (!constant::protectedStoreAvailable())
            QSKIP("this case needs the protected store");
        // resetForTests drops what is held in memory, so the token must be read again. The clear
        // is issued after that read has started and before it is awaited. The read's result must
        // not bring the old token back.
        constant::resetForTests();
        constant::prefetchProtected(QStringLiteral("token"));
        constant::clearData({QStringLiteral("token")});
        QCoro::waitFor(constant::loadProtected(QStringLiteral("token")));
        QCOMPARE(constant::getData(QStringLiteral("token")), std::nullopt);
        QCoro::waitFor(constant::flushProtected());
        // A second reset and load read straight from the protected store. This shows that the
        // clear reached the store and not only memory.
        constant::resetForTests();
        QCoro::waitFor(constant::loadProtected(QStringLiteral("token")));
        QCOMPARE(constant::getData(QStringLiteral("token")), std::nullopt);
    }

    // Clearing a key that was never stored raises no error. Keys that are not listed stay
    // untouched.
    void clearDataRemovesListedKeysOnly()
    {
        constant::saveData(QStringLiteral("email"), QStringLiteral("a@b.c"));
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر"));
        constant::clearData({QStringLiteral("email"), QStringLiteral("not_stored")});
        QCOMPARE(constant::getData(QStringLiteral("email")), std::nullopt);
        QCOMPARE(constant::getData(QStringLiteral("book")), std::optional<QString>(QStringLiteral("دفتر")));
    }

    // An empty key list clears every key, including the protected token. The flush comes before
    // the checks so the token's removal has been written.
    void clearDataWithNoKeysRemovesEverything()
    {
        constant::saveData(QStringLiteral("language"), QStringLiteral("en"));
        constant::saveData(QStringLiteral("token"), QStringLiteral("t"));
        constant::saveIntData(QStringLiteral("book_id"), 4);
        constant::clearData({});
        QCoro::waitFor(constant::flushProtected());
        QCOMPARE(constant::getData(QStringLiteral("language")), std::nullopt);
        QCOMPARE(constant::getData(QStringLiteral("token")), std::nullopt);
        QCOMPARE(constant::getIntData(QStringLiteral("book_id")), std::nullopt);
    }

    // After a reset, the first call fixes the title from the language at that moment. The English
    // title therefore stays after switching to Persian. Only after another reset does the Persian
    // language give its own title.
    void appTitleIsFixedAtFirstUse()
    {
        constant::resetForTests();
        Translator::instance().setLanguage(QStringLiteral("en"));
        QCOMPARE(constant::appTitle(Translator::instance().code()), QStringLiteral("Ravanik"));
        Translator::instance().setLanguage(QStringLiteral("fa"));
        QCOMPARE(constant::appTitle(Translator::instance().code()), QStringLiteral("Ravanik"));
        constant::resetForTests();
        QCOMPARE(constant::appTitle(Translator::instance().code()), QStringLiteral("راوا نیک"));
    }

    // restore falls back to "fa" when no language is saved and when the saved code is not
    // supported, as with "de". Every code except "en" must turn on right-to-left layout.
    void languageRestoreDefaultsToPersian_data()
    {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariant() << "fa";
        QTest::newRow("english") << QVariant(QStringLiteral("en")) << "en";
        QTest::newRow("pashto") << QVariant(QStringLiteral("ps")) << "ps";
        QTest::newRow("unknown") << QVariant(QStringLiteral("de")) << "fa";
    }
    void languageRestoreDefaultsToPersian()
    {
        QFETCH(QVariant, saved);
        QFETCH(QString, expected);
        QSettings s;
        // An invalid variant stands for "nothing saved", so the key is removed. sync makes the
        // change visible before restore reads it.
        if (saved.isValid())
            s.setValue(QStringLiteral("language"), saved);
        else
            s.remove(QStringLiteral("language"));
        s.sync();
        Translator::instance().restore();
        QCOMPARE(Translator::instance().code(), expected);
        QCOMPARE(Translator::instance().rtl(), expected != QLatin1String("en"));
    }

    // Reopening the same directory forces the values to be read back from the file. A missing bool
    // reads as false. After erase and reopen, the stored user is gone.
    void localStoreRoundTripAndErase()
    {
        QTemporaryDir dir;
        auto &store = LocalStore::instance();
        store.open(dir.path());
        QVERIFY(!store.readBool(QStringLiteral("isLogin")));
        QVERIFY(store.write(QStringLiteral("isLogin"), true));
        QVERIFY(store.write(QStringLiteral("user"), QStringLiteral("احمد")));
        store.open(dir.path());
        QVERIFY(store.readBool(QStringLiteral("isLogin")));
        QCOMPARE(store.readString(QStringLiteral("user")), QStringLiteral("احمد"));
        QVERIFY(store.erase());
        store.open(dir.path());
        QVERIFY(!store.contains(QStringLiteral("user")));
    }

    // The stores are readable by their owner only, also when an earlier run left
    // their files and folders open to every account of the computer.
    void storesAreOwnerOnly_data()
    {
        QTest::addColumn<bool>("madeEarlier");
        QTest::newRow("new files") << false;
        QTest::newRow("files made open earlier") << true;
    }

    // For the madeEarlier rows, both files and the folder are first created readable by group and
    // others. After the stores open and write, the folder must keep only owner read, write and
    // execute, and every file in it only owner read and write.
    void storesAreOwnerOnly()
    {
        QFETCH(bool, madeEarlier);
        QTemporaryDir root;
        const QString dir = root.filePath(QStringLiteral("data"));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
        if (madeEarlier) {
            QVERIFY(QDir().mkpath(dir));
            for (const char *name : {"local_store.json", "boxes.sqlite"}) {
                QFile f(QDir(dir).filePath(QLatin1String(name)));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.close();
                QVERIFY(f.setPermissions(open));
            }
            QVERIFY(QFile::setPermissions(dir, open | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                   | QFileDevice::ExeOther));
        }
        LocalStore::instance().open(dir);
        QVERIFY(LocalStore::instance().write(QStringLiteral("user"), QStringLiteral("x")));
        QVERIFY(CacheService::open(dir));
        CacheService::save(QStringLiteral("k"), QJsonObject{{"a", 1}});

        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto ownerDir = owner | QFileDevice::ExeOwner;
        // The mask covers all nine read, write and execute bits. Comparing the masked value with
        // the owner bits alone fails if any group or other bit is set.
        const auto mask = ownerDir | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(dir) & mask, ownerDir);
        for (const QString &name : QDir(dir).entryList(QDir::Files))
            QVERIFY2((QFile::permissions(QDir(dir).filePath(name)) & mask) == owner, qPrintable(name));
        // The WAL file sqlite writes beside the box must exist, so the permission loop above has
        // covered it too.
        QVERIFY(QDir(dir).entryList(QDir::Files).contains(QStringLiteral("boxes.sqlite-wal")));
        CacheService::close();

        // The preferences file and its folder too.
        constant::saveData(QStringLiteral("id"), QStringLiteral("7"));
        const QFileInfo prefs(QSettings().fileName());
        QCOMPARE(QFile::permissions(prefs.absolutePath()) & mask, ownerDir);
        QCOMPARE(QFile::permissions(prefs.absoluteFilePath()) & mask, owner);
    }

    // The damaged contents are truncated JSON, an array instead of an object, binary bytes and an
    // empty file. The binary row passes its length of 12 explicitly, so the leading NUL does not
    // cut it short.
    void localStoreSurvivesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("half written") << QByteArray("{\"isLogin\": tr");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe garbage", 12);
        QTest::newRow("empty") << QByteArray();
    }
    // Each damaged file must read as an empty store. A write must then succeed and survive a
    // reopen.
    void localStoreSurvivesDamagedFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("local_store.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        auto &store = LocalStore::instance();
        store.open(dir.path());
        QVERIFY(!store.readBool(QStringLiteral("isLogin")));
        // And it is usable again at once.
        QVERIFY(store.write(QStringLiteral("isContactLogin"), true));
        store.open(dir.path());
        QVERIFY(store.readBool(QStringLiteral("isContactLogin")));
    }

    void cacheRoundTripsEveryKindOfValue_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonArray{1, "دو"}}});
        QTest::newRow("array") << QJsonValue(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}});
        QTest::newRow("text") << QJsonValue(QStringLiteral("متن"));
        QTest::newRow("number") << QJsonValue(2.5);
        QTest::newRow("bool") << QJsonValue(false);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    }
    // Every JSON kind, including null, round-trips through save and get in a fresh box. has is
    // false before the save and after the remove. Removing a key that never existed raises no
    // error.
    void cacheRoundTripsEveryKindOfValue()
    {
        QFETCH(QJsonValue, value);
        QTemporaryDir dir;
        QVERIFY(CacheService::open(dir.path()));
        QVERIFY(!CacheService::has(QStringLiteral("k")));
        CacheService::save(QStringLiteral("k"), value);
        QVERIFY(CacheService::has(QStringLiteral("k")));
        QCOMPARE(CacheService::get(QStringLiteral("k")), std::optional<QJsonValue>(value));
        CacheService::remove(QStringLiteral("k"));
        CacheService::remove(QStringLiteral("never-there"));
        QVERIFY(!CacheService::has(QStringLiteral("k")));
        CacheService::close();
    }

    // A key containing a quote, a semicolon and SQL text is stored and read like any other key,
    // and the table survives. Keys that differ only in their first segment stay separate.
    void cacheKeysAreTakenLiterally()
    {
        QTemporaryDir dir;
        QVERIFY(CacheService::open(dir.path()));
        const QString evil = QStringLiteral("7:3:x'); DROP TABLE cache; --");
        CacheService::save(evil, QJsonValue(1));
        CacheService::save(QStringLiteral("7:3:contacts"), QJsonValue(2));
        CacheService::save(QStringLiteral("8:3:contacts"), QJsonValue(3));
        QCOMPARE(CacheService::get(evil)->toInt(), 1);
        QCOMPARE(CacheService::get(QStringLiteral("7:3:contacts"))->toInt(), 2);
        QCOMPARE(CacheService::get(QStringLiteral("8:3:contacts"))->toInt(), 3);
        CacheService::close();
    }

    // A 4096-byte file of 'x' sits where the database belongs. Opening must still succeed, the box
    // must read as empty, and save and get must then work.
    void cacheSurvivesADamagedFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("boxes.sqlite")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY(CacheService::open(dir.path()));
        QVERIFY(!CacheService::has(QStringLiteral("k")));
        CacheService::save(QStringLiteral("k"), QJsonValue(5));
        QCOMPARE(CacheService::get(QStringLiteral("k"))->toInt(), 5);
        CacheService::close();
    }

    // Serialised answers as fetchWithCache hands them over, read back after the box
    // was closed and opened again.
    void cacheKeepsSavedAnswerBytes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("object with Persian text")
            << QStringLiteral("{\"success\":true,\"data\":[{\"id\":1,\"description\":\"پرداخت قسط ماهانه، شماره ۱۲\"}]}")
                   .toUtf8();
        QTest::addRow("pretty-printed object") << QByteArray("{\n  \"data\": \"x\"\n}\n");
        QTest::addRow("array") << QStringLiteral("[{\"name\":\"مریم\"},{\"name\":\"Zahra\"}]").toUtf8();
        QTest::addRow("text") << QStringLiteral("\"متن\"").toUtf8();
        QTest::addRow("number") << QByteArray("2.5");
        QTest::addRow("null") << QByteArray("null");
    }
    // Wrapping the text in brackets lets one parse handle bare scalars such as 2.5 and null, taken
    // back out as element 0. isUndefined catches a row that failed to parse. The box is closed and
    // reopened between saveRaw and get, so the value is read back from the file. Comparing values
    // rather than bytes ignores the whitespace of the pretty-printed row.
    void cacheKeepsSavedAnswerBytes()
    {
        QFETCH(QByteArray, json);
        const QJsonValue expected = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        QVERIFY(!expected.isUndefined());
        QTemporaryDir dir;
        QVERIFY(CacheService::open(dir.path()));
        CacheService::saveRaw(QStringLiteral("k"), json);
        CacheService::close();
        QVERIFY(CacheService::open(dir.path()));
        QCOMPARE(CacheService::get(QStringLiteral("k")), std::optional<QJsonValue>(expected));
        CacheService::close();
    }

    // Rows as earlier versions stored every value, inside a one-element array.
    void cacheReadsRowsOfTheEarlierForm()
    {
        // Opening and closing the box creates the file and its cache table, which putRow needs.
        QTemporaryDir dir;
        QVERIFY(CacheService::open(dir.path()));
        CacheService::close();
        QVERIFY(putRow(dir.path(), "7:3:contacts", QStringLiteral("[{\"data\":\"کهنه\"}]").toUtf8()));
        QVERIFY(putRow(dir.path(), "7:3:count", "[5]"));
        QVERIFY(CacheService::open(dir.path()));
        QCOMPARE(CacheService::get(QStringLiteral("7:3:contacts")),
                 std::optional<QJsonValue>(QJsonObject{{"data", QStringLiteral("کهنه")}}));
        // The one-element array rows unwrap to their single element: the object for contacts and 5
        // for count.
        QCOMPARE(CacheService::get(QStringLiteral("7:3:count")), std::optional<QJsonValue>(5));
        CacheService::close();
    }

    // A row that no longer decodes reads as no cached copy and is replaced by the next save.
    void cacheDamagedRowReadsAsNone_data()
    {
        // These rows are broken in different ways: cut off, invalid UTF-8, HTML, empty, and a
        // two-element array. The last shows that only a one-element array is read as the earlier
        // form.
        QTest::addColumn<QByteArray>("stored");
        QTest::addRow("cut-off object") << QStringLiteral("{\"data\":\"کهن").toUtf8();
        QTest::addRow("cut-off array") << QByteArray("[{\"data\":1}");
        QTest::addRow("bad UTF-8") << QByteArray("{\"data\":\"\xC3\x28\"}");
        QTest::addRow("html") << QByteArray("<html></html>");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("array of two") << QByteArray("[1,2]");
    }
    // Each broken row must read as nullopt, not throw. A save over it must then replace it, and
    // the new value must read back.
    void cacheDamagedRowReadsAsNone()
    {
        QFETCH(QByteArray, stored);
        QTemporaryDir dir;
        QVERIFY(CacheService::open(dir.path()));
        CacheService::close();
        QVERIFY(putRow(dir.path(), "k", stored));
        QVERIFY(CacheService::open(dir.path()));
        QCOMPARE(CacheService::get(QStringLiteral("k")), std::nullopt);
        CacheService::save(QStringLiteral("k"), QJsonObject{{"data", QStringLiteral("تازه")}});
        QCOMPARE(CacheService::get(QStringLiteral("k")),
                 std::optional<QJsonValue>(QJsonObject{{"data", QStringLiteral("تازه")}}));
        CacheService::close();
    }

    // With no box open, save throws runtime_error while get returns nullopt.
    void cacheSaveWithoutABoxFails()
    {
        CacheService::close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CacheService::save(QStringLiteral("k"), QJsonValue(1)));
        QCOMPARE(CacheService::get(QStringLiteral("k")), std::nullopt);
    }
};

RAVANIK_TEST_MAIN(TestStores)
#include "test_stores.moc"
