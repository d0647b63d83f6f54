// ravanik-standin: the stand-in backend for tests and local runs.
#include "app.h"
#include "connection_watch.h"

#include <httplib.h>
#include <sodium.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

using namespace standin;

namespace {

// Upper bound on a request body: 8 × 1024 × 1024 = 8,388,608 bytes. The content reader in main
// stops appending past it, and set_payload_max_length gives the library the same limit, so both
// paths refuse the same size.
constexpr size_t kMaxBody = 8u * 1024u * 1024u;

// Prints the option summary. main sends it to stdout for a lone --help and exits 0; after a failed
// parse it goes to stderr and the exit status is 2.
void usage(std::ostream &out)
{
    out << "usage: ravanik-standin --listen 127.0.0.1:PORT --db FILE [--demo] [--otp-log FILE]\n"
           "                       [--tls-cert CERT --tls-key KEY] [--test-hooks]\n"
           "                       [--token-lifetime SECONDS] [--codes-per-hour N]\n"
           "                       [--sign-in-failures N] [--sign-in-wait SECONDS]\n"
           "                       [--workers N] [--head-timeout SECONDS] [--body-timeout SECONDS]\n"
           "PORT 0 picks a free port; the chosen address is printed as\n"
           "\"listening on http(s)://HOST:PORT/api\" once connections are accepted.\n";
}

// Options that take a whole number, with their ranges.
struct NumberOption {
    const char *name;
    // The Options member this flag sets, applied through o.*field so that one branch of parseArgs
    // handles every numeric flag.
    int64_t Options::*field;
    // Inclusive bounds. A value outside them makes parseArgs fail rather than clamp, so --workers
    // 0 is an error because low is 1.
    int64_t low, high;
};
// parseArgs scans this table before the other flags, so a new numeric flag needs only a row here
// and its Options field. The upper bound of --token-lifetime, 10 × 365 × 24 × 3600 = 315,360,000
// seconds, is computed in int64_t.
const NumberOption kNumberOptions[] = {
    {"--token-lifetime", &Options::tokenLifetime, 1, int64_t(10) * 365 * 24 * 3600},
    {"--codes-per-hour", &Options::codesPerHour, 1, 1000000},
    {"--sign-in-failures", &Options::signInFailures, 1, 1000000},
    {"--sign-in-wait", &Options::signInWait, 1, 3600},
    {"--workers", &Options::workers, 1, 1024},
    {"--head-timeout", &Options::headTimeout, 1, 3600},
    {"--body-timeout", &Options::bodyTimeout, 1, 3600},
};

// Walks argv once and returns false on an unknown flag, a flag missing its value or a number out
// of range, leaving o partly filled. A repeated flag overwrites its earlier value.
bool parseArgs(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argv entry as this flag's value and advances i, so the outer loop does
        // not read it again as a flag. It fails when the flag is the last argument.
        auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        const NumberOption *numeric = nullptr;
        // Keeps the last row whose name matches. The names in the table are distinct, so at most
        // one row matches.
        for (const auto &n : kNumberOptions)
            numeric = a == n.name ? &n : numeric;
        if (numeric) {
            if (!value(v))
                return false;
            auto n = parseId(v);
            if (!n || *n < numeric->low || *n > numeric->high)
                return false;
            o.*numeric->field = *n;
        } else if (a == "--listen") {
            if (!value(v))
                return false;
            // Splits at the last colon so that a host containing colons keeps them: "::1:8080"
            // gives host "::1" and port 8080. A leading colon, meaning an empty host, is refused.
            auto colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0)
                return false;
            o.host = v.substr(0, colon);
            auto port = parseId(v.substr(colon + 1));
            // Port 0 is accepted here; main then asks for any free port and prints the one it got.
            if (!port || *port > 65535)
                return false;
            o.port = static_cast<int>(*port);
        } else if (a == "--db") {
            if (!value(o.dbPath))
                return false;
        } else if (a == "--otp-log") {
            if (!value(o.otpLog))
                return false;
        } else if (a == "--tls-cert") {
            if (!value(o.tlsCert))
                return false;
        } else if (a == "--tls-key") {
            if (!value(o.tlsKey))
                return false;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--test-hooks") {
            o.testHooks = true;
        } else {
            return false;
        }
    }
    // A database path is required. The TLS certificate and key must be given together or not at
    // all, so giving only one of them fails.
    return !o.dbPath.empty() && o.tlsCert.empty() == o.tlsKey.empty();
}

// ---- fault injection (only with --test-hooks) ----

struct FailRule {
    // One of the modes hookReply accepts; answer() decides from it whether to delay, decorate or
    // replace the reply.
    std::string mode;
    // How many more matching requests this rule affects. takeRule lowers it by one per use and
    // removes the rule when it reaches zero.
    int count = 1;
    // Path prefix checked by pathMatches; an empty path matches every request.
    std::string path;
    // Delay in milliseconds, used only by the "slow" mode.
    int ms = 2000;
    // mode "answer": the status and the JSON body to answer with instead.
    int status = 200;
    std::string body;
};

// Guards gRules. It is taken by takeRule on each request while test hooks are on, and by the
// /__test/fail handler.
std::mutex gHooksMu;
// Rules in the order they were added. takeRule applies the earliest rule whose path matches, so
// later rules for the same path wait until the earlier ones are used up.
std::vector<FailRule> gRules;

// True for an empty prefix, for a raw path that starts with the prefix, or for a path that starts
// with "/api" and continues with the prefix. So the prefix "/user/" matches both "/user/5" and
// "/api/user/5".
bool pathMatches(const std::string &rawPath, const std::string &prefix)
{
    if (prefix.empty())
        return true;
    if (rawPath.rfind(prefix, 0) == 0)
        return true;
    // "/user/..." also names "/api/user/...".
    return rawPath.rfind("/api", 0) == 0 && rawPath.compare(4, prefix.size(), prefix) == 0;
}

// Copies the first matching rule and uses up one count of the stored one under gHooksMu. The copy
// is made before a possible erase, so the returned rule stays valid.
std::optional<FailRule> takeRule(const std::string &rawPath)
{
    std::lock_guard<std::mutex> lock(gHooksMu);
    for (auto it = gRules.begin(); it != gRules.end(); ++it) {
        if (!pathMatches(rawPath, it->path))
            continue;
        FailRule r = *it;
        // Erasing invalidates it, but the function returns right after, so the loop never advances
        // a dead iterator.
        if (--it->count <= 0)
            gRules.erase(it);
        return r;
    }
    return std::nullopt;
}

// Adds count transactions to a contact in one go (for measurements with a long history).
Reply bulkTransactions(App &app, const Form &form)
{
    // Both fields are trimmed. count must lie in 1..200000, and a missing or non-numeric value
    // gets the same 422.
    auto cid = parseId(trim(form.get("contact_id")));
    auto count = parseId(trim(form.get("count")));
    if (!cid || !count || *count < 1 || *count > 200000)
        return jsonReply(422, envelope(false, "contact_id and count (1 to 200000) are required."));
    // Takes the same writer lock that dispatch holds for writes, because this hook writes to the
    // database outside dispatch.
    std::lock_guard<std::mutex> lock(app.shared.writeMu);
    // All inserted rows and the rebalance are committed together at the end.
    DbTransaction tx(app.db);
    // Finds the contact's user and book; every inserted row copies these two values.
    auto owner = app.db.prepare("SELECT user_id, book_id FROM contacts WHERE id = ?1");
    owner.bind(1, *cid);
    if (!owner.step())
        return jsonReply(404, envelope(false, "Contact not found."));
    // Every row gets the same date; the rows differ only in number, type and amount.
    const std::string date = "2020-01-01 10:00";
    const std::string now = nowUtcStamp();
    auto add = app.db.prepare("INSERT INTO transactions (user_id, book_id, contact_id, transaction_no, type, amount, "
                              "transaction_date, sort_key, description, receipt, created_at, updated_at) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '', '', ?9, ?9)");
    // Even i adds a credit of 10.0 and odd i a debit of 4.0, numbered from 1. A count of 3 gives
    // credit 1, debit 2 and credit 3.
    for (int64_t i = 0; i < *count; ++i) {
        bool credit = i % 2 == 0;
        // The one prepared insert is reset and rebound for each row instead of being prepared
        // again.
        add.reset();
        add.bindAll({owner.i64(0), owner.i64(1), *cid, std::to_string(i + 1), std::string(credit ? "credit" : "debit"),
                     credit ? 10.0 : 4.0, date, dateSortKey(date), now});
        add.run();
    }
    // The contact is rebalanced once, after all rows are in place, not once per insert.
    rebalanceContact(app, *cid, "", 0);
    tx.commit();
    return ok("Transactions added.");
}

// Serves the /__test/ endpoints, which answer() only routes here when --test-hooks is set. Any
// other method and path pair gets a 404 envelope.
Reply hookReply(App &app, const std::string &method, const std::string &rawPath, const std::string &rawQuery,
                const std::string &body)
{
    std::string err;
    if (method == "POST" && rawPath == "/__test/bulk-transactions") {
        auto form = parseForm(body, err);
        if (!form)
            return jsonReply(422, envelope(false, err));
        return bulkTransactions(app, *form);
    }
    if (method == "POST" && rawPath == "/__test/fail") {
        auto form = parseForm(body, err);
        if (!form)
            return jsonReply(422, envelope(false, err));
        std::string mode = form->get("mode");
        // "clear" removes every rule and ignores the other fields.
        if (mode == "clear") {
            std::lock_guard<std::mutex> lock(gHooksMu);
            gRules.clear();
            return ok("Fault rules cleared.");
        }
        // Accepted modes. answer() runs "slow" and "leading_blank" around the normal reply,
        // "answer" replaces the reply, and faultReply builds the rest.
        static const char *modes[] = {"status500", "status404",    "html", "malformed",
                                      "invalid_utf8", "leading_blank", "slow", "answer"};
        bool known = false;
        for (const char *m : modes)
            known = known || mode == m;
        if (!known)
            return jsonReply(422, envelope(false, "Unknown mode."));
        FailRule rule;
        rule.mode = mode;
        // count defaults to 1 when absent and otherwise must lie in 1..100000.
        if (form->has("count")) {
            auto c = parseId(trim(form->get("count")));
            if (!c || *c < 1 || *c > 100000)
                return jsonReply(422, envelope(false, "count must be a whole number from 1."));
            rule.count = static_cast<int>(*c);
        }
        // Stored untrimmed; an absent path is empty and so matches every request.
        rule.path = form->get("path");
        // ms defaults to 2000 when absent and may be anything from 0 to 60000.
        if (form->has("ms")) {
            auto ms = parseId(trim(form->get("ms")));
            if (!ms || *ms > 60000)
                return jsonReply(422, envelope(false, "ms must be a whole number up to 60000."));
            rule.ms = static_cast<int>(*ms);
        }
        // status and body are read only for "answer". The body is sent exactly as given, with
        // status 200 unless one is supplied.
        if (mode == "answer") {
            rule.body = form->get("body");
            if (form->has("status")) {
                auto st = parseId(trim(form->get("status")));
                if (!st || *st < 100 || *st > 599)
                    return jsonReply(422, envelope(false, "status must be an HTTP status."));
                rule.status = static_cast<int>(*st);
            }
        }
        std::lock_guard<std::mutex> lock(gHooksMu);
        gRules.push_back(rule);
        return ok("Fault rule added.");
    }
    // Returns the code recorded in shared.lastOtp for the e-mail, so a test can finish sign-up or
    // reset without reading mail. The lookup key is the trimmed, lower-cased address.
    if (method == "GET" && rawPath == "/__test/otp") {
        auto query = parseForm(rawQuery, err);
        if (!query)
            return jsonReply(422, envelope(false, err));
        std::string email = toLowerAscii(trim(query->get("email")));
        std::lock_guard<std::mutex> lock(app.shared.otpMu);
        auto it = app.shared.lastOtp.find(email);
        if (it == app.shared.lastOtp.end())
            return jsonReply(404, envelope(false, "No code was sent to this e-mail."));
        Json data = Json::object();
        data.set("email", email);
        data.set("otp", it->second);
        return ok("", data);
    }
    // Sets or clears the avatar of the account with this e-mail in shared memory only. userJson
    // reports it, and nothing is written to the database.
    if (method == "POST" && rawPath == "/__test/avatar") {
        auto form = parseForm(body, err);
        if (!form)
            return jsonReply(422, envelope(false, err));
        std::string email = toLowerAscii(trim(form->get("email")));
        auto st = app.db.prepare("SELECT id FROM users WHERE email = ?1");
        st.bind(1, email);
        if (!st.step())
            return jsonReply(404, envelope(false, "No account has this e-mail."));
        int64_t userId = st.i64(0);
        // A given path is used as it stands unless an image is also sent, which takes precedence.
        std::string avatar = form->get("path");
        std::lock_guard<std::mutex> lock(app.shared.avatarMu);
        // The decoded image is stored under a random hex name with its extension, and dispatch's
        // /storage/avatars/ branch serves it from there.
        if (form->has("image")) {
            StoredImage img;
            try {
                img = decodeReceipt(form->get("image"));
            } catch (const HttpError &e) {
                return jsonReply(e.status, envelope(false, e.what()));
            }
            std::string name = randomHex(16) + "." + img.ext;
            app.shared.avatarImages[name] = {img.mime, img.bytes};
            avatar = "storage/avatars/" + name;
        }
        // With neither a path nor an image, the avatar is removed and userJson reports null.
        if (avatar.empty())
            app.shared.avatars.erase(userId);
        else
            app.shared.avatars[userId] = avatar;
        Json data = Json::object();
        data.set("avatar", avatar);
        return ok("Avatar set.", data);
    }
    return jsonReply(404, envelope(false, "Not found."));
}

// ---- routing ----

bool matchRoute(const Route &route, const std::vector<std::string> &segs, std::map<std::string, std::string> &params)
{
    // A pattern matches only a path with the same number of segments. "{name}" matches any segment
    // and "{#name}" only a segment that parseId accepts; the value is stored without the braces or
    // '#', so "{#uid}" against "42" gives params["uid"] = "42".
    if (route.pattern.size() != segs.size())
        return false;
    params.clear();
    for (size_t i = 0; i < segs.size(); ++i) {
        const std::string &p = route.pattern[i];
        // The size check makes "{}" compare literally instead of becoming a placeholder with an
        // empty name.
        if (p.size() > 2 && p.front() == '{' && p.back() == '}') {
            bool numeric = p[1] == '#';
            // For "{#uid}" (size 6), the name starts at 2 and is 6 - 3 = 3 characters long, giving
            // "uid".
            std::string name = p.substr(numeric ? 2 : 1, p.size() - (numeric ? 3 : 2));
            if (numeric && !parseId(segs[i]))
                return false;
            params[name] = segs[i];
        } else if (p != segs[i]) {
            return false;
        }
    }
    return true;
}

// Splits at every slash and keeps empty segments: "a//b" gives "a", "", "b"; "" gives one empty
// segment; "a/" gives "a", "". A trailing slash therefore changes the segment count, so a pattern
// without it does not match.
std::vector<std::string> splitPath(const std::string &p)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (true) {
        size_t slash = p.find('/', pos);
        out.push_back(p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    return out;
}

// The connection of the calling worker (opened on its first request).
App &workerApp(Shared &shared)
{
    // One App per worker thread, created on the thread's first request and kept for its life, so
    // concurrent handlers never share an App or its database connection.
    thread_local std::unique_ptr<App> app;
    if (!app)
        app = std::make_unique<App>(shared);
    return *app;
}

class Server {
public:
    // Routes are appended group by group. dispatch takes the first route whose pattern and method
    // both match, so an earlier group wins when patterns overlap.
    explicit Server(Shared &shared) : shared_(shared)
    {
        addAccountRoutes(routes_);
        addBookRoutes(routes_);
        addContactRoutes(routes_);
        addTransactionRoutes(routes_);
        addIncomeExpenseRoutes(routes_);
        addProductRoutes(routes_);
    }

    void handle(const httplib::Request &req, const std::string &body, httplib::Response &res)
    {
        // The watch is told this worker is busy until the answer is built. withBody calls answered
        // itself on the refusal paths that never reach handle.
        ConnectionWatch::handling();
        answer(req, body, res);
        ConnectionWatch::answered();
    }

private:
    void answer(const httplib::Request &req, const std::string &body, httplib::Response &res)
    {
        // Splits the target at the first '?'. The raw path, not yet percent-decoded, is used both
        // for hook matching and for routing.
        std::string target = req.target;
        auto q = target.find('?');
        std::string rawPath = target.substr(0, q);
        std::string rawQuery = q == std::string::npos ? std::string() : target.substr(q + 1);

        Reply reply;
        // /__test/ paths are special only with test hooks on. Otherwise they go to dispatch, which
        // answers 404 because they do not start with /api.
        if (rawPath.rfind("/__test/", 0) == 0 && shared_.opts.testHooks) {
            try {
                reply = hookReply(workerApp(shared_), req.method, rawPath, rawQuery, body);
            } catch (const std::exception &e) {
                std::cerr << "standin: internal error: " << e.what() << std::endl;
                reply = jsonReply(500, envelope(false, "Internal server error."));
            }
        } else {
            // The rule is taken before dispatch, so each matching request uses up one count
            // whatever the mode.
            std::optional<FailRule> rule;
            if (shared_.opts.testHooks)
                rule = takeRule(rawPath);
            // "slow" only delays. The request then goes on to dispatch and is answered normally.
            if (rule && rule->mode == "slow")
                std::this_thread::sleep_for(std::chrono::milliseconds(rule->ms));
            // An "answer" rule replaces the reply with its own status and body and keeps Reply's
            // default content type.
            if (rule && rule->mode == "answer") {
                reply.status = rule->status;
                reply.body = rule->body;
            } else if (rule && rule->mode != "slow" && rule->mode != "leading_blank") {
                reply = faultReply(rule->mode);
            } else {
                reply = dispatch(req, body, rawPath, rawQuery);
                // "leading_blank" keeps the real status but puts whitespace before the body and
                // labels it plain text.
                if (rule && rule->mode == "leading_blank") {
                    reply.body = " \n\t " + reply.body;
                    reply.contentType = "text/plain; charset=utf-8";
                }
            }
        }
        res.status = reply.status;
        // Retry-After is set only when the reply carries a positive wait, as the throttled replies
        // in the account routes do.
        if (reply.retryAfter > 0)
            res.set_header("Retry-After", std::to_string(reply.retryAfter));
        res.set_content(reply.body, reply.contentType.c_str());
    }

    // status500 and status404 use the normal JSON envelope. The other modes set raw bodies and
    // keep Reply's default status.
    static Reply faultReply(const std::string &mode)
    {
        Reply r;
        if (mode == "status500") {
            r = jsonReply(500, envelope(false, "Injected server error."));
        } else if (mode == "status404") {
            r = jsonReply(404, envelope(false, "Not found."));
        } else if (mode == "html") {
            r.contentType = "text/html; charset=utf-8";
            r.body = "<!DOCTYPE html><html><head><title>Just a moment...</title></head>"
                     "<body><p>Checking your browser before accessing the site.</p></body></html>";
        } else if (mode == "malformed") {
            // The JSON stops in the middle of an array element and cannot be parsed.
            r.body = "{\"success\": true, \"message\": \"ok\", \"data\": [{\"id\": 1,";
        } else {  // invalid_utf8
            r.body = "{\"success\":true,\"message\":\"\xC3\x28\xFF\",\"data\":[]}";
        }
        return r;
    }

    // Serves receipt files, the avatars held in memory and the /api routes. An HttpError becomes
    // its own status and message; any other exception is logged and answered with 500.
    Reply dispatch(const httplib::Request &req, const std::string &body, const std::string &rawPath,
                   const std::string &rawQuery)
    {
        try {
            static const std::string receipts = "/storage/receipts/";
            if (rawPath.rfind(receipts, 0) == 0) {
                if (req.method != "GET" && req.method != "HEAD")
                    return jsonReply(405, envelope(false, "Method not allowed."));
                // Only names the server made: 32 hex digits and an image extension.
                std::string name = rawPath.substr(receipts.size());
                // Accepts only a name whose first 32 characters are lower-case hex and are
                // followed by a dot and one of four exact extensions. find_first_not_of returns 32
                // exactly when the first 32 characters are hex, because character 32 is the dot; a
                // slash, "..", upper case or "png.png" is refused.
                auto dot = name.find('.');
                std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
                bool plain = dot == 32 && name.find_first_not_of("0123456789abcdef") == 32
                             && (ext == "png" || ext == "jpg" || ext == "gif" || ext == "webp");
                if (!plain)
                    return jsonReply(404, envelope(false, "Not found."));
                return serveReceipt(workerApp(shared_), name);
            }
            static const std::string avatars = "/storage/avatars/";
            if (rawPath.rfind(avatars, 0) == 0) {
                // avatarMu is held while the body is copied, so the /__test/avatar hook cannot
                // change the map during the read.
                std::lock_guard<std::mutex> lock(shared_.avatarMu);
                auto it = shared_.avatarImages.find(rawPath.substr(avatars.size()));
                // For avatars, other methods and unknown names both get 404, not 405.
                if (req.method != "GET" || it == shared_.avatarImages.end())
                    return jsonReply(404, envelope(false, "Not found."));
                Reply r;
                r.contentType = it->second.first;
                r.body = it->second.second;
                return r;
            }
            // Only "/api" itself or "/api/..." is routed; "/apix" and similar paths get 404.
            if (rawPath != "/api" && rawPath.rfind("/api/", 0) != 0)
                return jsonReply(404, envelope(false, "Not found."));

            Request r;
            r.method = req.method;
            // Drops the five characters "/api/" before splitting. "/api" and "/api/" both give one
            // empty segment, and "/api/user/7" gives "user", "7".
            for (const auto &raw : splitPath(rawPath.size() > 5 ? rawPath.substr(5) : std::string())) {
                // Each segment is decoded on its own after splitting, so an encoded slash stays
                // inside its segment instead of adding one.
                auto seg = percentDecode(raw, false);
                if (!seg || !isValidUtf8(*seg))
                    return jsonReply(400, envelope(false, "The path is not valid percent-encoded UTF-8."));
                r.segments.push_back(*seg);
            }
            const Route *route = nullptr;
            // Records a route whose path matched under another method, so that the answer is 405
            // rather than 404.
            bool otherMethod = false;
            for (const auto &rt : routes_) {
                std::map<std::string, std::string> params;
                if (!matchRoute(rt, r.segments, params))
                    continue;
                if (rt.method != req.method) {
                    otherMethod = true;
                    continue;
                }
                route = &rt;
                r.params = std::move(params);
                break;
            }
            if (!route)
                return otherMethod ? jsonReply(405, envelope(false, "Method not allowed."))
                                   : jsonReply(404, envelope(false, "Not found."));

            std::string err;
            // The body and query are parsed only after a route matched, so an unknown path gets
            // 404 even when its body is malformed.
            auto form = parseForm(body, err);
            if (!form)
                return jsonReply(422, envelope(false, err));
            r.form = std::move(*form);
            auto query = parseForm(rawQuery, err);
            if (!query)
                return jsonReply(422, envelope(false, err));
            r.query = std::move(*query);
            // Any Authorization header sets hasBearer. bearer is filled only when the first seven
            // characters, in any case, are "bearer ", so "Bearer  abc " gives "abc".
            if (req.has_header("Authorization")) {
                std::string h = trim(req.get_header_value("Authorization"));
                r.hasBearer = true;
                if (toLowerAscii(h.substr(0, 7)) == "bearer ")
                    r.bearer = trim(h.substr(7));
            }
            App &app = workerApp(shared_);
            // GET and HEAD handlers run without the writer lock and outside a transaction.
            if (req.method == "GET" || req.method == "HEAD")
                return route->handler(app, r);
            // One writer at a time; a request's writes stand or fall together.
            std::lock_guard<std::mutex> lock(shared_.writeMu);
            // The transaction is committed only when the handler returns. A thrown HttpError
            // leaves before the commit, so its writes are not committed.
            DbTransaction tx(app.db);
            Reply reply = route->handler(app, r);
            tx.commit();
            return reply;
        } catch (const HttpError &e) {
            return jsonReply(e.status, envelope(false, e.what()));
        } catch (const std::exception &e) {
            std::cerr << "standin: internal error: " << e.what() << std::endl;
            return jsonReply(500, envelope(false, "Internal server error."));
        }
    }

    Shared &shared_;
    std::vector<Route> routes_;
};

}  // namespace

int main(int argc, char **argv)
{
    Options opts;
    // --help counts only as the sole argument; combined with other flags it fails parsing.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        usage(std::cout);
        return 0;
    }
    if (!parseArgs(argc, argv, opts)) {
        usage(std::cerr);
        return 2;
    }
    // libsodium is initialised before any handler hashes passwords or draws random codes.
    if (sodium_init() < 0) {
        std::cerr << "standin: libsodium failed to start" << std::endl;
        return 1;
    }

    // SIGTERM and SIGINT are taken by one thread with sigwait; block them everywhere else.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // The mask is set before any thread starts, so every later thread inherits it and only sigwait
    // in signalThread receives these signals.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a closed socket then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    Shared shared(opts);
    std::unique_ptr<App> app;
    try {
        // The main thread's own App opens the database. An error from it, from the token update or
        // from seeding ends the process with status 1.
        app = std::make_unique<App>(shared);
        // Tokens from before lifetimes were kept get one from now.
        app->db.run("UPDATE tokens SET expires_at = ?1 WHERE expires_at IS NULL",
                    {unixNow() + opts.tokenLifetime});
        // Demo data is seeded only into a newly created database; an existing one is left as it
        // is.
        if (opts.demo) {
            if (app->db.isNew())
                seedDemo(*app);
            else
                std::cout << "demo: the database is not new; nothing was seeded" << std::endl;
        }
    } catch (const std::exception &e) {
        std::cerr << "standin: " << e.what() << std::endl;
        return 1;
    }

    // Outlives the server: its workers are watched by it.
    ConnectionWatch watch(opts.headTimeout, opts.bodyTimeout);
    // Both server kinds are held through the base type, so the setup below serves either.
    std::unique_ptr<httplib::Server> http;
    const bool tls = !opts.tlsCert.empty();
    if (tls) {
        auto s = std::make_unique<httplib::SSLServer>(opts.tlsCert.c_str(), opts.tlsKey.c_str());
        // is_valid is false when the certificate or key cannot be loaded.
        if (!s->is_valid()) {
            std::cerr << "standin: cannot load the TLS certificate or key" << std::endl;
            return 1;
        }
        http = std::move(s);
    } else {
        http = std::make_unique<httplib::Server>();
    }

    // Each worker pool comes from the watch, sized by --workers, so the watch can follow every
    // worker.
    http->new_task_queue = [&watch, &opts] { return watch.newQueue(static_cast<size_t>(opts.workers)); };
    Server server(shared);
    // Used for GET and one DELETE registration; these pass the body the library has already read.
    auto handler = [&server](const httplib::Request &req, httplib::Response &res) {
        server.handle(req, req.body, res);
    };
    // Bodies are read through a content reader: the library's own form parsing stops at 8 KiB.
    auto withBody = [&server](const httplib::Request &req, httplib::Response &res,
                              const httplib::ContentReader &reader) {
        // Fields come URL-encoded; the body is not read, so the connection ends with this answer.
        if (req.is_multipart_form_data()) {
            // 415 with Connection: close, because the unread multipart body is still on the
            // connection.
            res.status = 415;
            res.set_header("Connection", "close");
            res.set_content(envelope(false, "Send the fields as application/x-www-form-urlencoded, "
                                            "not as multipart/form-data.")
                                .dump(),
                            "application/json; charset=utf-8");
            ConnectionWatch::answered();
            return;
        }
        std::string body;
        bool tooLarge = false;
        // Tells the watch that this worker is now reading the body.
        ConnectionWatch::readingBody();
        // A request without a length or chunks has no body (the library would wait for the close).
        const bool hasBody = req.has_header("Content-Length")
                             || toLowerAscii(req.get_header_value("Transfer-Encoding")).find("chunked")
                                    != std::string::npos;
        // The reader returns false when the callback stops it or the read fails. The callback
        // stops as soon as the next chunk would pass kMaxBody; with 8 MiB already held, one more
        // byte stops it.
        bool read = !hasBody || reader([&](const char *data, size_t len) {
            if (body.size() + len > kMaxBody) {
                tooLarge = true;
                return false;
            }
            body.append(data, len);
            return true;
        });
        if (!read) {
            // The library may already have set 413 from its own payload limit. Any other failed
            // read means the body ended early and gets 400.
            tooLarge = tooLarge || res.status == 413;
            res.status = tooLarge ? 413 : 400;
            res.set_content(envelope(false, tooLarge ? "The request body is too large." : "The request body was cut short.")
                                .dump(),
                            "application/json; charset=utf-8");
            ConnectionWatch::answered();
            return;
        }
        server.handle(req, body, res);
    };
    // A regex that matches any path, including across line breaks, so every target reaches Server,
    // which routes it itself.
    const std::string any = R"([\s\S]*)";
    http->Get(any, handler);
    http->Post(any, withBody);
    http->Put(any, withBody);
    http->Delete(any, withBody);
    http->Delete(any, handler);
    http->Patch(any, withBody);
    http->set_payload_max_length(kMaxBody);
    http->set_tcp_nodelay(true);
    // Idle keep-alive connections hold a worker and delay the stop: keep them short.
    http->set_keep_alive_timeout(1);
    // A body set earlier is kept; otherwise the status gets a JSON envelope, with a size message
    // for 413.
    http->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (!res.body.empty())
            return;
        std::string msg = res.status == 413 ? "The request body is too large." : "The request was refused.";
        res.set_content(envelope(false, msg).dump(), "application/json; charset=utf-8");
    });
    // An exception that escapes a handler becomes a 500 JSON envelope; the exception itself is not
    // inspected.
    http->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        res.status = 500;
        res.set_content(envelope(false, "Internal server error.").dump(), "application/json; charset=utf-8");
    });

    int port = opts.port;
    // Port 0 binds to any free port, and the number it returns is the one printed and stored in
    // siteRoot.
    if (port == 0) {
        port = http->bind_to_any_port(opts.host);
        if (port <= 0) {
            std::cerr << "standin: cannot listen on " << opts.host << std::endl;
            return 1;
        }
    } else if (!http->bind_to_port(opts.host, port)) {
        std::cerr << "standin: cannot listen on " << opts.host << ":" << port << std::endl;
        return 1;
    }
    std::string hostPart = opts.host.find(':') != std::string::npos ? "[" + opts.host + "]" : opts.host;
    // siteRoot is set after binding, so it carries the real port.
    shared.siteRoot = std::string(tls ? "https" : "http") + "://" + hostPart + ":" + std::to_string(port);

    std::atomic<bool> stopping{false};
    std::atomic<bool> listenDone{false};
    // Waits for SIGTERM or SIGINT, tells the watch, then stops the server.
    std::thread signalThread([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        stopping = true;
        watch.stopping();
        // A stop that comes before the accept loop runs would be lost: wait for it.
        while (!http->is_running() && !listenDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        http->stop();
    });

    // Printed once the socket is bound, just before the accept loop starts.
    std::cout << "listening on " << shared.siteRoot << "/api" << std::endl;
    std::fflush(stdout);

    // Blocks until stop() is called or listening fails.
    bool listened = http->listen_after_bind();
    listenDone = true;
    // When listening ended with no signal, this sends SIGTERM to the signal thread so that its
    // sigwait returns and join can finish; listenDone is already set, so its wait loop exits at
    // once.
    if (!stopping)
        pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    // The server is destroyed before the App. watch, declared earlier, outlives both.
    http.reset();
    app.reset();
    // Exit status 1 only when listening failed and no stop had been asked for.
    if (!listened && !stopping) {
        std::cerr << "standin: the server stopped unexpectedly" << std::endl;
        return 1;
    }
    return 0;
}
