#include "main/init_controllers.h"

#include "core/controller_registry.h"

QCoro::Task<void> registerControllers(bool isContactLogin)
{
    Q_UNUSED(isContactLogin);
    // Controllers are registered here as their features land.
    co_return;
}
