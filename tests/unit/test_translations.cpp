// Every translation key used by a screen or by C++ exists in all three tables,
// and the tables agree with one another.
#include "test_support.h"

#include "core/translator.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

QSet<QString> usedKeys(QStringList *where)
{
    QSet<QString> keys;
    const QRegularExpression qml(QStringLiteral("qsTr\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    const QRegularExpression cpp(QStringLiteral("\\btrk\\(\\s*(?:QStringLiteral\\(\\s*)?\"((?:[^\"\\\\]|\\\\.)*)\""));
    QDirIterator it(QStringLiteral(RAVANIK_SOURCE_DIR "/app"), {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.js")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression *re : {&qml, &cpp}) {
            auto m = re->globalMatch(text);
            while (m.hasNext()) {
                const QString key = m.next().captured(1);
                if (!keys.contains(key))
                    where->append(key + QStringLiteral(" (") + QDir(QStringLiteral(RAVANIK_SOURCE_DIR)).relativeFilePath(path) + QLatin1Char(')'));
                keys.insert(key);
            }
        }
    }
    return keys;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyUsedKeyIsInEveryTable_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &code : Translator::languages())
            QTest::newRow(qPrintable(code)) << code;
    }
    void everyUsedKeyIsInEveryTable()
    {
        QFETCH(QString, language);
        QStringList where;
        const QSet<QString> used = usedKeys(&where);
        QVERIFY2(used.size() > 5, "the source scan found almost no keys; is RAVANIK_SOURCE_DIR right?");
        const auto table = JsonTranslator::readTable(language);
        QStringList missing;
        for (const QString &w : where) {
            const QString key = w.section(QLatin1Char(' '), 0, 0);
            if (!table.contains(key) || table.value(key).trimmed().isEmpty())
                missing << w;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing in %1.json: ").arg(language) + missing.join(QStringLiteral(", "))));
    }

    void tablesHaveTheSameKeys()
    {
        const auto fa = JsonTranslator::readTable(QStringLiteral("fa"));
        for (const QString &code : {QStringLiteral("ps"), QStringLiteral("en")}) {
            const auto other = JsonTranslator::readTable(code);
            QStringList onlyFa, onlyOther;
            for (auto it = fa.cbegin(); it != fa.cend(); ++it)
                if (!other.contains(it.key()))
                    onlyFa << it.key();
            for (auto it = other.cbegin(); it != other.cend(); ++it)
                if (!fa.contains(it.key()))
                    onlyOther << it.key();
            QVERIFY2(onlyFa.isEmpty() && onlyOther.isEmpty(),
                     qPrintable(QStringLiteral("fa vs %1: only in fa: %2; only in %1: %3")
                                    .arg(code, onlyFa.join(QLatin1Char(',')), onlyOther.join(QLatin1Char(',')))));
        }
    }

    void switchingLanguageRetranslatesAndTurnsDirection()
    {
        auto &t = Translator::instance();
        t.setLanguage(QStringLiteral("en"));
        QCOMPARE(trk("yes"), QStringLiteral("Yes"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        t.setLanguage(QStringLiteral("fa"));
        QCOMPARE(trk("yes"), QStringLiteral("بله"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        t.setLanguage(QStringLiteral("ps"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        // An unknown key reads as itself rather than as nothing.
        QCOMPARE(trk("no_such_key_anywhere"), QStringLiteral("no_such_key_anywhere"));
    }
};

RAVANIK_TEST_MAIN(TestTranslations)
#include "test_translations.moc"
