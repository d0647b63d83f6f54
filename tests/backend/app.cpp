/*
 * Implements the backend's shared helpers: JSON envelope replies, a per-key throttle on failed
 * sign-ins, bearer tokens stored only as digests, ownership checks and form-field readers that
 * throw HttpError. A handler typically checks the caller first with requireUser, requirePathUser
 * or requireOwnedPathId, which go through resolveBearer and the tokens table. It then reads fields
 * with the required and optional readers, which answer 422, and replies with ok, refused,
 * listReply or tooMany. SignInThrottle guards its map with its own mutex, so any worker can use
 * the one held in Shared.
 */
#include "app.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace standin {

// A missing placeholder means the route and handler disagree, so it is a logic_error rather than a
// client error; a value that parseId cannot read answers 0 instead of throwing.
int64_t Request::id(const std::string &name) const
{
    auto it = params.find(name);
    if (it == params.end())
        throw std::logic_error("no placeholder " + name);
    return parseId(it->second).value_or(0);
}

const std::string &Request::param(const std::string &name) const
{
    auto it = params.find(name);
    if (it == params.end())
        throw std::logic_error("no placeholder " + name);
    return it->second;
}

// Every JSON answer has this one shape, {success, message, data}; data is a null Json unless the
// caller passes one.
Json envelope(bool success, const std::string &message, Json data)
{
    Json o = Json::object();
    o.set("success", success);
    o.set("message", message);
    o.set("data", std::move(data));
    return o;
}

Reply jsonReply(int status, const Json &body)
{
    Reply r;
    r.status = status;
    r.body = body.dump();
    return r;
}

Reply ok(const std::string &message, Json data)
{
    return jsonReply(200, envelope(true, message, std::move(data)));
}

Reply refused(const std::string &message, Json data)
{
    return jsonReply(200, envelope(false, message, std::move(data)));
}

// A null list is turned into an empty array, so the answer's data is an array here even when the
// handler found nothing.
Reply listReply(Json list)
{
    if (list.isNull())
        list = Json::array();
    return jsonReply(200, envelope(true, "", std::move(list)));
}

// The wait is clamped to at least one second: 0 or a negative value sends Retry-After 1, beside
// status 429 and success false.
Reply tooMany(const std::string &message, int64_t seconds)
{
    Reply r = jsonReply(429, envelope(false, message));
    r.retryAfter = seconds < 1 ? 1 : seconds;
    return r;
}

// Below 120 the wait is told in seconds, singular for exactly 1; from 120 on it is rounded up to
// whole minutes: 120 gives "2 minutes", 121 gives (121+59)/60 = "3 minutes". Zero or negative
// reads "1 second".
std::string waitText(int64_t seconds)
{
    if (seconds < 1)
        seconds = 1;
    if (seconds < 120)
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    return std::to_string((seconds + 59) / 60) + " minutes";
}

namespace {
// The steady clock does not jump with wall-clock changes, so throttle waits measured with it keep
// their length.
int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Cap on one wait (one hour), the quiet time after which a finished key may be forgotten (one
// day), and the map size at which every finished key is dropped.
constexpr int64_t kLongestWaitMs = 3600 * 1000;
constexpr int64_t kForgetAfterMs = 24 * 3600 * 1000;
constexpr size_t kCrowded = 100000;
}  // namespace

// Unknown keys and waits already over both give 0; otherwise the milliseconds until the stored
// deadline.
int64_t SignInThrottle::waitLeft(const std::string &key)
{
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(key);
    if (it == entries_.end())
        return 0;
    int64_t left = it->second.until - steadyMs();
    return left > 0 ? left : 0;
}

// Example with freeFailures 5 and firstWaitSeconds 30: failures 1 to 4 give over <= 0 and set no
// wait; the 5th gives over 1, a 30 s wait; the 6th 60 s; the 12th would reach 30*2^7 = 3840 s and
// is capped at 3600 s.
void SignInThrottle::failed(const std::string &key, int64_t freeFailures, int64_t firstWaitSeconds)
{
    std::lock_guard<std::mutex> lock(mu_);
    int64_t now = steadyMs();
    // Now and then, forget keys whose wait is over and that were quiet for a day (all of
    // them whose wait is over once there are very many).
    if (entries_.size() >= nextPrune_) {
        const bool crowded = entries_.size() >= kCrowded;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.until <= now && (crowded || now - it->second.last > kForgetAfterMs))
                it = entries_.erase(it);
            else
                ++it;
        }
        // The next prune runs once the map has doubled, never below 1024 entries: 3000 survivors
        // put it at 6000, so pruning cost stays spread over many calls.
        nextPrune_ = std::max<size_t>(1024, entries_.size() * 2);
    }
    // A key seen for the first time gets a zeroed Entry here, so its until is 0 and waitLeft
    // reports no wait until the free failures are used up.
    Entry &e = entries_[key];
    e.failures += 1;
    e.last = now;
    // The failure that uses up the free ones starts the first wait.
    int64_t over = e.failures - freeFailures + 1;
    if (over <= 0)
        return;
    int64_t wait = firstWaitSeconds * 1000;
    // Doubling stops as soon as the cap is reached, so a long run of failures cannot overflow
    // wait.
    for (int64_t i = 1; i < over && wait < kLongestWaitMs; ++i)
        wait *= 2;
    e.until = now + std::min(wait, kLongestWaitMs);
}

// A success drops the key, clearing both its count and any running wait.
void SignInThrottle::succeeded(const std::string &key)
{
    std::lock_guard<std::mutex> lock(mu_);
    entries_.erase(key);
}

// Wall-clock seconds since the Unix epoch; token expiry in the database is stored and compared in
// this unit.
int64_t unixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Produces 2*bytes hex characters from libsodium's random source: issueToken's 32 bytes give a
// 64-character token.
std::string randomHex(size_t bytes)
{
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    return toHex(buf.data(), buf.size());
}

// Unkeyed libsodium generic hash at its default length, in hex; being deterministic, the same
// token always finds the same row in tokens.
std::string tokenDigest(const std::string &token)
{
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(token.data()),
                       token.size(), nullptr, 0);
    return toHex(out, sizeof out);
}

// Any kind other than User or Contact is stored as "reset". Zero ids are stored as NULL, which
// resolveBearer reads back as 0 through COALESCE. Only the digest is stored; the plain token is
// returned once.
std::string issueToken(App &app, Caller::Kind kind, int64_t userId, int64_t contactId,
                       const std::string &email, int64_t ttlSeconds)
{
    std::string token = randomHex(32);
    const char *k = kind == Caller::User ? "user" : kind == Caller::Contact ? "contact" : "reset";
    DbValue expires = nullptr;
    if (ttlSeconds > 0)
        expires = unixNow() + ttlSeconds;
    // Expired rows are purged on each issue; rows with a NULL expires_at never match this
    // comparison in SQL, so tokens without expiry stay.
    app.db.run("DELETE FROM tokens WHERE expires_at < ?1", {unixNow()});
    app.db.run("INSERT INTO tokens (hash, kind, user_id, contact_id, email, expires_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
               {tokenDigest(token), std::string(k), userId ? DbValue(userId) : DbValue(nullptr),
                contactId ? DbValue(contactId) : DbValue(nullptr), email, expires});
    return token;
}

// Returns a Caller of kind None for an absent, empty or over-256-character bearer, an unknown
// digest or an expired token; the length check comes before any hashing or query.
Caller App::resolveBearer(const Request &r)
{
    Caller c;
    if (!r.hasBearer || r.bearer.empty() || r.bearer.size() > 256)
        return c;
    std::string digest = tokenDigest(r.bearer);
    auto st = db.prepare("SELECT t.kind, COALESCE(t.user_id, 0), COALESCE(t.contact_id, 0), "
                         "COALESCE(t.email, ''), t.expires_at, COALESCE(u.verified, 1) "
                         "FROM tokens t LEFT JOIN users u ON u.id = t.user_id WHERE t.hash = ?1");
    st.bind(1, digest);
    if (!st.step())
        return c;
    // A NULL expires_at means no expiry; a token whose expiry equals the current second is still
    // accepted, since the comparison is strict.
    if (!st.isNull(4) && st.i64(4) < unixNow())
        return c;
    // A "user" token becomes Pending when the joined account's verified is 0; with no matching
    // user row COALESCE gives 1, so it counts as User. Any kind text other than user or contact
    // reads as Reset.
    std::string kind = st.text(0);
    c.kind = kind == "user" ? (st.i64(5) ? Caller::User : Caller::Pending)
             : kind == "contact" ? Caller::Contact
                                 : Caller::Reset;
    c.userId = st.i64(1);
    c.contactId = st.i64(2);
    c.email = st.text(3);
    c.tokenHash = digest;
    return c;
}

// None answers 401; Pending answers 403 with the confirm-your-e-mail message; Contact and Reset
// tokens answer the generic 403.
int64_t App::requireUser(const Request &r)
{
    Caller c = resolveBearer(r);
    if (c.kind == Caller::None)
        throw HttpError(401, "Unauthenticated.");
    if (c.kind == Caller::Pending)
        throw HttpError(403, "Please confirm your e-mail with the code that was sent to it first.");
    if (c.kind != Caller::User)
        throw HttpError(403, "This token does not open this record.");
    return c.userId;
}

// The path's user id must equal the bearer's own user id, so one account cannot address another's
// path.
int64_t App::requirePathUser(const Request &r, const char *placeholder)
{
    int64_t uid = requireUser(r);
    if (r.id(placeholder) != uid)
        throw HttpError(403, "This record belongs to another account.");
    return uid;
}

bool App::bookExists(int64_t bookId)
{
    return db.scalarInt("SELECT 1 FROM books WHERE id = ?1", {bookId}).has_value();
}

// Checks existence first so a missing book reads as false instead of requireBook's 404;
// requireBook then throws 403 when another user owns it.
bool App::readableBook(int64_t userId, int64_t bookId)
{
    if (!bookExists(bookId))
        return false;
    requireBook(userId, bookId);
    return true;
}

// Returns normally only when the book exists and its user_id equals userId.
void App::requireBook(int64_t userId, int64_t bookId)
{
    auto owner = db.scalarInt("SELECT user_id FROM books WHERE id = ?1", {bookId});
    if (!owner)
        throw HttpError(404, "Book not found.");
    if (*owner != userId)
        throw HttpError(403, "This book belongs to another account.");
}

// The table must have user_id and book_id columns; after the ownership check the record's book_id
// is returned so the caller can scope further work to that book.
int64_t App::requireOwned(const char *table, int64_t id, int64_t userId, const char *what)
{
    // table is always one of the code's own table names, never outside text
    std::string sql = std::string("SELECT user_id, book_id FROM ") + table + " WHERE id = ?1";
    auto st = db.prepare(sql.c_str());
    st.bind(1, id);
    if (!st.step())
        throw HttpError(404, std::string(what) + " not found.");
    if (st.i64(0) != userId)
        throw HttpError(403, std::string("This ") + what + " belongs to another account.");
    return st.i64(1);
}

// Only works for routes whose placeholder is named "id"; it returns the record id itself, not its
// book.
int64_t App::requireOwnedPathId(const Request &r, const char *table, const char *what)
{
    int64_t uid = requireUser(r);
    int64_t id = r.id("id");
    requireOwned(table, id, uid, what);
    return id;
}

// The symbol wins over the name; an empty symbol falls back to the name, and a missing book or
// currency row (the JOIN finds nothing) gives an empty string.
std::string App::currencyText(int64_t bookId)
{
    auto st = db.prepare("SELECT c.name, c.symbol FROM books b JOIN currencies c ON c.id = b.currency_id "
                         "WHERE b.id = ?1");
    st.bind(1, bookId);
    if (!st.step())
        return {};
    std::string symbol = st.text(1);
    return symbol.empty() ? st.text(0) : symbol;
}

// An empty name gives an empty URL rather than a bare directory path; siteRoot is only filled once
// the port is known.
std::string App::receiptUrl(const std::string &name) const
{
    return name.empty() ? std::string() : shared.siteRoot + "/storage/receipts/" + name;
}

// Each code is appended as one "e-mail code" line; a write failure is only reported, and the code
// still goes to stderr. With testHooks the last code per e-mail is kept in shared.lastOtp,
// replacing any earlier one.
void App::deliverOtp(const std::string &email, const std::string &code)
{
    if (!opts.otpLog.empty()) {
        std::ofstream f(opts.otpLog, std::ios::app);
        f << email << ' ' << code << '\n';
        f.flush();
        if (!f)
            std::cerr << "standin: cannot write the code log " << opts.otpLog << std::endl;
    }
    std::cerr << "one-time code for " << email << ": " << code << std::endl;
    if (opts.testHooks) {
        std::lock_guard<std::mutex> lock(shared.otpMu);
        shared.lastOtp[email] = code;
    }
}

// The value is trimmed before its length is measured in code points, so a two-byte accented letter
// counts as one character.
std::string optionalText(const Request &r, const char *key, size_t maxLen)
{
    std::string v = trim(r.form.get(key));
    if (codePoints(v) > maxLen)
        throw HttpError(422, std::string("The field ") + key + " is too long (at most " + std::to_string(maxLen)
                                 + " characters).");
    return v;
}

// A field that is absent and one that trims to empty both get the same "is required" message.
std::string requiredText(const Request &r, const char *key, size_t maxLen)
{
    if (!r.form.has(key))
        throw HttpError(422, std::string("The field ") + key + " is required.");
    std::string v = optionalText(r, key, maxLen);
    if (v.empty())
        throw HttpError(422, std::string("The field ") + key + " is required.");
    return v;
}

// Accepts 0 through 1e15 inclusive; whitespace only is "required", unreadable text is "must be a
// number".
double requiredAmount(const Request &r, const char *key)
{
    if (!r.form.has(key) || trim(r.form.get(key)).empty())
        throw HttpError(422, std::string("The field ") + key + " is required.");
    auto v = parseNumber(r.form.get(key));
    if (!v)
        throw HttpError(422, std::string("The field ") + key + " must be a number.");
    if (*v < 0)
        throw HttpError(422, std::string("The field ") + key + " must not be negative.");
    if (*v > 1e15)
        throw HttpError(422, std::string("The field ") + key + " is too large.");
    return *v;
}

// An empty field returns fallback without any range check; given values must lie within plus or
// minus 1e15.
double optionalNumber(const Request &r, const char *key, double fallback, bool allowNegative)
{
    std::string t = trim(r.form.get(key));
    if (t.empty())
        return fallback;
    auto v = parseNumber(t);
    if (!v)
        throw HttpError(422, std::string("The field ") + key + " must be a number.");
    if (!allowNegative && *v < 0)
        throw HttpError(422, std::string("The field ") + key + " must not be negative.");
    if (*v > 1e15 || *v < -1e15)
        throw HttpError(422, std::string("The field ") + key + " is too large.");
    return *v;
}

// The text is trimmed, then must read as a whole number through parseId, or the answer is 422.
int64_t requiredId(const Request &r, const char *key)
{
    std::string t = trim(r.form.get(key));
    if (t.empty())
        throw HttpError(422, std::string("The field ") + key + " is required.");
    auto v = parseId(t);
    if (!v)
        throw HttpError(422, std::string("The field ") + key + " must be a whole number.");
    return *v;
}

// The field read is always transaction_date, limited to 40 code points; a given date is returned
// in normalizeDateTime's form.
std::string recordDate(const Request &r, const std::string &whenEmpty, const char *message)
{
    std::string date = optionalText(r, "transaction_date", 40);
    if (date.empty())
        return whenEmpty;
    auto d = normalizeDateTime(date);
    if (!d)
        throw HttpError(422, message);
    return *d;
}

// Dates are checked before the type. With an empty types list the type is never read, so any type
// sent is ignored. For types {"credit","debit"} a bad type gives "The type must be credit, debit
// or all."
ListFilter readListFilter(const Form &fields, const std::vector<std::string> &types)
{
    ListFilter f{trim(fields.get("start_date")), trim(fields.get("end_date")),
                 types.empty() ? std::string() : trim(fields.get("type"))};
    if ((!f.start.empty() && !isValidDate(f.start)) || (!f.end.empty() && !isValidDate(f.end)))
        throw HttpError(422, "Dates must be written YYYY-MM-DD.");
    if (f.type.empty() || f.type == "all")
        return f;
    std::string names;
    for (const auto &t : types) {
        if (f.type == t)
            return f;
        names += (names.empty() ? "" : ", ") + t;
    }
    throw HttpError(422, "The type must be " + names + " or all.");
}

// Placeholder numbers are taken + values.size() after each push: with taken 1, an empty values and
// type plus start set, it appends "type = ?2 AND substr(day, 1, 10) >= ?3". Comparing the first 10
// characters lets a date-time column match by its day.
void ListFilter::narrow(std::string &where, std::vector<DbValue> &values, size_t taken,
                        const std::string &typeColumn, const std::string &dayColumn) const
{
    auto add = [&](const std::string &condition, const std::string &value) {
        values.push_back(value);
        if (!where.empty())
            where += " AND ";
        where += condition + " ?" + std::to_string(taken + values.size());
    };
    if (!type.empty() && type != "all")
        add(typeColumn + " =", type);
    if (!start.empty())
        add("substr(" + dayColumn + ", 1, 10) >=", start);
    if (!end.empty())
        add("substr(" + dayColumn + ", 1, 10) <=", end);
}

// The first call for a book queries the database; later calls return the cached text, and the
// returned reference stays valid because std::map never moves its nodes.
const std::string &BookCurrencies::of(int64_t bookId)
{
    auto it = m_texts.find(bookId);
    if (it == m_texts.end())
        it = m_texts.emplace(bookId, m_app.currencyText(bookId)).first;
    return it->second;
}

}  // namespace standin
