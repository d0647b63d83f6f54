#pragma once

#include "app_export.h"

#include <QCoroTask>

// Registers every controller in its order: the permanent ones (whose onInit runs at
// once) and the lazy ones made at their first lookup. In the contact mode it then
// restores the contact; false when the contact mode cannot start.
APP_EXPORT QCoro::Task<bool> registerControllers(bool isContactLogin);

// The contact mode's start: restores the signed-in contact before the first screen,
// waiting a bounded time (ContactController::restoreWait). True when the contact page
// can be shown (fresh, or from the cached copy); false, with a message, when nothing
// could be read: the start then shows the sign-in screen, with a fresh controller.
APP_EXPORT QCoro::Task<bool> restoreSignedInContact();
