/*
 * Registers the application's controllers with the shared ControllerRegistry and, in contact mode,
 * also restores the signed-in contact before the first screen. registerControllers adds three
 * permanent controllers and then lazy factories for seven more. Only after that does it await
 * restoreSignedInContact, which looks up ContactController and depends on that factory already
 * being registered. When the restore reports failure, the looked-up instance is dropped from the
 * registry.
 */
#include "main/init_controllers.h"

#include "base/log.h"
#include "controllers/auth_controller.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/currency_controller.h"
#include "controllers/income_expense_controller.h"
#include "controllers/main_controller.h"
#include "controllers/product_controller.h"
#include "controllers/setting_controller.h"
#include "controllers/store_profile_controller.h"
#include "controllers/transaction_controller.h"
#include "core/controller_registry.h"

#include <QPointer>

QCoro::Task<bool> registerControllers(bool isContactLogin)
{
    // Controllers are registered here as their features land.
    ControllerRegistry &registry = ControllerRegistry::instance();
    // Permanent: CurrencyController, StoreProfileController, AuthController; then the lazy ones.
    registry.putPermanent(new CurrencyController);
    registry.putPermanent(new StoreProfileController);
    registry.putPermanent(new AuthController);
    registry.lazyPut<MainController>([] { return new MainController; });
    registry.lazyPut<BookController>([] { return new BookController; });
    registry.lazyPut<ContactController>([] { return new ContactController; });
    registry.lazyPut<TransactionController>([] { return new TransactionController; });
    registry.lazyPut<IncomeExpenseController>([] { return new IncomeExpenseController; });
    registry.lazyPut<ProductController>([] { return new ProductController; });
    registry.lazyPut<SettingController>([] { return new SettingController; });
    // Outside contact mode nothing is awaited, so the task completes at once with true.
    if (!isContactLogin)
        co_return true;
    co_return co_await restoreSignedInContact();
}

QCoro::Task<bool> restoreSignedInContact()
{
    ControllerRegistry &registry = ControllerRegistry::instance();
    // Held as a QPointer so that, after the await, the code can tell whether the controller object
    // was destroyed during the wait.
    QPointer<ContactController> contacts = registry.find<ContactController>();
    const bool ready = co_await contacts->restoreAtStart(ContactController::restoreWait());
    if (!ready && contacts) {
        qCWarning(lcStartup, "the signed-in contact could not be restored; the sign-in screen is shown");
        // Removes the entry only if it still holds this same instance, so a controller that
        // replaced it meanwhile is kept.
        registry.dropIfCurrent(QStringLiteral("ContactController"), contacts);
    }
    co_return ready;
}
