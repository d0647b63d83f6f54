#pragma once

#include "app_export.h"

#include <QCoroTask>

// Registers every controller in its order: the permanent ones (whose onInit runs at
// once) and the lazy ones made at their first lookup.
APP_EXPORT QCoro::Task<void> registerControllers(bool isContactLogin);
