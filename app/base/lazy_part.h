#pragma once

#include "app_export.h"

// The entry of a part: a library of its own beside the application library, loaded
// on its first use so the start never loads it and the libraries it needs.
#define RAVANIK_PART_ENTRY extern "C" __attribute__((visibility("default")))

namespace lazy_part {

// The address of `symbol` in the part `library` (a file name such as "libapp_xlsx.so")
// of the application library's own folder, which is loaded on the first call and kept
// loaded; nullptr, with a warning, when the part or the symbol is missing.
APP_EXPORT void *resolve(const char *library, const char *symbol);

// The same, as the entry's own function type.
template<typename Entry>
Entry entry(const char *library, const char *symbol)
{
    return reinterpret_cast<Entry>(resolve(library, symbol));
}

} // namespace lazy_part
