#pragma once

#include "app_export.h"
#include "core/controller_base.h"
#include "models/product_invoice.h"
#include "models/store_profile.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The shop's profile, kept in the cache box under "store_profile" for the whole
// installation (not per user or book), and the printed invoice that shows it.
class APP_EXPORT StoreProfileController : public ControllerBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("StoreProfileController is found in the controller registry")
    /// The current profile.
    Q_PROPERTY(StoreProfile profile READ profile NOTIFY updated)

public:
    explicit StoreProfileController(QObject *parent = nullptr);

    static QString storageKey() { return QStringLiteral("store_profile"); }

    void onInit() override;

    const StoreProfile &profile() const { return m_profile; }

    // Reads the stored profile; a stored value that is no map leaves the profile as it is.
    void load();
    // Writes the profile and, once written, makes it the current one; false (and
    // the previous profile kept) when the write failed.
    bool save(const StoreProfile &profile);

    // The form's save: the texts trimmed; says whether it was saved or not.
    Q_INVOKABLE bool saveFields(const QString &name, const QString &address, const QString &phoneNumbers,
                                const QString &slogan, const QString &logoBase64);
    // Lets the user pick a logo; logoPicked carries it once it was read and
    // converted. A refused file is reported.
    Q_INVOKABLE QCoro::QmlTask pickLogo();
    QCoro::Task<QString> pickLogoAsync();
    Q_INVOKABLE QUrl logoSourceOf(const QString &logoBase64) const { return StoreProfile::logoSourceOf(logoBase64); }

    // Lays the invoice out with the profile and hands it to the print dialog; a
    // failed print is reported. Resolves to whether it was printed or cancelled.
    Q_INVOKABLE QCoro::QmlTask printInvoice(const ProductInvoice &invoice);
    QCoro::Task<bool> printInvoiceAsync(ProductInvoice invoice);

signals:
    void logoPicked(const QString &logoBase64);

private:
    QCoro::Task<QString> currencyName();
    // Lays the invoice out and prints it: "" when printed or cancelled, else why not.
    QCoro::Task<QString> printDocumentOf(ProductInvoice invoice);

    StoreProfile m_profile;
    bool m_printing = false;
};
