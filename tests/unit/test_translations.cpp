// Every translation key used by a screen or by C++ exists in all three tables,
// and the tables agree with one another: the same keys and placeholders, the
// right letters, no text left untranslated, the unit words of the documents.
#include "test_support.h"

#include "core/translator.h"
#include "export/export_texts.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Walks every .qml, .cpp, .h and .js file under the app source tree and collects the first string
// literal passed to qsTr( or trk(. For each key, only the first file it is seen in is appended to
// where, as "key (relative path)". Which file that is depends on the directory iteration order.
// Files that cannot be opened are skipped without failing the test. where must not be null.
QSet<QString> usedKeys(QStringList *where)
{
    QSet<QString> keys;
    // The capture accepts backslash escapes such as \" inside the literal, but the key is returned
    // exactly as written in the source, escapes and all.
    const QRegularExpression qml(QStringLiteral("qsTr\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    // The \b stops names that merely end in trk from matching. The optional group also catches
    // trk(QStringLiteral("key")).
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
                // The membership test comes before the insert so that each key gets exactly one
                // location entry in where.
                if (!keys.contains(key))
                    where->append(key + QStringLiteral(" (") + QDir(QStringLiteral(RAVANIK_SOURCE_DIR)).relativeFilePath(path) + QLatin1Char(')'));
                keys.insert(key);
            }
        }
    }
    return keys;
}

using Table = QHash<QString, QString>;

const QStringList kLanguages{QStringLiteral("fa"), QStringLiteral("ps"), QStringLiteral("en")};

// Words that two or all three languages write alike: the language names in their
// own script, the brand, and loanwords Persian and Pashto share.
const QSet<QString> kSharedWords{
    u"English"_qs, u"فارسی"_qs, u"پښتو"_qs, u"راوانیک"_qs, u"نسخه %1"_qs, u"مبلغ"_qs, u"دفتر"_qs,
    u"بانک"_qs, u"سازمان"_qs, u"طلبکار"_qs, u"آزاد"_qs, u"مربع"_qs, u"خوراک"_qs, u"کرایه"_qs,
    u"ترانسپورت"_qs, u"ساعت"_qs, u"معاش"_qs, u"دقیقه"_qs, u"چاپ"_qs, u"تعداد"_qs, u"رسید"_qs,
    u"واحد"_qs, u"بوتل"_qs, u"جعبه"_qs, u"کارتن"_qs, u"لیتر"_qs, u"متر"_qs, u"بسته"_qs, u"عدد"_qs,
    u"رول"_qs};

// Returns the %N tokens of a text, sorted, so their order in the sentence does not matter but
// their count does. For example, "%2 of %1" and "%1 and %2" both give [%1, %2], while "%1 %1"
// gives [%1, %1] and would not equal [%1].
QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%\\d+"));
    QStringList out;
    for (auto m = re.globalMatch(text); m.hasNext();)
        out << m.next().captured();
    out.sort();
    return out;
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
        // If the source directory were wrong the scan would find nothing, and every check below
        // would pass with nothing to check.
        QVERIFY2(used.size() > 5, "the source scan found almost no keys; is RAVANIK_SOURCE_DIR right?");
        const auto table = JsonTranslator::readTable(language);
        QStringList missing;
        for (const QString &w : where) {
            // The key is recovered as the text before the first space of the location entry built
            // by usedKeys.
            const QString key = w.section(QLatin1Char(' '), 0, 0);
            // A key counts as missing when it is absent or when its value is empty or only
            // whitespace.
            if (!table.contains(key) || table.value(key).trimmed().isEmpty())
                missing << w;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing in %1.json: ").arg(language) + missing.join(QStringLiteral(", "))));
    }

    // Both directions are compared, fa against ps and fa against en. Equal key sets with fa then
    // imply that ps and en agree too.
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

    void placeholdersAreKept()
    {
        const Table fa = JsonTranslator::readTable(QStringLiteral("fa"));
        QStringList wrong;
        for (const QString &code : {QStringLiteral("ps"), QStringLiteral("en")}) {
            const Table other = JsonTranslator::readTable(code);
            // Only fa's keys are walked. A key absent from the other table reads as an empty
            // string, so it is reported only if the fa text has placeholders; absent keys are
            // otherwise the job of tablesHaveTheSameKeys.
            for (auto it = fa.cbegin(); it != fa.cend(); ++it)
                if (placeholders(it.value()) != placeholders(other.value(it.key())))
                    wrong << code + QLatin1Char(':') + it.key();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // Persian writes ی and ک, never the Arabic ي and ك; Pashto has its own ي but
    // neither the Arabic ك nor the Persian گ (it writes ګ).
    void lettersOfTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("foreign");
        QTest::newRow("fa") << "fa" << u"\u064A\u0643"_qs;
        QTest::newRow("ps") << "ps" << u"\u0643\u06AF"_qs;
    }
    void lettersOfTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, foreign);
        const Table table = JsonTranslator::readTable(language);
        QStringList wrong;
        // Every value is searched for each foreign letter, so one key can be reported several
        // times, once per letter it contains.
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            for (const QChar c : foreign)
                if (it.value().contains(c))
                    wrong << it.key() + QStringLiteral(" (") + c + QLatin1Char(')');
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // A text the same in two languages was left untranslated, unless it is one of
    // the words both write alike.
    void noTextLeftUntranslated()
    {
        QHash<QString, Table> tables;
        for (const QString &code : kLanguages)
            tables.insert(code, JsonTranslator::readTable(code));
        QStringList same;
        const Table &fa = tables[QStringLiteral("fa")];
        // Keys come from fa only. For each key every pair of languages is compared: with three
        // languages that is fa/ps, fa/en and ps/en.
        for (auto it = fa.cbegin(); it != fa.cend(); ++it)
            for (int a = 0; a < kLanguages.size(); ++a)
                for (int b = a + 1; b < kLanguages.size(); ++b) {
                    const QString va = tables[kLanguages[a]].value(it.key());
                    // A key missing from both tables of a pair reads as two empty strings. They
                    // compare equal, and since the empty string is not a shared word, the key is
                    // reported.
                    if (va == tables[kLanguages[b]].value(it.key()) && !kSharedWords.contains(va))
                        same << QStringLiteral("%1 (%2 = %3: %4)").arg(it.key(), kLanguages[a], kLanguages[b], va);
                }
        QVERIFY2(same.isEmpty(), qPrintable(same.join(QStringLiteral(", "))));
    }

    // The screens name a unit as the product documents and the printed invoice do.
    void unitWordsAreTheDocuments()
    {
        QStringList differ;
        for (const QString &code : kLanguages) {
            const Table table = JsonTranslator::readTable(code);
            for (const QString &unit : exports::unitCodes()) {
                // Unit code u is looked up under the screen key unit_u. A missing key reads as an
                // empty string and is reported unless the document text is also empty.
                const QString key = QStringLiteral("unit_") + unit;
                const QString documents = exports::productUnitText(code, unit);
                if (table.value(key) != documents)
                    differ << QStringLiteral("%1 %2: %3 / %4").arg(code, key, table.value(key), documents);
            }
        }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral(", "))));
    }

    // A screen reader speaks the interface language: no name for it is a fixed
    // English text.
    void accessibleNamesAreTranslated()
    {
        // This flags Accessible.name or Accessible.description bound directly to a quoted literal
        // that contains at least one Latin letter. A binding to qsTr("…") does not match, because
        // a call rather than a quote follows the colon. A literal made only of digits or of
        // non-Latin text is allowed.
        const QRegularExpression fixed(QStringLiteral("Accessible\\.(?:name|description)\\s*:\\s*\"[^\"]*[A-Za-z][^\"]*\""));
        QStringList found;
        QDirIterator it(QStringLiteral(RAVANIK_SOURCE_DIR "/app/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // Unlike the key scan, here a file that cannot be read fails the test.
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (auto m = fixed.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
                found << QDir(QStringLiteral(RAVANIK_SOURCE_DIR)).relativeFilePath(path) + QStringLiteral(": ") + m.next().captured();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    void switchingLanguageRetranslatesAndTurnsDirection()
    {
        // The translator is a single shared instance, so this test leaves the interface language
        // set to ps for anything that runs after it.
        auto &t = Translator::instance();
        t.setLanguage(QStringLiteral("en"));
        QCOMPARE(trk("yes"), QStringLiteral("Yes"));
        // Setting the language also sets the application's layout direction: left to right for en,
        // right to left for fa and ps.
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
