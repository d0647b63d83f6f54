#pragma once

#include "app_export.h"

#include <QSettings>
#include <utility>

// The preferences file, read and written through one QSettings on the main thread:
// making a QSettings checks four files anew, and a start reads preferences about a
// hundred times. Another thread makes its own each time. The shared object follows
// the application's name, so a run that names itself later gets its own file.
namespace preferences {

APP_EXPORT QSettings *shared();

template<class F>
decltype(auto) with(F &&f)
{
    if (QSettings *s = shared())
        return std::forward<F>(f)(*s);
    QSettings own;
    return std::forward<F>(f)(own);
}

inline QVariant value(const QString &key, const QVariant &fallback = {})
{
    return with([&](QSettings &s) { return s.value(key, fallback); });
}

} // namespace preferences
