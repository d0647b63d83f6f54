#pragma once

#include "app_export.h"

#include <QCoroTask>

// Registers every controller in its order: the permanent ones (whose onInit runs at
// once) and the lazy ones made at their first lookup.
APP_EXPORT QCoro::Task<void> registerControllers(bool isContactLogin);

// The contact mode's start: restores the signed-in contact before the first screen.
// A failure is logged and told as any load's (an unavailable backend is shown); the
// contact page then shows the blank contact.
APP_EXPORT QCoro::Task<void> restoreSignedInContact();
