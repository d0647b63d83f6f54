// SQLite access of the stand-in: one connection, bound parameters only.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using DbValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

class Stmt {
public:
    Stmt(sqlite3 *db, const char *sql);
    ~Stmt();
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    Stmt &bind(int index, const DbValue &v);
    Stmt &bindBlob(int index, const std::string &bytes);
    // Binds the values to ?1, ?2, ... in order.
    Stmt &bindAll(const std::vector<DbValue> &values);

    void reset();  // for another run with new bindings
    bool step();   // true while a row is ready
    void run();   // steps to the end

    int64_t i64(int col) const;
    double f64(int col) const;
    std::string text(int col) const;
    bool isNull(int col) const;

private:
    sqlite3 *db_;
    sqlite3_stmt *st_ = nullptr;
};

class Db {
public:
    explicit Db(const std::string &path);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // True when the file held no schema before this run.
    bool isNew() const { return isNew_; }

    void exec(const char *sql);
    Stmt prepare(const char *sql) { return Stmt(db_, sql); }
    bool inTransaction() const;
    int64_t lastInsertId() const;
    int changes() const;

    // Runs a statement and answers its first column of the first row.
    std::optional<int64_t> scalarInt(const char *sql, const std::vector<DbValue> &values = {});
    void run(const char *sql, const std::vector<DbValue> &values = {});

private:
    void migrate();
    sqlite3 *db_ = nullptr;
    bool isNew_ = false;
};

// BEGIN IMMEDIATE on construction (a savepoint inside an open transaction); rolled
// back unless commit() was called.
class DbTransaction {
public:
    explicit DbTransaction(Db &db) : db_(db), nested_(db.inTransaction())
    {
        db_.exec(nested_ ? "SAVEPOINT part" : "BEGIN IMMEDIATE");
    }
    ~DbTransaction()
    {
        if (!done_) {
            try {
                db_.exec(nested_ ? "ROLLBACK TO part; RELEASE part" : "ROLLBACK");
            } catch (...) {
            }
        }
    }
    void commit()
    {
        db_.exec(nested_ ? "RELEASE part" : "COMMIT");
        done_ = true;
    }

private:
    Db &db_;
    bool nested_;
    bool done_ = false;
};

}  // namespace standin
