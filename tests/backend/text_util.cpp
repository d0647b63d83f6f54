/*
 * Parses and checks incoming text, and formats the values sent back. Form bodies go through
 * parseForm, which splits on '&' and '=', runs each part through percentDecode and then
 * isValidUtf8, and keeps the first value of each key; a failure comes back as nullopt plus an
 * error sentence. Numbers, ids and dates are checked character by character before any conversion.
 * normalizeDateTime produces the shapes that dateSortKey pads to a full 19-character stamp. The
 * clock helpers share formatTm, and no function keeps state between calls.
 */
#include "text_util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace standin {

namespace {
// Gives the value 0–15 of one hex digit in either case, and -1 for any other character, which
// percentDecode treats as a broken escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Checks bounds first: a range that runs past the end gives false instead of being read, so
// normalizeDateTime can test the hour before it knows the length.
bool allDigits(const std::string &s, size_t from, size_t len)
{
    if (from + len > s.size())
        return false;
    for (size_t i = from; i < from + len; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Does no checks of its own, because every caller runs allDigits over the same range first.
// Example: "2025-01-02" with from 5 and len 2 gives 1.
int num(const std::string &s, size_t from, size_t len)
{
    int v = 0;
    for (size_t i = from; i < from + len; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// The 64-byte buffer holds every format used here; the longest, the UTC stamp, is 27 characters.
std::string formatTm(const std::tm &t, const char *fmt)
{
    char buf[64];
    std::strftime(buf, sizeof buf, fmt, &t);
    return buf;
}
}  // namespace

std::optional<std::string> percentDecode(const std::string &s, bool plusIsSpace)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A '%' needs two more characters. For "%4" at the end, i + 2 equals the size, so the
        // whole decode fails rather than passing the '%' through.
        if (c == '%') {
            if (i + 2 >= s.size())
                return std::nullopt;
            int hi = hexValue(s[i + 1]);
            int lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // Example: "%2F" gives 2*16+15 = 47, which is '/'; i then skips both digits. A decoded
            // "%2B" is pushed here, so only a literal '+' becomes a blank.
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

size_t codePoints(const std::string &s)
{
    size_t n = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx); "é" as C3 A9 counts as 1.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

bool isValidUtf8(const std::string &s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        // The lead byte fixes the sequence length and its payload bits. A stray continuation byte,
        // or 0xF8 and above as a lead, falls to the else branch and fails.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms, surrogates and values past U+10FFFF. Example: C0 80 decodes to 0
        // with length 2, which is below 0x80, so it fails; ED A0 80 decodes to 0xD800 and fails as
        // a surrogate.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
            || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string Form::get(const std::string &k) const
{
    auto it = fields.find(k);
    return it == fields.end() ? std::string() : it->second;
}

std::optional<Form> parseForm(const std::string &text, std::string &error)
{
    Form form;
    size_t pos = 0;
    // Visits each '&'-separated piece, including the last one after the final '&'. An empty text
    // yields an empty form through the break below.
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string::npos)
            amp = text.size();
        std::string pair = text.substr(pos, amp - pos);
        pos = amp + 1;
        // Empty pieces from "&&", or from a leading or trailing '&', are skipped instead of being
        // stored as an empty key.
        if (pair.empty()) {
            if (amp >= text.size())
                break;
            continue;
        }
        size_t eq = pair.find('=');
        // A piece without '=' is a key with an empty value, so "flag" and "flag=" parse alike.
        std::string rawKey = eq == std::string::npos ? pair : pair.substr(0, eq);
        std::string rawValue = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        auto key = percentDecode(rawKey, true);
        auto value = percentDecode(rawValue, true);
        if (!key || !value) {
            error = "The form body has a broken percent escape.";
            return std::nullopt;
        }
        if (!isValidUtf8(*key) || !isValidUtf8(*value)) {
            error = "The form body is not valid UTF-8.";
            return std::nullopt;
        }
        // emplace leaves an existing key alone, which is how the first occurrence wins: "a=1&a=2"
        // keeps "1".
        form.fields.emplace(*key, *value);
        if (amp >= text.size())
            break;
    }
    return form;
}

std::string trim(const std::string &s)
{
    const char *ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string toLowerAscii(std::string s)
{
    for (auto &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<double> parseNumber(const std::string &text)
{
    std::string t = trim(text);
    // One leading '+' is dropped because from_chars does not accept it; "++5" keeps a '+' and then
    // fails in from_chars.
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    if (t.empty() || t.size() > 64)
        return std::nullopt;
    // from_chars also takes "inf"/"nan": only digits, sign, point and exponent pass.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return std::nullopt;
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be consumed and the value must be finite: "1e400" is out of range and
    // "1.2.3" leaves characters unread, so both give nullopt.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    // Turns "-0" into plain 0.0.
    return v == 0 ? 0.0 : v;
}

std::optional<int64_t> parseId(const std::string &text)
{
    // A limit of 18 digits keeps every accepted value below 10^18, inside int64, so stoll cannot
    // throw. Leading zeros are allowed: "007" gives 7.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    return std::stoll(text);
}

bool isValidDate(const std::string &d)
{
    if (d.size() != 10 || d[4] != '-' || d[7] != '-' || !allDigits(d, 0, 4) || !allDigits(d, 5, 2)
        || !allDigits(d, 8, 2))
        return false;
    int y = num(d, 0, 4), m = num(d, 5, 2), day = num(d, 8, 2);
    // Year 0000, month 00 or 13, and day 00 fail before the table lookup, so m - 1 is always 0–11
    // there.
    if (y < 1 || m < 1 || m > 12 || day < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = days[m - 1];
    // Example: 2024-02-29 and 2000-02-29 pass, but 1900-02-29 fails.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && leap)
        max = 29;
    return day <= max;
}

std::optional<std::string> normalizeDateTime(const std::string &text)
{
    std::string t = trim(text);
    if (t.size() < 10 || !isValidDate(t.substr(0, 10)))
        return std::nullopt;
    std::string date = t.substr(0, 10);
    if (t.size() == 10)
        return date;
    if (t[10] != ' ' && t[10] != 'T')
        return std::nullopt;
    std::string time = t.substr(11);
    // Trailing fraction or zone of an ISO stamp ("12:30:00.000000Z") is dropped.
    size_t hourLen = (time.size() >= 2 && time[1] == ':') ? 1 : 2;
    if (!allDigits(time, 0, hourLen) || time.size() < hourLen + 3 || time[hourLen] != ':'
        || !allDigits(time, hourLen + 1, 2))
        return std::nullopt;
    int h = num(time, 0, hourLen), mi = num(time, hourLen + 1, 2);
    int sec = -1;
    size_t rest = hourLen + 3;
    // Seconds are optional. Without them sec stays -1, which passes the range check below and
    // selects the short output.
    if (time.size() > rest) {
        if (time[rest] != ':' || !allDigits(time, rest + 1, 2))
            return std::nullopt;
        sec = num(time, rest + 1, 2);
        rest += 3;
        std::string tail = time.substr(rest);
        if (!tail.empty()) {
            size_t k = 0;
            // After the seconds, only '.' plus digits, a 'Z', or both in that order may follow, so
            // "12:30:00.5+02" fails. Nothing may follow the minutes when there are no seconds.
            if (tail[0] == '.') {
                k = 1;
                while (k < tail.size() && tail[k] >= '0' && tail[k] <= '9')
                    ++k;
            }
            if (k < tail.size() && tail.substr(k) != "Z")
                return std::nullopt;
        }
    }
    // The digit checks allow values up to 99; this line refuses cases such as 24:00 or 12:60.
    if (h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    char buf[32];
    // Example: "2025-01-02T9:05" becomes "2025-01-02 09:05", and "2025-01-02 12:30:00.000000Z"
    // becomes "2025-01-02 12:30:00".
    if (sec >= 0)
        std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", date.c_str(), h, mi, sec);
    else
        std::snprintf(buf, sizeof buf, "%s %02d:%02d", date.c_str(), h, mi);
    return std::string(buf);
}

std::string dateSortKey(const std::string &n)
{
    // The lengths match normalizeDateTime's outputs: a 10-character date gets midnight, a
    // 16-character one gets ":00", and anything else is returned as is.
    if (n.size() == 10)
        return n + " 00:00:00";
    if (n.size() == 16)
        return n + ":00";
    return n;
}

std::string todayLocal()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return formatTm(tm, "%Y-%m-%d");
}

std::string nowLocal()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return formatTm(tm, "%Y-%m-%d %H:%M:%S");
}

std::string dateDaysAgo(int days)
{
    std::time_t t = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
    std::tm tm{};
    localtime_r(&t, &tm);
    return formatTm(tm, "%Y-%m-%d");
}

std::string nowUtcStamp()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return formatTm(tm, "%Y-%m-%dT%H:%M:%S.000000Z");
}

double money(double x)
{
    // Rounds to six decimals. Example: 0.1 + 0.2 - 0.3 is about 5.55e-17; times 1e6 that rounds to
    // 0, so 0.0 is returned.
    double r = std::round(x * 1e6) / 1e6;
    // When x * 1e6 overflows to infinity, the input is returned unrounded. A rounded -0 becomes
    // 0.0.
    if (!std::isfinite(r))
        return x;
    return r == 0 ? 0.0 : r;
}

std::string toHex(const unsigned char *data, size_t len)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (size_t i = 0; i < len; ++i) {
        // Writes lowercase, high nibble first: 0xAB gives "ab", and the output is always twice len
        // long.
        out.push_back(hex[data[i] >> 4]);
        out.push_back(hex[data[i] & 0xF]);
    }
    return out;
}

}  // namespace standin
