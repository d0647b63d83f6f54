#pragma once

#include "app_export.h"

#include <QString>
#include <optional>

// Numbers as the user types them: Persian (U+06F0-U+06F9) and Arabic-Indic
// (U+0660-U+0669) digits count as ASCII ones, the Arabic decimal sign U+066B as "."
// and the Arabic thousands sign U+066C as ",". Blanks around the text are ignored.
namespace typed_number {

// A plain decimal: an optional sign, digits with at most one ".", no exponent, no
// ",". "12", "-3", "2.5", ".5" and "5." read; "1,500", "1e3", "inf" and "" do not.
APP_EXPORT std::optional<double> decimal(const QString &text);

// A quantity, where "," is a thousands separator when it can be one and the decimal
// sign otherwise:
// - with a "." in the text, every "," must separate groups of three digits from a
//   whole part that does not start with 0 ("1,500.25" is 1500.25); "1,5.2" is no number;
// - without a ".", commas that group the digits that way are thousands separators
//   ("1,500" is 1500, "12,345,678" is 12345678);
// - otherwise a single "," is the decimal sign ("1,5" is 1.5, "0,500" is 0.5,
//   "12,3456" is 12.3456); two commas that do not group ("1,2,3") are no number.
APP_EXPORT std::optional<double> quantity(const QString &text);

// The text with typed digits and signs in ASCII, trimmed.
APP_EXPORT QString normalized(const QString &text);

} // namespace typed_number
