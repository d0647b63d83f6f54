#pragma once

#include "app_export.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Texts of the transaction card and form: numbers, times and amounts in ASCII
// digits in every language, and the form's field checks. The `language`
// arguments default to the interface language.
class APP_EXPORT TransactionFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TransactionFormat *create(QQmlEngine *, QJSEngine *);

    // "#" and the number; empty when there is none (null, undefined, empty text).
    Q_INVOKABLE static QString formatTransactionNo(const QVariant &number);
    // The time of a stored date ("2025-01-05 14:30:12") in 12-hour form with the
    // language's mark: "2:30 PM" in English, "2:30 غ.و" in Pashto, "2:30 ب.ظ" in
    // Persian (and any other language). Empty when
    // showTime is off or the date has no second part.
    Q_INVOKABLE static QString formatTime(const QString &date, bool showTime = true,
                                          const QString &language = QString());
    // The amount with at least one fraction digit and its whole part grouped by
    // three: 1500 is "1,500.0", 1234567.5 "1,234,567.5", -1500 "-1,500.0".
    Q_INVOKABLE static QString formatAmount(double amount);
    // The currency, a blank and the amount; the amount alone for a blank currency.
    Q_INVOKABLE static QString formatMoney(const QString &currency, double amount);
    // A picked time as the form's time button shows it: "2:30 PM" in English,
    // "14:30" (24-hour) otherwise.
    Q_INVOKABLE static QString timeText(int hour, int minute, const QString &language = QString());
    // A picked time as the form stores it: "HH:MM", 24-hour, zero-padded.
    Q_INVOKABLE static QString timeValue(int hour, int minute);
    // Every digit of the text in ASCII (Persian and Arabic-Indic digits turned).
    Q_INVOKABLE static QString asciiDigits(const QString &text);
    // Label of the optional number field, fixed per language.
    Q_INVOKABLE static QString numberLabel(const QString &language = QString());

    // The stored receipt's address when it lies on the backend's own site, else an
    // empty address (nothing is loaded from anywhere else).
    Q_INVOKABLE static QUrl storedReceiptUrl(const QString &receipt);
    // The address of an attached receipt file.
    Q_INVOKABLE static QUrl localFileUrl(const QString &path);

    // Field checks: "" when the text passes, else the message key.
    // Number: optional; when given, a whole number of at least 1.
    Q_INVOKABLE static QString validateNumber(const QString &text);
    // Amount: required; a whole number of at least 0.
    Q_INVOKABLE static QString validateAmount(const QString &text);

    // Limits of the form's fields.
    static constexpr int kNumberMaxLength = 9;
    static constexpr int kAmountMaxLength = 15;
    static constexpr int kDescriptionMaxLength = 250;

private:
    using QObject::QObject;
};
