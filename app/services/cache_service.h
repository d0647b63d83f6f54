#pragma once

// The cache box sits with the stores in constants/.
#include "constants/cache_service.h"
