/*
 * Runs SQL through one SQLite connection, either as whole texts or as prepared queries stepped row
 * by row. A query takes the raw handle when it is built, so the database must be connected by
 * then. Failures in execute and in queries throw the connection's own message, while connect
 * answers false.
 */
#include "sqlite_db.h"

namespace {

[[noreturn]] void fail(sqlite3* db) { throw SqliteError(db ? sqlite3_errmsg(db) : "no database connection"); }

}  // namespace

SqliteDatabase::~SqliteDatabase() { disconnect(); }

bool SqliteDatabase::connect(const char* path) {
    disconnect();
    // The connection may be shared with a worker thread, so it is
    // serialized whatever the library's default.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    handle_ = db;
    return true;
}

void SqliteDatabase::disconnect() {
    if (!handle_) return;
    // While queries are unfinalized the connection lingers until the last of them ends, so a query
    // may outlive this call.
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

void SqliteDatabase::execute(const char* sql) {
    if (!handle_) fail(nullptr);
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(handle_);
}

SqliteQuery::SqliteQuery(SqliteDatabase& db, const char* sql) : db_(db.handle()) {
    // A failed prepare leaves statement_ null, so nothing leaks although the destructor does not
    // run after this throw.
    if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK) fail(db_);
}

SqliteQuery::~SqliteQuery() { sqlite3_finalize(statement_); }

void SqliteQuery::bind(int index, const std::string& text) {
    if (!statement_ ||
        sqlite3_bind_text(statement_, index, text.c_str(), (int)text.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_);
}

bool SqliteQuery::step() {
    // Text of only spaces or comments prepares to no statement at all.
    if (!statement_) return false;
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(db_);
}

int SqliteQuery::columnCount() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

int SqliteQuery::columnType(int column) const { return sqlite3_column_type(statement_, column); }

long long SqliteQuery::columnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteQuery::columnDouble(int column) const { return sqlite3_column_double(statement_, column); }

// The pointer lasts at most until the next step or the query's end; an SQL NULL gives null.
const char* SqliteQuery::columnText(int column) const {
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}
