/*
 * Exposes the money and typed-number helpers to QML as the singleton `Money`. Each method is a
 * static pass-through to `money::` or `typed_number::`, so scripts and C++ format the same way.
 * The QObject constructors are private, so only `create()` makes an instance, which the QML engine
 * calls to get the singleton.
 */
#pragma once

#include "app_export.h"
#include "base/money.h"
#include "base/typed_number.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The money helpers for QML (`Money.format(amount)`).
class APP_EXPORT MoneyFormat : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Money)
    QML_SINGLETON

public:
    // Called by the QML engine to make the singleton; both engine arguments go unused.
    static MoneyFormat *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString format(double value) { return money::format(value); }
    Q_INVOKABLE static QString decimalText(double value) { return money::decimalText(value); }
    Q_INVOKABLE static QString groupDigits(const QString &text) { return money::groupDigits(text); }
    Q_INVOKABLE static double round(double value) { return money::round(value); }
    Q_INVOKABLE static int sign(double value) { return money::sign(value); }
    Q_INVOKABLE static QString asciiDigits(const QString &text) { return money::asciiDigits(text); }
    Q_INVOKABLE static QString wholeText(double value) { return money::wholeText(value); }
    // A number as typed, with its digits and signs in ASCII and trimmed.
    Q_INVOKABLE static QString typedNumber(const QString &text) { return typed_number::normalized(text); }

private:
    using QObject::QObject;
};
