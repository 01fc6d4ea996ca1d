#pragma once
// A prepared SQLite statement, bound and stepped, finalised when it goes,
// and a connection closed when it goes: for the records' own modules only.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tovrenal::records {

// A connection of one module's own, closed when it goes.
struct Database {
    sqlite3* db = nullptr;
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { close(); }
    void close() {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// Statements, bound and stepped; finalised when they go.
class Statement {
public:
    // `flags` as sqlite3_prepare_v3 takes them: SQLITE_PREPARE_PERSISTENT
    // for a statement kept to be run again and again.
    Statement(sqlite3* db, const char* sql, unsigned flags = 0) {
        prepared_ = code_ = sqlite3_prepare_v3(db, sql, -1, flags, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Ready to be bound and stepped again as if new: its row let go (so no
    // read stays open), its bindings cleared.
    void reset() {
        if (stmt_ == nullptr) return;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        code_ = prepared_;
    }
    // Whether it was prepared: a statement that was not cannot run.
    [[nodiscard]] bool prepared() const { return prepared_ == SQLITE_OK; }

    [[nodiscard]] bool ok() const { return code_ == SQLITE_OK || code_ == SQLITE_ROW || code_ == SQLITE_DONE; }
    [[nodiscard]] int code() const { return code_; }

    Statement& bind(int i, const std::string& s) {
        if (ok()) code_ = sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, double v) {
        if (ok()) code_ = sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, std::int64_t v) {
        if (ok()) code_ = sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // SQL NULL: a value not known.
    Statement& bind_null(int i) {
        if (ok()) code_ = sqlite3_bind_null(stmt_, i);
        return *this;
    }
    // A value that may be unknown: NULL when empty.
    template <typename T>
    Statement& bind(int i, const std::optional<T>& v) {
        return v ? bind(i, *v) : bind_null(i);
    }
    // SQLITE_ROW while rows come, SQLITE_DONE at the end, else a failure.
    int step() {
        if (!ok() && code_ != SQLITE_ROW) return code_;
        code_ = sqlite3_step(stmt_);
        return code_;
    }
    [[nodiscard]] std::string text(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p == nullptr ? std::string() : std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
    }
    [[nodiscard]] double real(int i) const { return sqlite3_column_double(stmt_, i); }
    [[nodiscard]] std::int64_t integer(int i) const { return sqlite3_column_int64(stmt_, i); }
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL: what the cell holds.
    [[nodiscard]] int type(int i) const { return sqlite3_column_type(stmt_, i); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepared_ = SQLITE_OK;
    int code_ = SQLITE_OK;
};

}  // namespace tovrenal::records
