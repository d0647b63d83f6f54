// The preferences facade, the local store and the cache box: round trips, clearing,
// and surviving damaged files.
#include "test_support.h"

#include "constants/constant.h"
#include "constants/local_store.h"
#include "core/translator.h"
#include "services/cache_service.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

class TestStores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoro::waitFor(constant::loadProtected());
    }

    void preferencesRoundTrip()
    {
        QVERIFY(constant::saveData(QStringLiteral("id"), QStringLiteral("12")));
        constant::saveIntData(QStringLiteral("book_id"), 3);
        QCOMPARE(constant::getData(QStringLiteral("id")), std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(constant::getIntData(QStringLiteral("book_id")), std::optional<int>(3));
        QCOMPARE(constant::getIntData(QStringLiteral("currency_id")), std::nullopt);
        QCOMPARE(constant::getData(QStringLiteral("missing")), std::nullopt);
    }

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

    void clearDataRemovesListedKeysOnly()
    {
        constant::saveData(QStringLiteral("email"), QStringLiteral("a@b.c"));
        constant::saveData(QStringLiteral("book"), QStringLiteral("دفتر"));
        constant::clearData({QStringLiteral("email"), QStringLiteral("not_stored")});
        QCOMPARE(constant::getData(QStringLiteral("email")), std::nullopt);
        QCOMPARE(constant::getData(QStringLiteral("book")), std::optional<QString>(QStringLiteral("دفتر")));
    }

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

    void appTitleIsFixedAtFirstUse()
    {
        constant::resetForTests();
        Translator::instance().setLanguage(QStringLiteral("en"));
        QCOMPARE(constant::appTitle(), QStringLiteral("Ravanik"));
        Translator::instance().setLanguage(QStringLiteral("fa"));
        QCOMPARE(constant::appTitle(), QStringLiteral("Ravanik"));
        constant::resetForTests();
        QCOMPARE(constant::appTitle(), QStringLiteral("راوا نیک"));
    }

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
        if (saved.isValid())
            s.setValue(QStringLiteral("language"), saved);
        else
            s.remove(QStringLiteral("language"));
        s.sync();
        Translator::instance().restore();
        QCOMPARE(Translator::instance().code(), expected);
        QCOMPARE(Translator::instance().rtl(), expected != QLatin1String("en"));
    }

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

    void localStoreSurvivesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("half written") << QByteArray("{\"isLogin\": tr");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe garbage", 12);
        QTest::newRow("empty") << QByteArray();
    }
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

    void cacheSaveWithoutABoxFails()
    {
        CacheService::close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CacheService::save(QStringLiteral("k"), QJsonValue(1)));
        QCOMPARE(CacheService::get(QStringLiteral("k")), std::nullopt);
    }
};

RAVANIK_TEST_MAIN(TestStores)
#include "test_stores.moc"
