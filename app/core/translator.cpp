/*
 * Translates text by key from per-language JSON tables stored in the app's resources.
 * JsonTranslator is installed once into the application, so every QCoreApplication::translate
 * lookup, trk included, reads its current table. Translator keeps the chosen code in the
 * preferences, reloads the table, sets the layout direction and retranslates the QML engine on
 * each apply.
 */
#include "core/translator.h"

#include "constants/preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QSettings>

QString trk(const char *key)
{
    return QCoreApplication::translate("ravanik", key);
}

QString trk(const QString &key)
{
    // The key is passed on as UTF-8, matching how translate turns the source text back into a
    // QString.
    return trk(key.toUtf8().constData());
}

QHash<QString, QString> JsonTranslator::readTable(const QString &code)
{
    QHash<QString, QString> table;
    QFile f(QStringLiteral(":/Ravanik/assets/translations/%1.json").arg(code));
    // A missing file or unreadable JSON gives an empty table, and values that are not strings
    // become empty strings.
    if (!f.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject obj = QJsonDocument::fromJson(f.readAll()).object();
    table.reserve(obj.size());
    for (auto it = obj.begin(); it != obj.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

bool JsonTranslator::loadLanguage(const QString &code)
{
    m_table = readTable(code);
    return !m_table.isEmpty();
}

QString JsonTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    // The context is ignored. A key missing from the table gives an empty string, which Qt treats
    // as no translation, so the key itself is shown.
    return m_table.value(QString::fromUtf8(sourceText));
}

Translator &Translator::instance()
{
    static Translator t;
    return t;
}

Translator *Translator::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Translator::restore()
{
    QString code = preferences::value(QStringLiteral("language")).toString();
    // An unknown or missing saved code falls back to the first listed language.
    if (!languages().contains(code))
        code = languages().first();
    apply(code);
}

void Translator::setLanguage(const QString &code)
{
    if (!languages().contains(code))
        return;
    preferences::with([&](QSettings &s) {
        s.setValue(QStringLiteral("language"), code);
        s.sync();
    });
    apply(code);
}

void Translator::apply(const QString &code)
{
    const bool changed = code != m_code;
    m_code = code;
    // The table is reloaded even for the same code, while the translator is installed only on the
    // first call.
    m_translator.loadLanguage(code);
    if (!m_installed) {
        QCoreApplication::installTranslator(&m_translator);
        m_installed = true;
    }
    // The layout direction is set only for a GUI application, so apply also runs under a plain
    // QCoreApplication.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(layoutDirection());
    if (m_engine)
        m_engine->retranslate();
    // Listeners hear only a real change of language; applying the same code still reloads and
    // retranslates.
    if (changed)
        emit languageChanged();
}
