#include "db.h"

#include <sqlite3.h>

namespace standin {

namespace {
// Passed whole to sqlite3_exec, which runs each semicolon-separated statement in turn. tokens
// refers to contacts before contacts is created, which SQLite accepts because foreign-key targets
// are only looked up when rows are checked. The two triggers delete a transaction's receipts row
// when the transaction is deleted or its receipt name changes.
const char *kSchema = R"SQL(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  default_book_id INTEGER,
  created_at TEXT NOT NULL
);
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('user', 'contact', 'reset')),
  user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
  contact_id INTEGER REFERENCES contacts(id) ON DELETE CASCADE,
  email TEXT,
  expires_at INTEGER
);
CREATE TABLE otps (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL,
  purpose TEXT NOT NULL CHECK (purpose IN ('signup', 'reset')),
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX otps_email ON otps(email);
CREATE TABLE currencies (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  symbol TEXT NOT NULL
);
CREATE TABLE books (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  currency_id INTEGER REFERENCES currencies(id),
  created_at TEXT NOT NULL
);
CREATE TABLE contacts (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  phone TEXT NOT NULL,
  note TEXT NOT NULL,
  type TEXT NOT NULL,
  username TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX contacts_book ON contacts(book_id);
CREATE INDEX contacts_login ON contacts(phone, username);
CREATE TABLE receipts (
  name TEXT PRIMARY KEY,
  mime TEXT NOT NULL,
  data BLOB NOT NULL
);
CREATE TABLE transactions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  transaction_no TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('credit', 'debit')),
  amount REAL NOT NULL,
  transaction_date TEXT NOT NULL,
  sort_key TEXT NOT NULL,
  description TEXT NOT NULL,
  receipt TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX transactions_contact ON transactions(contact_id, sort_key, id);
CREATE INDEX transactions_book ON transactions(book_id, sort_key, id);
CREATE TRIGGER transactions_receipt_gone AFTER DELETE ON transactions
  WHEN OLD.receipt <> '' BEGIN DELETE FROM receipts WHERE name = OLD.receipt; END;
CREATE TRIGGER transactions_receipt_replaced AFTER UPDATE OF receipt ON transactions
  WHEN OLD.receipt <> '' AND OLD.receipt <> NEW.receipt
  BEGIN DELETE FROM receipts WHERE name = OLD.receipt; END;
CREATE TABLE income_expenses (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('income', 'expense')),
  amount REAL NOT NULL,
  category TEXT NOT NULL,
  transaction_date TEXT NOT NULL,
  sort_key TEXT NOT NULL,
  description TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX income_expenses_book ON income_expenses(book_id, sort_key, id);
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  unit TEXT NOT NULL,
  sale_price REAL NOT NULL,
  purchase_price REAL NOT NULL,
  stock REAL NOT NULL,
  low_stock_threshold REAL NOT NULL,
  barcode TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX products_book ON products(book_id);
CREATE TABLE invoices (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('sale', 'purchase')),
  invoice_no TEXT NOT NULL,
  description TEXT NOT NULL,
  total_amount REAL NOT NULL,
  invoice_date TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX invoices_book ON invoices(book_id, type, invoice_date);
CREATE TABLE invoice_items (
  id INTEGER PRIMARY KEY,
  invoice_id INTEGER NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  product_id INTEGER NOT NULL,
  product_name TEXT NOT NULL,
  product_unit TEXT NOT NULL,
  quantity REAL NOT NULL,
  unit_price REAL NOT NULL,
  amount REAL NOT NULL
);
CREATE INDEX invoice_items_invoice ON invoice_items(invoice_id, position);
CREATE INDEX invoice_items_product ON invoice_items(product_id);
)SQL";

// Running sums kept on each transaction row and contact totals kept on the contact, so a
// write updates only the rows after it; code requests per e-mail; token indexes.
const char *kVersion2 = R"SQL(
ALTER TABLE transactions ADD COLUMN run_in REAL NOT NULL DEFAULT 0;
ALTER TABLE transactions ADD COLUMN run_out REAL NOT NULL DEFAULT 0;
ALTER TABLE transactions ADD COLUMN run_balance REAL NOT NULL DEFAULT 0;
ALTER TABLE contacts ADD COLUMN total_in REAL NOT NULL DEFAULT 0;
ALTER TABLE contacts ADD COLUMN total_out REAL NOT NULL DEFAULT 0;
UPDATE transactions SET run_in = w.i, run_out = w.o, run_balance = w.b FROM (
  SELECT id,
    SUM(CASE WHEN type = 'credit' THEN amount ELSE 0 END) OVER run AS i,
    SUM(CASE WHEN type = 'debit' THEN amount ELSE 0 END) OVER run AS o,
    SUM(CASE WHEN type = 'credit' THEN amount ELSE -amount END) OVER run AS b
  FROM transactions
  WINDOW run AS (PARTITION BY contact_id ORDER BY sort_key, id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)
) w WHERE w.id = transactions.id;
UPDATE contacts SET
  total_in = COALESCE((SELECT run_in FROM transactions WHERE contact_id = contacts.id
                       ORDER BY sort_key DESC, id DESC LIMIT 1), 0),
  total_out = COALESCE((SELECT run_out FROM transactions WHERE contact_id = contacts.id
                        ORDER BY sort_key DESC, id DESC LIMIT 1), 0);
CREATE TABLE otp_requests (
  email TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX otp_requests_email ON otp_requests(email, at);
CREATE INDEX tokens_user ON tokens(user_id);
CREATE INDEX tokens_expiry ON tokens(expires_at);
)SQL";

// id, name (ISO code), symbol
const char *kCurrencies = R"SQL(
INSERT INTO currencies (id, name, symbol) VALUES
  (1, 'AFN', '؋'), (2, 'IRR', '﷼'), (3, 'USD', '$'), (4, 'EUR', '€'), (5, 'PKR', 'Rs'),
  (6, 'GBP', '£'), (7, 'AED', 'د.إ'), (8, 'SAR', 'ر.س'), (9, 'TRY', '₺'), (10, 'INR', '₹'),
  (11, 'CNY', '¥'), (12, 'TJS', 'SM'), (13, 'UZS', 'soʻm');
)SQL";
}  // namespace

Stmt::Stmt(sqlite3 *db, const char *sql) : db_(db)
{
    // -1 makes SQLite read sql up to its terminating NUL, and only the first statement in it is
    // prepared. Throwing here means a constructed Stmt always holds a prepared statement.
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(db));
}

Stmt::~Stmt()
{
    sqlite3_finalize(st_);
}

// Indexes are 1-based, as in ?1. SQLITE_TRANSIENT makes SQLite copy text and blobs, so the
// caller's string may be destroyed before the statement runs. Text is bound with its exact length,
// so embedded NUL bytes are kept.
Stmt &Stmt::bind(int index, const DbValue &v)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(v))
        rc = sqlite3_bind_null(st_, index);
    else if (auto *i = std::get_if<int64_t>(&v))
        rc = sqlite3_bind_int64(st_, index, *i);
    else if (auto *d = std::get_if<double>(&v))
        rc = sqlite3_bind_double(st_, index, *d);
    else if (auto *s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(st_, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw DbError(std::string("bind: ") + sqlite3_errmsg(db_));
    return *this;
}

Stmt &Stmt::bindBlob(int index, const std::string &bytes)
{
    if (sqlite3_bind_blob(st_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        throw DbError(std::string("bind: ") + sqlite3_errmsg(db_));
    return *this;
}

// values[0] goes to ?1, values[1] to ?2, and so on. A placeholder used twice in the SQL takes one
// value, and any placeholder left unbound reads as NULL.
Stmt &Stmt::bindAll(const std::vector<DbValue> &values)
{
    for (size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i + 1), values[i]);
    return *this;
}

// sqlite3_reset alone keeps the old bindings. Clearing them sets every parameter to NULL until it
// is bound again, so values from the previous run cannot carry into the next.
void Stmt::reset()
{
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

// Any other result throws. That includes SQLITE_BUSY once the connection's busy timeout has run
// out, and constraint failures such as a second user with the same email.
bool Stmt::step()
{
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(std::string("step: ") + sqlite3_errmsg(db_));
}

void Stmt::run()
{
    while (step()) {
    }
}

int64_t Stmt::i64(int col) const
{
    return sqlite3_column_int64(st_, col);
}

double Stmt::f64(int col) const
{
    return sqlite3_column_double(st_, col);
}

// The pointer is fetched before the byte count, the order SQLite needs for the count to describe
// that buffer. Reading through the blob accessor keeps every byte, so BLOB columns can be read
// here too. NULL and zero-length values both give an empty string.
std::string Stmt::text(int col) const
{
    const void *p = sqlite3_column_blob(st_, col);
    int n = sqlite3_column_bytes(st_, col);
    return p ? std::string(static_cast<const char *>(p), static_cast<size_t>(n)) : std::string();
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(st_, col) == SQLITE_NULL;
}

Db::Db(const std::string &path)
{
    // sqlite3_open_v2 usually returns a handle even on failure, holding the error message, and
    // that handle must still be closed. A null handle means none could be allocated, hence the
    // fixed message.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open database: " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    migrate();
}

Db::~Db()
{
    // sqlite3_close fails with SQLITE_BUSY and leaves the connection open while any statement is
    // unfinalized, so every Stmt must be destroyed before its Db.
    sqlite3_close(db_);
}

void Db::exec(const char *sql)
{
    char *err = nullptr;
    // sqlite3_exec stops at the first failing statement. Statements before it stay applied unless
    // an enclosing DbTransaction rolls them back. err is allocated by SQLite, so it is freed with
    // sqlite3_free before the throw.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError(msg);
    }
}

// A BEGIN takes the connection out of autocommit mode, so 0 means a transaction is open.
// DbTransaction uses this to choose a savepoint over BEGIN.
bool Db::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

int64_t Db::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Db::changes() const
{
    return sqlite3_changes(db_);
}

std::optional<int64_t> Db::scalarInt(const char *sql, const std::vector<DbValue> &values)
{
    Stmt st(db_, sql);
    st.bindAll(values);
    // No row and a NULL first column both give nullopt, so callers cannot tell them apart;
    // migrate's value_or(0) reads both as version 0.
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.i64(0);
}

void Db::run(const char *sql, const std::vector<DbValue> &values)
{
    Stmt st(db_, sql);
    st.bindAll(values);
    st.run();
}

void Db::migrate()
{
    if (scalarInt("PRAGMA user_version").value_or(0) == 2)
        return;
    // The version is read again after BEGIN IMMEDIATE has taken the write lock. A second
    // connection migrating the same file at the same moment therefore waits, then sees the version
    // the first one committed and does nothing.
    DbTransaction tx(*this);
    auto version = scalarInt("PRAGMA user_version").value_or(0);
    if (version > 2)
        throw DbError("unknown database version " + std::to_string(version));
    // A new file gets the schema and currencies and then falls through to the next block, so it
    // reaches version 2 in one transaction. A file at version 1 runs only kVersion2.
    if (version == 0) {
        isNew_ = true;
        exec(kSchema);
        exec(kCurrencies);
    }
    if (version < 2) {
        exec(kVersion2);
        // The version is written in the same transaction as the changes, so a failed migration
        // leaves the old number and is tried again on the next open.
        exec("PRAGMA user_version = 2");
    }
    tx.commit();
}

}  // namespace standin
