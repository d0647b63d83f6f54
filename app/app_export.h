/*
 * Makes symbols visible outside the library only when RAVANIK_APP_BUILD is defined.
 */
#pragma once

#if defined(RAVANIK_APP_BUILD)
#define APP_EXPORT __attribute__((visibility("default")))
#else
#define APP_EXPORT
#endif
