// Accounts: sign-up with a one-time code, sign-in, password reset, the contact sign-in.
#include "app.h"

#include <sodium.h>

#include <cstdio>

namespace standin {

namespace {

constexpr int64_t kOtpTtl = 10 * 60;
constexpr int64_t kResetTtl = 15 * 60;
constexpr int kOtpMaxAttempts = 5;
constexpr size_t kPasswordMin = 6;
constexpr size_t kPasswordMax = 256;

// Cheap enough for tests that create many accounts, still a real Argon2id hash.
constexpr unsigned long long kPwOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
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

int64_t currentBook(App &app, int64_t userId)
{
    auto b = app.db.scalarInt("SELECT b.id FROM users u JOIN books b ON b.id = u.default_book_id "
                              "AND b.user_id = u.id WHERE u.id = ?1",
                              {userId});
    if (b)
        return *b;
    return app.db.scalarInt("SELECT MIN(id) FROM books WHERE user_id = ?1", {userId}).value_or(0);
}

std::string otpDigest(const std::string &email, const std::string &code)
{
    return tokenDigest(email + "\n" + code);
}

void issueOtp(App &app, const std::string &email, const char *purpose)
{
    char code[8];
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
    app.db.run("UPDATE otps SET used = 1 WHERE email = ?1 AND used = 0", {email});
    app.db.run("INSERT INTO otps (email, purpose, code_hash, expires_at) VALUES (?1, ?2, ?3, ?4)",
               {email, std::string(purpose), otpDigest(email, code), unixNow() + kOtpTtl});
    app.deliverOtp(email, code);
}

// Tokens handed out before the e-mail was confirmed (by whoever signed up) never open it.
void markVerified(App &app, int64_t userId)
{
    app.db.run("DELETE FROM tokens WHERE user_id = ?1 AND kind = 'user'", {userId});
    app.db.run("UPDATE users SET verified = 1 WHERE id = ?1", {userId});
}

Reply signedIn(App &app, const std::string &message, int64_t userId, const std::string &token)
{
    Json body = envelope(true, message, userJson(app, userId));
    body.set("token", token);
    body.set("book_id", currentBook(app, userId));
    return jsonReply(200, body);
}

std::optional<std::string> passwordProblem(const std::string &password)
{
    if (password.size() < kPasswordMin)
        return "The password must be at least 6 characters.";
    if (password.size() > kPasswordMax)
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
    if (name.size() > 200)
        return refused("The name is too long.");
    if (!looksLikeEmail(email) || email.size() > 254)
        return refused("Please enter a valid e-mail address.");
    if (auto p = passwordProblem(password))
        return refused(*p);

    int64_t userId;
    if (auto existing = findUser(app, email)) {
        if (existing->verified)
            return refused("This e-mail is already registered. Please sign in.");
        // An unconfirmed sign-up may be repeated; the new code goes to the same address.
        userId = existing->id;
        app.db.run("UPDATE users SET name = ?1, password_hash = ?2 WHERE id = ?3",
                   {name, hashPassword(password), userId});
        app.db.run("DELETE FROM tokens WHERE user_id = ?1", {userId});
        if (currentBook(app, userId) == 0)
            createBook(app, userId, "دفتر اصلی", 1);
    } else {
        DbTransaction tx(app.db);
        userId = createUser(app, name, email, password, false);
        createBook(app, userId, "دفتر اصلی", 1);
        tx.commit();
    }
    issueOtp(app, email, "signup");
    std::string token = issueToken(app, Caller::User, userId, 0, "", 0);
    return signedIn(app, "Account created. Enter the code sent to your e-mail.", userId, token);
}

Reply login(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string password = requireKey(r, "password");
    auto user = findUser(app, email);
    if (!user || password.size() > kPasswordMax
        || crypto_pwhash_str_verify(user->hash.c_str(), password.data(), password.size()) != 0)
        return refused("The e-mail or the password is wrong.");
    if (!user->verified)
        return refused("Please confirm your e-mail with the code that was sent to it first.");
    std::string token = issueToken(app, Caller::User, user->id, 0, "", 0);
    return signedIn(app, "Signed in.", user->id, token);
}

Reply verifyOtp(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string code = trim(requireKey(r, "otp"));
    auto st = app.db.prepare("SELECT id, purpose, code_hash FROM otps WHERE email = ?1 "
                             "AND used = 0 AND expires_at >= ?2 ORDER BY id DESC LIMIT 1");
    st.bind(1, email).bind(2, unixNow());
    if (!st.step())
        return refused("The code is wrong or has expired.");
    int64_t otpId = st.i64(0);
    std::string purpose = st.text(1);
    std::string expected = st.text(2);
    std::string given = otpDigest(email, code);
    if (code.size() != 6 || sodium_memcmp(given.data(), expected.data(), given.size()) != 0) {
        app.db.run("UPDATE otps SET attempts = attempts + 1, used = (attempts + 1 >= ?2) WHERE id = ?1",
                   {otpId, static_cast<int64_t>(kOtpMaxAttempts)});
        return refused("The code is wrong or has expired.");
    }
    app.db.run("UPDATE otps SET used = 1 WHERE id = ?1", {otpId});
    auto user = findUser(app, email);
    if (!user)
        return refused("No account uses this e-mail.");
    if (purpose == "signup") {
        markVerified(app, user->id);
        std::string token = issueToken(app, Caller::User, user->id, 0, "", 0);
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
    if (!user->verified) {
        issueOtp(app, email, "signup");
        return ok("A new code was sent to your e-mail.");
    }
    // A reset code that is still open, or was locked by wrong tries, can be sent anew.
    auto st = app.db.prepare("SELECT purpose, used, attempts FROM otps WHERE email = ?1 ORDER BY id DESC LIMIT 1");
    st.bind(1, email);
    if (st.step() && st.text(0) == "reset" && (st.i64(1) == 0 || st.i64(2) >= kOtpMaxAttempts)) {
        issueOtp(app, email, "reset");
        return ok("A new code was sent to your e-mail.");
    }
    return refused("There is no code waiting for this e-mail.");
}

Reply forgotPassword(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    if (!findUser(app, email))
        return refused("No account uses this e-mail.");
    issueOtp(app, email, "reset");
    return ok("A code was sent to your e-mail.");
}

Reply resetPassword(App &app, Request &r)
{
    std::string email = normalizeEmail(requireKey(r, "email"));
    std::string password = requireKey(r, "password");
    Caller c = app.resolveBearer(r);
    if (c.kind == Caller::None)
        throw HttpError(401, "Confirm the code sent to your e-mail first.");
    if (c.kind != Caller::Reset || c.email != email)
        throw HttpError(403, "This token does not allow a password reset for this e-mail.");
    if (auto p = passwordProblem(password))
        return refused(*p);
    DbTransaction tx(app.db);
    app.db.run("UPDATE users SET password_hash = ?1 WHERE id = ?2", {hashPassword(password), c.userId});
    app.db.run("DELETE FROM tokens WHERE kind = 'reset' AND user_id = ?1", {c.userId});
    // The confirmed code proved the e-mail: an unconfirmed sign-up counts as confirmed now.
    if (!app.db.scalarInt("SELECT verified FROM users WHERE id = ?1", {c.userId}).value_or(1))
        markVerified(app, c.userId);
    tx.commit();
    return ok("Your password was changed. Please sign in.");
}

Reply getUser(App &app, Request &r)
{
    int64_t uid = app.requirePathUser(r, "uid");
    return ok("", userJson(app, uid));
}

Reply contactAuth(App &app, Request &r)
{
    std::string phone = trim(requireKey(r, "phone"));
    std::string username = trim(requireKey(r, "username"));
    if (phone.empty() || username.empty())
        return refused("Please enter your phone number and user name.");
    auto id = app.db.scalarInt(
        "SELECT id FROM contacts WHERE phone = ?1 AND username = ?2 ORDER BY id LIMIT 1",
        {phone, username});
    if (!id)
        return refused("No account matches this phone number and user name.");
    std::string token = issueToken(app, Caller::Contact, 0, *id, "", 0);
    Json body = envelope(true, "Welcome.", contactJson(app, *id));
    body.set("token", token);
    return jsonReply(200, body);
}

}  // namespace

std::string hashPassword(const std::string &password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), kPwOps, kPwMem) != 0)
        throw std::runtime_error("password hashing ran out of memory");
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
    auto avatar = app.avatars.find(userId);
    u.set("avatar", avatar == app.avatars.end() ? Json() : Json(avatar->second));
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
    routes.push_back({"GET", {"user", "{#uid}"}, getUser});
}

}  // namespace standin
