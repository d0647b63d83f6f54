#pragma once

#include "app_export.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTranslator>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The text of a translation key in the selected language (the key itself when the
// table has none). Screens use qsTr() with the key, which reaches the same table.
APP_EXPORT QString trk(const char *key);
APP_EXPORT QString trk(const QString &key);

// Loads app/assets/translations/<lang>.json and answers every translate() call from it.
class APP_EXPORT JsonTranslator : public QTranslator
{
    Q_OBJECT
public:
    bool loadLanguage(const QString &code);
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return m_table.isEmpty(); }
    QString lookup(const QString &key) const { return m_table.value(key); }
    bool contains(const QString &key) const { return m_table.contains(key); }
    QStringList keys() const { return m_table.keys(); }

    static QHash<QString, QString> readTable(const QString &code);

private:
    QHash<QString, QString> m_table;
};

// The interface language: "fa" (default), "ps" or "en"; switching it retranslates
// every screen at once and turns the layout direction.
class APP_EXPORT Translator : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Language)
    QML_SINGLETON
    /// Selected language code.
    Q_PROPERTY(QString code READ code NOTIFY languageChanged)
    /// True for the right-to-left languages (fa, ps).
    Q_PROPERTY(bool rtl READ rtl NOTIFY languageChanged)
    /// Qt.RightToLeft or Qt.LeftToRight.
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY languageChanged)
    /// Languages in their declared order.
    Q_PROPERTY(QStringList languages READ languages CONSTANT)

public:
    static Translator &instance();
    static Translator *create(QQmlEngine *, QJSEngine *);

    static QStringList languages() { return {QStringLiteral("fa"), QStringLiteral("ps"), QStringLiteral("en")}; }
    static bool isRtl(const QString &code) { return code == QLatin1String("fa") || code == QLatin1String("ps"); }

    // Restores the saved choice ("fa" when none is saved or it is unknown).
    void restore();
    QString code() const { return m_code; }
    bool rtl() const { return isRtl(m_code); }
    Qt::LayoutDirection layoutDirection() const { return rtl() ? Qt::RightToLeft : Qt::LeftToRight; }
    void setEngine(QQmlEngine *engine) { m_engine = engine; }
    Q_INVOKABLE void setLanguage(const QString &code);
    Q_INVOKABLE QString text(const QString &key) const { return trk(key); }
    const JsonTranslator &table() const { return m_translator; }

signals:
    void languageChanged();

private:
    // The one instance is instance(); a private constructor keeps QML from making another.
    Translator() = default;
    void apply(const QString &code);

    QString m_code;
    JsonTranslator m_translator;
    bool m_installed = false;
    QPointer<QQmlEngine> m_engine;
};
