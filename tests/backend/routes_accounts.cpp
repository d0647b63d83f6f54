// Accounts: sign-up with a one-time code, sign-in, password reset, the contact sign-in.
#include "app.h"

#include <sodium.h>

#include <cstdio>

namespace standin {

namespace {

// One-time codes are valid for 600 seconds after they are issued.
constexpr int64_t kOtpTtl = 10 * 60;
// A reset token lasts 900 seconds, which is separate from --token-lifetime.
constexpr int64_t kResetTtl = 15 * 60;
// The fifth wrong try marks a code as used, which locks it.
constexpr int kOtpMaxAttempts = 5;
// The one-hour window that codeFlood counts over; issueOtp prunes request records older than it.
constexpr int64_t kCodeWindow = 3600;
// Password bounds, counted in code points by passwordProblem.
constexpr size_t kPasswordMin = 6;
constexpr size_t kPasswordMax = 256;

// Cheap enough for tests that create many accounts, still a real Argon2id hash.
constexpr unsigned long long kPwOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// 16 MiB memory limit for each hash.
constexpr size_t kPwMem = 16u * 1024u * 1024u;

std::string normalizeEmail(const std::string &e)
{
    return toLowerAscii(trim(e));
}

bool looksLikeEmail(const std::string &e)
{
    auto at = e.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= e.size() || e.find('@', at + 1) != std::string::npos)
        return false;
    if (e.find_first_of(" \t\r\n<>()[]\\,;:\"") != std::string::npos)
        return false;
    auto dot = e.find('.', at);
    return dot != std::string::npos && dot > at + 1 && dot + 1 < e.size();
}

// A missing field throws 422. A present but empty field returns "", so callers check emptiness
// themselves.
std::string requireKey(const Request &r, const char *key)
{
    if (!r.form.has(key))
        throw HttpError(422, std::string("The field ") + key + " is required.");
    return r.form.get(key);
}

struct UserRow {
    int64_t id = 0;
    std::string hash;
    bool verified = false;
};

std::optional<UserRow> findUser(App &app, const std::string &email)
{
    auto st = app.db.prepare("SELECT id, password_hash, verified FROM users WHERE email = ?1");
    st.bind(1, email);
    if (!st.step())
        return std::nullopt;
    return UserRow{st.i64(0), st.text(1), st.i64(2) != 0};
}

// Uses the user's default book when that book belongs to the user, otherwise the lowest book id,
// otherwise 0.
int64_t currentBook(App &app, int64_t userId)
{
    auto b = app.db.scalarInt("SELECT b.id FROM users u JOIN books b ON b.id = u.default_book_id "
                              "AND b.user_id = u.id WHERE u.id = ?1",
                              {userId});
    if (b)
        return *b;
    return app.db.scalarInt("SELECT MIN(id) FROM books WHERE user_id = ?1", {userId}).value_or(0);
}

// The e-mail is part of the digest, so the same code sent to two addresses is stored as two
// different hashes.
std::string otpDigest(const std::string &email, const std::string &code)
{
    return tokenDigest(email + "\n" + code);
}

// A 429 when this e-mail was sent its share of codes within the last hour.
std::optional<Reply> codeFlood(App &app, const std::string &email)
{
    // Counts the requests made within the last hour. The wait is the oldest one's time + 3600 -
    // now; a request made 3000 seconds ago gives 600 seconds.
    int64_t now = unixNow();
    auto st = app.db.prepare("SELECT COUNT(*), MIN(at) FROM otp_requests WHERE email = ?1 AND at > ?2");
    st.bind(1, email).bind(2, now - kCodeWindow);
    if (!st.step() || st.i64(0) < app.opts.codesPerHour)
        return std::nullopt;
    int64_t left = st.i64(1) + kCodeWindow - now;
    return tooMany("Too many codes were asked for this e-mail. Please try again in " + waitText(left) + ".", left);
}

// Replaces the e-mail's earlier codes and drops expired ones. (Until then a code locked by
// wrong tries stays, unusable: it lets a new one be asked for.)
void issueOtp(App &app, const std::string &email, const char *purpose)
{
    char code[8];
    // Draws from 0 to 999999 and zero-pads to six digits, so 42 becomes "000042"; the buffer holds
    // six digits and the terminating NUL.
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
    int64_t now = unixNow();
    // Leaves at most one code per e-mail and also clears the expired codes of every address.
    app.db.run("DELETE FROM otps WHERE email = ?1 OR expires_at < ?2", {email, now});
    app.db.run("DELETE FROM otp_requests WHERE at <= ?1", {now - kCodeWindow});
    // Each issued code is recorded here; codeFlood counts these records.
    app.db.run("INSERT INTO otp_requests (email, at) VALUES (?1, ?2)", {email, now});
    // Only the digest is stored; the plain code goes only to deliverOtp.
    app.db.run("INSERT INTO otps (email, purpose, code_hash, expires_at) VALUES (?1, ?2, ?3, ?4)",
               {email, std::string(purpose), otpDigest(email, code), now + kOtpTtl});
    app.deliverOtp(email, code);
}

std::string signInKey(const char *kind, const std::string &who)
{
    return std::string(kind) + ":" + who;
}

std::optional<Reply> signInWait(App &app, const std::string &key)
{
    int64_t ms = app.shared.signIns.waitLeft(key);
    if (ms <= 0)
        return std::nullopt;
    // Rounds milliseconds up to whole seconds, so 1001 ms gives 2.
    int64_t seconds = (ms + 999) / 1000;
    return tooMany("Too many failed sign-ins. Please try again in " + waitText(seconds) + ".", seconds);
}

void signInFailed(App &app, const std::string &key)
{
    app.shared.signIns.failed(key, app.opts.signInFailures, app.opts.signInWait);
}

// Tokens handed out before the e-mail was confirmed (by whoever signed up) never open it.
void markVerified(App &app, int64_t userId)
{
    // Removes only 'user' tokens; reset and contact tokens of the account stay.
    app.db.run("DELETE FROM tokens WHERE user_id = ?1 AND kind = 'user'", {userId});
    app.db.run("UPDATE users SET verified = 1 WHERE id = ?1", {userId});
}

// The user object goes in the envelope's data, and token and book_id are added at the top level of
// the body.
Reply signedIn(App &app, const std::string &message, int64_t userId, const std::string &token)
{
    Json body = envelope(true, message, userJson(app, userId));
    body.set("token", token);
    body.set("book_id", currentBook(app, userId));
    return jsonReply(200, body);
}

std::optional<std::string> passwordProblem(const std::string &password)
{
    // Counts code points, not bytes, so six multi-byte letters pass.
    if (codePoints(password) < kPasswordMin)
        return "The password must be at least 6 characters.";
    if (codePoints(password) > kPasswordMax)
        return "The password is too long.";
    return std::nullopt;
}

Reply signUp(App &app, Request &r)
{
    std::string name = trim(requireKey(r, "name"));
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string password = requireKey(r, "password");
    if (name.empty())
        return refused("Please enter your name.");
    if (codePoints(name) > 200)
        return refused("The name is too long (at most 200 characters).");
    if (!looksLikeEmail(email) || email.size() > 254)
        return refused("Please enter a valid e-mail address.");
    if (auto p = passwordProblem(password))
        return refused(*p);

    int64_t userId;
    // A confirmed e-mail is refused. An unconfirmed one, if not throttled, takes the new name and
    // password.
    if (auto existing = findUser(app, email)) {
        if (existing->verified)
            return refused("This e-mail is already registered. Please sign in.");
        if (auto flood = codeFlood(app, email))
            return *flood;
        // An unconfirmed sign-up may be repeated; the new code goes to the same address.
        userId = existing->id;
        app.db.run("UPDATE users SET name = ?1, password_hash = ?2 WHERE id = ?3",
                   {name, hashPassword(password), userId});
        // Every token of the unconfirmed account is removed, so sessions from an earlier sign-up
        // end.
        app.db.run("DELETE FROM tokens WHERE user_id = ?1", {userId});
        // A book is created if the account has none left.
        if (currentBook(app, userId) == 0)
            createBook(app, userId, "دفتر اصلی", 1);
    } else {
        // The new user and its first book are created in one transaction.
        DbTransaction tx(app.db);
        userId = createUser(app, name, email, password, false);
        createBook(app, userId, "دفتر اصلی", 1);
        tx.commit();
    }
    issueOtp(app, email, "signup");
    // Sign-up hands out a user token at once, although login refuses unconfirmed accounts.
    std::string token = issueToken(app, Caller::User, userId, 0, "", app.opts.tokenLifetime);
    return signedIn(app, "Account created. Enter the code sent to your e-mail.", userId, token);
}

Reply login(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string password = requireKey(r, "password");
    // Failures are counted per normalized e-mail and checked before the lookup, so throttling also
    // covers addresses that have no account.
    const std::string key = signInKey("email", email);
    if (auto wait = signInWait(app, key))
        return *wait;
    auto user = findUser(app, email);
    // An unknown e-mail, a password over 4 × 256 = 1024 bytes or a wrong hash count as the same
    // failure and get the same message.
    if (!user || password.size() > 4 * kPasswordMax
        || crypto_pwhash_str_verify(user->hash.c_str(), password.data(), password.size()) != 0) {
        signInFailed(app, key);
        return refused("The e-mail or the password is wrong.");
    }
    // The failure count is reset even for an unconfirmed account; the refusal comes after it.
    app.shared.signIns.succeeded(key);
    if (!user->verified)
        return refused("Please confirm your e-mail with the code that was sent to it first.");
    std::string token = issueToken(app, Caller::User, user->id, 0, "", app.opts.tokenLifetime);
    return signedIn(app, "Signed in.", user->id, token);
}

Reply verifyOtp(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string code = trim(requireKey(r, "otp"));
    app.db.run("DELETE FROM otps WHERE expires_at < ?1", {unixNow()});
    // Only the newest code that is unused and unexpired is checked.
    auto st = app.db.prepare("SELECT id, purpose, code_hash FROM otps WHERE email = ?1 "
                             "AND used = 0 AND expires_at >= ?2 ORDER BY id DESC LIMIT 1");
    st.bind(1, email).bind(2, unixNow());
    if (!st.step())
        return refused("The code is wrong or has expired.");
    int64_t otpId = st.i64(0);
    std::string purpose = st.text(1);
    std::string expected = st.text(2);
    std::string given = otpDigest(email, code);
    // The length check comes first; both sides are digests of equal length, compared in constant
    // time.
    if (code.size() != 6 || sodium_memcmp(given.data(), expected.data(), given.size()) != 0) {
        // One statement raises attempts and sets used on the fifth wrong try, locking the code.
        app.db.run("UPDATE otps SET attempts = attempts + 1, used = (attempts + 1 >= ?2) WHERE id = ?1",
                   {otpId, static_cast<int64_t>(kOtpMaxAttempts)});
        return refused("The code is wrong or has expired.");
    }
    // The code is removed on success, so it works only once.
    app.db.run("DELETE FROM otps WHERE id = ?1", {otpId});
    auto user = findUser(app, email);
    if (!user)
        return refused("No account uses this e-mail.");
    if (purpose == "signup") {
        markVerified(app, user->id);
        std::string token = issueToken(app, Caller::User, user->id, 0, "", app.opts.tokenLifetime);
        return signedIn(app, "Your e-mail is confirmed.", user->id, token);
    }
    // Reset code: the token only opens the password reset of this e-mail, once.
    std::string token = issueToken(app, Caller::Reset, user->id, 0, email, kResetTtl);
    return signedIn(app, "Code confirmed. Choose a new password.", user->id, token);
}

Reply resendOtp(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    auto user = findUser(app, email);
    if (!user)
        return refused("No account uses this e-mail.");
    // An unconfirmed account gets a new sign-up code, subject to the hourly limit.
    if (!user->verified) {
        if (auto flood = codeFlood(app, email))
            return *flood;
        issueOtp(app, email, "signup");
        return ok("A new code was sent to your e-mail.");
    }
    // A reset code that is still open, or was locked by wrong tries, can be sent anew.
    auto st = app.db.prepare("SELECT purpose, used, attempts FROM otps WHERE email = ?1 ORDER BY id DESC LIMIT 1");
    st.bind(1, email);
    if (st.step() && st.text(0) == "reset" && (st.i64(1) == 0 || st.i64(2) >= kOtpMaxAttempts)) {
        if (auto flood = codeFlood(app, email))
            return *flood;
        issueOtp(app, email, "reset");
        return ok("A new code was sent to your e-mail.");
    }
    return refused("There is no code waiting for this e-mail.");
}

Reply forgotPassword(App &app, Request &r)
{
    // A code is sent only to an e-mail that has an account, subject to the hourly limit.
    std::string email = normalizeEmail(requireKey(r, "email"));
    if (!findUser(app, email))
        return refused("No account uses this e-mail.");
    if (auto flood = codeFlood(app, email))
        return *flood;
    issueOtp(app, email, "reset");
    return ok("A code was sent to your e-mail.");
}

Reply resetPassword(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string password = requireKey(r, "password");
    // The request is accepted only with a reset token issued for this same e-mail.
    Caller c = app.resolveBearer(r);
    if (c.kind == Caller::None)
        throw HttpError(401, "Confirm the code sent to your e-mail first.");
    if (c.kind != Caller::Reset || c.email != email)
        throw HttpError(403, "This token does not allow a password reset for this e-mail.");
    if (auto p = passwordProblem(password))
        return refused(*p);
    DbTransaction tx(app.db);
    app.db.run("UPDATE users SET password_hash = ?1 WHERE id = ?2", {hashPassword(password), c.userId});
    // Every session of the account ends with the old password.
    app.db.run("DELETE FROM tokens WHERE user_id = ?1", {c.userId});
    // The confirmed code proved the e-mail: an unconfirmed sign-up counts as confirmed now.
    if (!app.db.scalarInt("SELECT verified FROM users WHERE id = ?1", {c.userId}).value_or(1))
        markVerified(app, c.userId);
    tx.commit();
    // Clears the sign-in failures for the e-mail, so the new password can be used at once.
    app.shared.signIns.succeeded(signInKey("email", email));
    return ok("Your password was changed. Please sign in.");
}

Reply getUser(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    return ok("", userJson(app, uid));
}

Reply contactAuth(App &app, Request &r)
{
    // Both fields are trimmed and must not be empty. Failures are counted per phone number.
    std::string phone = trim(requireKey(r, "phone"));
    std::string username = trim(requireKey(r, "username"));
    if (phone.empty() || username.empty())
        return refused("Please enter your phone number and user name.");
    const std::string key = signInKey("phone", phone);
    if (auto wait = signInWait(app, key))
        return *wait;
    // When several contacts share the phone number and user name, the lowest id signs in.
    auto id = app.db.scalarInt(
        "SELECT id FROM contacts WHERE phone = ?1 AND username = ?2 ORDER BY id LIMIT 1",
        {phone, username});
    if (!id) {
        signInFailed(app, key);
        return refused("No account matches this phone number and user name.");
    }
    app.shared.signIns.succeeded(key);
    // The token carries the contact's id, with user id 0.
    std::string token = issueToken(app, Caller::Contact, 0, *id, "", app.opts.tokenLifetime);
    Json body = envelope(true, "Welcome.", contactJson(app, *id));
    body.set("token", token);
    return jsonReply(200, body);
}

}  // namespace

// Produces libsodium's encoded hash string, which includes its own salt and limits. A failed hash
// throws instead of returning an empty string.
std::string hashPassword(const std::string &password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), kPwOps, kPwMem) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    // Builds the result from the NUL-terminated buffer that crypto_pwhash_str filled.
    return out;
}

int64_t createUser(App &app, const std::string &name, const std::string &email,
                   const std::string &password, bool verified)
{
    app.db.run("INSERT INTO users (name, email, password_hash, verified, created_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5)",
               {name, email, hashPassword(password), static_cast<int64_t>(verified), todayLocal()});
    return app.db.lastInsertId();
}

// Returns null Json for an unknown user. avatar is the value set through the test hook, or null
// when none is set.
Json userJson(App &app, int64_t userId)
{
    auto st = app.db.prepare("SELECT id, name, email, created_at FROM users WHERE id = ?1");
    st.bind(1, userId);
    if (!st.step())
        return Json();
    Json u = Json::object();
    u.set("id", st.i64(0));
    u.set("name", st.text(1));
    u.set("email", st.text(2));
    u.set("date", st.text(3));
    std::lock_guard<std::mutex> lock(app.shared.avatarMu);
    auto avatar = app.shared.avatars.find(userId);
    u.set("avatar", avatar == app.shared.avatars.end() ? Json() : Json(avatar->second));
    return u;
}

void addAccountRoutes(std::vector<Route> &routes)
{
    routes.push_back({"POST", {"login"}, login});
    routes.push_back({"POST", {"auth", "sign-up"}, signUp});
    routes.push_back({"POST", {"auth", "verify-otp"}, verifyOtp});
    routes.push_back({"POST", {"auth", "resend-otp"}, resendOtp});
    routes.push_back({"POST", {"auth", "forgot-password"}, forgotPassword});
    routes.push_back({"POST", {"auth", "reset-password"}, resetPassword});
    routes.push_back({"POST", {"auth", "contact-auth"}, contactAuth});
    // The user id segment must be numeric, because of "{#uid}", for this route to match.
    routes.push_back({"GET", {"user", "{#uid}"}, getUser});
}

}  // namespace standin
