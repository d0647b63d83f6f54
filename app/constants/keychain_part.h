#pragma once

// The contract between the protected store and its keychain part
// (constants/keychain_part.cpp, loaded at the first job).
#include "base/lazy_part.h"

#include <QString>
#include <functional>

namespace keychain_part {

enum Kind { Read, Write, Delete };

// Gets the keychain's error code and, for a read, the text.
using Finished = std::function<void(int error, const QString &text)>;

constexpr const char *kLibrary = "libapp_keychain.so";
constexpr const char *kEntry = "ravanik_keychain_job";

} // namespace keychain_part

// Starts a job on the calling thread: a read, a write of `value`, or a delete.
RAVANIK_PART_ENTRY void ravanik_keychain_job(keychain_part::Kind kind, const QString &service, const QString &key,
                                             const QString &value, const keychain_part::Finished &finished);
