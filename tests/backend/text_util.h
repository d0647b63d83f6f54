// Text helpers: percent-decoding, form bodies, UTF-8, numbers and dates.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// Decodes %XX escapes; with plusIsSpace a raw "+" becomes a blank (form rule).
// Returns nullopt on a broken escape.
std::optional<std::string> percentDecode(const std::string &s, bool plusIsSpace);

bool isValidUtf8(const std::string &s);
// Code points of a valid UTF-8 text.
size_t codePoints(const std::string &s);

// Form fields of an application/x-www-form-urlencoded text (also a query string).
// The first occurrence of a key wins.
struct Form {
    std::map<std::string, std::string> fields;
    bool has(const std::string &k) const { return fields.count(k) != 0; }
    // The value, or "" when absent.
    std::string get(const std::string &k) const;
};

// Fails (nullopt) on a broken escape or text that is not UTF-8; error names why.
std::optional<Form> parseForm(const std::string &text, std::string &error);

std::string trim(const std::string &s);
std::string toLowerAscii(std::string s);

// A finite decimal number ("12", "-3.5", "1e3"); nullopt otherwise.
std::optional<double> parseNumber(const std::string &text);
// A whole number of decimal digits that fits in int64; nullopt otherwise.
std::optional<int64_t> parseId(const std::string &text);

// "YYYY-MM-DD" with a real calendar day.
bool isValidDate(const std::string &d);
// Accepts "YYYY-MM-DD", "YYYY-MM-DD H:MM", "YYYY-MM-DD HH:MM:SS" (blank or "T");
// answers "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]" with a two-digit hour.
std::optional<std::string> normalizeDateTime(const std::string &text);
// Sortable key "YYYY-MM-DD HH:MM:SS" of a normalized date.
std::string dateSortKey(const std::string &normalized);

// Local clock.
std::string todayLocal();                         // YYYY-MM-DD
std::string nowLocal();                           // YYYY-MM-DD HH:MM:SS
std::string dateDaysAgo(int days);                // YYYY-MM-DD
std::string nowUtcStamp();                        // YYYY-MM-DDTHH:MM:SS.000000Z

// Rounds computed money sums so float noise (0.1 + 0.2 - 0.3) never shows.
double money(double x);

std::string toHex(const unsigned char *data, size_t len);

}  // namespace standin
