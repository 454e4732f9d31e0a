#pragma once
// A thin object wrapper over SQLite's C interface: a connection, one-step
// execution of SQL text, and prepared queries stepped row by row. Every
// failure arrives as one exception type, which its users catch.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Opens path read-write, creating it when missing; false (and still
    // not connected) when SQLite cannot.
    bool connect(const char* path);
    void disconnect();
    bool connected() const { return handle_ != nullptr; }
    // Runs every statement of sql, discarding results; throws on the first
    // that fails.
    void execute(const char* sql);
    sqlite3* handle() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

class SqliteQuery {
public:
    // Prepares the first statement of sql; throws when it does not compile.
    SqliteQuery(SqliteDatabase& db, const char* sql);
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;
    ~SqliteQuery();

    // Parameters count from 1, as in SQL; the text is copied.
    void bind(int index, const std::string& text);
    // True with a row to read, false when done; throws on failure.
    bool step();
    int columnCount() const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const;
    long long columnInt64(int column) const;
    double columnDouble(int column) const;
    const char* columnText(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};
