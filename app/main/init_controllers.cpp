#include "main/init_controllers.h"

#include "base/log.h"
#include "controllers/auth_controller.h"
#include "controllers/book_controller.h"
#include "controllers/contact_controller.h"
#include "controllers/currency_controller.h"
#include "controllers/main_controller.h"
#include "controllers/setting_controller.h"
#include "controllers/transaction_controller.h"
#include "core/controller_registry.h"

QCoro::Task<void> registerControllers(bool isContactLogin)
{
    // Controllers are registered here as their features land.
    ControllerRegistry &registry = ControllerRegistry::instance();
    // Permanent: CurrencyController, StoreProfileController, AuthController; then the lazy ones.
    registry.putPermanent(new CurrencyController);
    registry.putPermanent(new AuthController);
    registry.lazyPut<MainController>([] { return new MainController; });
    registry.lazyPut<BookController>([] { return new BookController; });
    registry.lazyPut<ContactController>([] { return new ContactController; });
    registry.lazyPut<TransactionController>([] { return new TransactionController; });
    registry.lazyPut<SettingController>([] { return new SettingController; });
    // Contact mode: the signed-in contact is restored before the first screen; when
    // that fails the page shows the blank contact.
    if (isContactLogin) {
        try {
            co_await registry.find<ContactController>()->initAuthContactAsync();
        } catch (const std::exception &e) {
            qCWarning(lcStartup, "the signed-in contact could not be restored: %s", e.what());
        }
    }
}
