// Shared state, request and answer types, and checks of the stand-in backend.
#pragma once

#include "db.h"
#include "json.h"
#include "text_util.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string dbPath;
    bool demo = false;
    std::string otpLog;
    std::string tlsCert;
    std::string tlsKey;
    bool testHooks = false;
    int64_t tokenLifetime = 30 * 24 * 3600;  // seconds, user and contact tokens
    int64_t codesPerHour = 5;               // one-time codes sent to one e-mail
    int64_t signInFailures = 5;             // failed sign-ins before the first wait
    int64_t signInWait = 30;                // seconds of the first wait; doubles after
    int64_t workers = 128;
    int64_t headTimeout = 10;               // seconds to send a request's head
    int64_t bodyTimeout = 60;               // seconds to send its body
};

// Failed sign-ins per key (an e-mail, a contact's phone): the last of the free failures
// starts a wait, and each further one a wait twice as long as the one before, up to an hour.
class SignInThrottle {
public:
    // Milliseconds to wait before the next try; 0 when it may go ahead.
    int64_t waitLeft(const std::string &key);
    void failed(const std::string &key, int64_t freeFailures, int64_t firstWaitSeconds);
    void succeeded(const std::string &key);

private:
    struct Entry {
        int failures = 0;
        int64_t until = 0;  // steady milliseconds
        int64_t last = 0;
    };
    std::mutex mu_;
    std::map<std::string, Entry> entries_;
    size_t nextPrune_ = 1024;
};

// What every worker shares.
struct Shared {
    explicit Shared(const Options &o) : opts(o) {}
    Options opts;
    std::string siteRoot;     // scheme://host:port, set once the port is known
    std::mutex writeMu;       // one writing request at a time; reads run beside it
    std::mutex otpMu;
    std::map<std::string, std::string> lastOtp;  // test hook: e-mail -> last code
    std::mutex avatarMu;                         // guards the two below
    std::map<int64_t, std::string> avatars;      // test hook: user id -> avatar text
    std::map<std::string, std::pair<std::string, std::string>> avatarImages;  // name -> mime, bytes
    SignInThrottle signIns;
};

// Who the bearer token belongs to.
struct Caller {
    // Pending: a user token of an account whose e-mail is not confirmed yet; it opens nothing.
    enum Kind { None, User, Pending, Contact, Reset } kind = None;
    int64_t userId = 0;
    int64_t contactId = 0;
    std::string email;      // reset tokens: the e-mail whose code was confirmed
    std::string tokenHash;  // to consume single-use tokens
};

struct Request {
    std::string method;
    std::vector<std::string> segments;           // decoded path segments below /api
    std::map<std::string, std::string> params;   // values of the route's placeholders
    Form form;                                   // the body's form fields
    Form query;                                  // the query string
    bool hasBearer = false;
    std::string bearer;

    int64_t id(const std::string &name) const;   // a numeric placeholder
    const std::string &param(const std::string &name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    int64_t retryAfter = 0;  // seconds; sent as Retry-After when set
};

// Thrown by handlers: answered as a JSON envelope with this status.
struct HttpError : std::runtime_error {
    HttpError(int s, const std::string &m) : std::runtime_error(m), status(s) {}
    int status;
};

Json envelope(bool success, const std::string &message, Json data = Json());
Reply jsonReply(int status, const Json &body);
Reply ok(const std::string &message, Json data = Json());
Reply refused(const std::string &message, Json data = Json());  // 200, success false
Reply listReply(Json list);
// 429 with the message and the wait.
Reply tooMany(const std::string &message, int64_t seconds);
// "45 seconds", "3 minutes"
std::string waitText(int64_t seconds);

// A worker's view: the shared state and its own database connection.
class App {
public:
    explicit App(Shared &s) : shared(s), opts(s.opts), db(s.opts.dbPath) {}

    Shared &shared;
    const Options &opts;
    Db db;

    // Bearer checks.
    Caller resolveBearer(const Request &r);
    int64_t requireUser(const Request &r);                   // 401 / 403
    int64_t requirePathUser(const Request &r, const char *placeholder);

    // Ownership checks: 404 when the record is missing, 403 when it is another user's.
    void requireBook(int64_t userId, int64_t bookId);
    bool bookExists(int64_t bookId);
    // false for a book that does not exist (answered as empty); 403 for another user's.
    bool readableBook(int64_t userId, int64_t bookId);
    int64_t requireOwned(const char *table, int64_t id, int64_t userId, const char *what);
    // The path's {#id}, once the bearer is checked to be a user who owns that record.
    int64_t requireOwnedPathId(const Request &r, const char *table, const char *what);

    std::string currencyText(int64_t bookId);
    std::string receiptUrl(const std::string &name) const;

    // Writes a one-time code to the log file and the console.
    void deliverOtp(const std::string &email, const std::string &code);
};

// Field readers: 422 when a required field is missing or a value does not read;
// maxLen counts characters (code points).
std::string requiredText(const Request &r, const char *key, size_t maxLen = 2000);
std::string optionalText(const Request &r, const char *key, size_t maxLen = 2000);
double requiredAmount(const Request &r, const char *key);
double optionalNumber(const Request &r, const char *key, double fallback, bool allowNegative);
int64_t requiredId(const Request &r, const char *key);
// The record's transaction_date, normalized; whenEmpty when it is not given, 422 with
// message when it does not read.
std::string recordDate(const Request &r, const std::string &whenEmpty, const char *message);

// The day range and type of a list filter: start_date and end_date ("" or YYYY-MM-DD)
// and type ("" or "all": every type).
struct ListFilter {
    std::string start, end, type;
    // Appends the filter's conditions to where (joined by AND) and their values to
    // values; placeholders are numbered after `taken` earlier ones and values'.
    void narrow(std::string &where, std::vector<DbValue> &values, size_t taken, const std::string &typeColumn,
                const std::string &dayColumn) const;
};
// Reads the filter from fields: 422 when a date is not a calendar day, or the type is
// none of types nor "all". Without types the type field is not read.
ListFilter readListFilter(const Form &fields, const std::vector<std::string> &types);

// The currency texts of the books a list's rows belong to, each read once.
class BookCurrencies {
public:
    explicit BookCurrencies(App &app) : m_app(app) {}
    const std::string &of(int64_t bookId);

private:
    App &m_app;
    std::map<int64_t, std::string> m_texts;
};

using Handler = std::function<Reply(App &, Request &)>;

struct Route {
    std::string method;
    std::vector<std::string> pattern;  // "{#name}" numeric, "{name}" any segment
    Handler handler;
};

void addAccountRoutes(std::vector<Route> &routes);
void addBookRoutes(std::vector<Route> &routes);
void addContactRoutes(std::vector<Route> &routes);
void addTransactionRoutes(std::vector<Route> &routes);
void addIncomeExpenseRoutes(std::vector<Route> &routes);
void addProductRoutes(std::vector<Route> &routes);

// Random tokens; only their digest is stored.
std::string randomHex(size_t bytes);
std::string tokenDigest(const std::string &token);
// ttlSeconds 0: no expiry.
std::string issueToken(App &app, Caller::Kind kind, int64_t userId, int64_t contactId,
                       const std::string &email, int64_t ttlSeconds);
int64_t unixNow();

// Account helpers shared with the demo seed.
std::string hashPassword(const std::string &password);
int64_t createUser(App &app, const std::string &name, const std::string &email,
                   const std::string &password, bool verified);
int64_t createBook(App &app, int64_t userId, const std::string &name, int64_t currencyId);

// Records as the answers carry them.
Json userJson(App &app, int64_t userId);
Json contactJson(App &app, int64_t contactId);
Json bookJson(App &app, int64_t bookId);

// Recomputes the running sums of the contact's transactions from the row at (sortKey, id)
// on (all of them for "", 0) and the contact's totals.
void rebalanceContact(App &app, int64_t contactId, const std::string &sortKey, int64_t id);

// Transactions with their running balance. scope limits the rows whose running
// balance is summed (placeholders from ?1); filter narrows the answer further
// (placeholders after scope's).
Json transactionList(App &app, const std::string &scope, std::vector<DbValue> scopeValues,
                     const std::string &filter, const std::vector<DbValue> &filterValues);
// Applies the form fields start_date, end_date and type (credit, debit, all) of a filter read.
Json filteredTransactions(App &app, const std::string &scope, int64_t scopeValue, const Request &r);

// The stored receipt image of that name (site root, outside /api).
Reply serveReceipt(App &app, const std::string &name);

struct StoredImage {
    std::string bytes, mime, ext;
};
// Strict Base64 (standard alphabet, padded; line breaks allowed) of a PNG, JPEG, GIF
// or WebP; 422 otherwise.
StoredImage decodeReceipt(const std::string &text);

// Fills a new database with the demo user's records; prints the credentials.
void seedDemo(App &app);

}  // namespace standin
