#include "main/init_controllers.h"

#include "controllers/auth_controller.h"
#include "core/controller_registry.h"

QCoro::Task<void> registerControllers(bool isContactLogin)
{
    Q_UNUSED(isContactLogin);
    // Controllers are registered here as their features land.
    ControllerRegistry &registry = ControllerRegistry::instance();
    // Permanent: CurrencyController, StoreProfileController, AuthController; then the lazy ones.
    registry.putPermanent(new AuthController);
    co_return;
}
