// SQLite databases as the referenced type DATABASE, and the data sequence
// behind DATA, READ and RESTORE. SQL text comes from the script only as a
// whole statement to run; names the library asks about are bound as
// parameters, never spliced into SQL. With the async flag set, query and
// exec answer a TASK and run their SQL on the worker.
#include "lib_database.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lib_common.h"
#include "lib_values.h"
#include "lmp_hooks.h"
#include "lmp_types.h"
#include "sqlite_db.h"
#include "task_forms.h"

namespace {

// 'DTBS', first letter in the high byte.
constexpr long DATABASE_TYPE_CODE = 0x44544253;

// Shared with the tasks that run SQL on it.
struct Database : TaskShared {
    SqliteDatabase connection;
    std::string path;
    bool opened = false;
};

typedef std::lock_guard<std::mutex> DatabaseUse;

// One column of a row as SQLite gave it, kept until a script value is made
// of it on the interpreter thread.
struct Cell {
    int type = SQLITE_NULL;
    long long integer = 0;
    double real = 0;
    std::string text;
};
typedef std::vector<std::vector<Cell>> Rows;

// The values DATA stored, with one holder on each counted one, and the
// next one READ takes. The collector learns of them through `alive`.
struct DataSequence {
    std::vector<lm_value_t> values;
    size_t readIndex = 0;
    LMPAliveChecker alive;
};

void destroy_database(Database* db) { lmp_delete(db); }

void database_dtor(lm_interpreter_t*, void* data) { task_let_go(static_cast<Database*>(data), destroy_database); }

Database* database_of(LMPReferenced* ref) {
    return ref && lmp_get_ref_type(ref) == DATABASE_TYPE_CODE ? static_cast<Database*>(ref->data) : nullptr;
}

Database* database_of(lm_interpreter_t* s, const lm_value_t& value) {
    return ref_object<Database>(s, value, DATABASE_TYPE_CODE);
}

int database_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    if (!value || !name || value->type != LM_TYPE_USERTYPE_REF) return LM_META_STATUS_NONE;
    lm_ref_value(s, l, *value);
    lm_meta_status_e status = LM_META_STATUS_HANDLED;
    if (strcmp(name, "TYPE") == 0) {
        void* record = nullptr;
        lm_get_ref_value(s, l, *value, &record);
        status = lmp_push_ref_type(s, l, value, name, static_cast<LMPReferenced*>(record));
    }
    lm_unref_value(s, l, *value);
    return status;
}

int invalid_data(lm_interpreter_t* s, void** l) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA);
}

void release(lm_interpreter_t* s, void** l, const lm_value_t& v) { release_popped(s, l, v, LM_FUNC_OK); }

// A column as a script value: integers keep their low 32 bits; a whole
// real that fits 64 bits becomes an integer the same way.
lm_value_t column_value(lm_interpreter_t* s, const Cell& cell) {
    lm_value_t v = lmp_nil();
    switch (cell.type) {
    case SQLITE_INTEGER: lmp_make_value(s, nullptr, v, (int)(uint32_t)(uint64_t)cell.integer); break;
    case SQLITE_FLOAT: {
        double d = cell.real;
        if (d == std::trunc(d) && std::fabs(d) < 9223372036854775808.0)
            lmp_make_value(s, nullptr, v, (int)(uint32_t)(uint64_t)(int64_t)d);
        else
            lmp_make_value(s, nullptr, v, (float)d);
        break;
    }
    case SQLITE_TEXT: lmp_make_value(s, nullptr, v, cell.text.c_str()); break;
    case SQLITE_BLOB: lmp_make_value(s, nullptr, v, 0); break;
    default: break;
    }
    return v;
}

Cell cell_of(const SqliteQuery& query, int column) {
    Cell cell;
    cell.type = query.columnType(column);
    if (cell.type == SQLITE_INTEGER) cell.integer = query.columnInt64(column);
    if (cell.type == SQLITE_FLOAT) cell.real = query.columnDouble(column);
    if (cell.type == SQLITE_TEXT) cell.text = query.columnText(column);
    return cell;
}

// Every row of the first statement of sql; throws what SQLite reports.
Rows query_rows(SqliteDatabase& db, const char* sql) {
    Rows rows;
    SqliteQuery query(db, sql);
    while (query.step()) {
        std::vector<Cell>& row = rows.emplace_back();
        for (int c = 0; c < query.columnCount(); ++c) row.push_back(cell_of(query, c));
    }
    return rows;
}

lm_value_t new_list(lm_interpreter_t* s) {
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    if (lm_init_coll(s, nullptr, &list) != LM_FUNC_OK) return lmp_nil();
    lm_ref_value(s, nullptr, list);
    return list;
}

void store(lm_interpreter_t* s, const lm_value_t& list, int index, const lm_value_t& value) {
    lm_value_t key = lmp_nil();
    lmp_make_value(s, nullptr, key, index);
    lm_set_coll(s, nullptr, list, key, value);
}

// The rows as a list of lists of their columns, with one holder.
lm_value_t rows_value(lm_interpreter_t* s, const Rows& rows) {
    lm_value_t list = new_list(s);
    for (size_t r = 0; r < rows.size(); ++r) {
        lm_value_t row = new_list(s);
        for (size_t c = 0; c < rows[r].size(); ++c) store(s, row, (int)c, column_value(s, rows[r][c]));
        store(s, list, (int)r, row);
    }
    return list;
}

bool has_table(SqliteDatabase& db, const std::string& name) {
    SqliteQuery query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.bind(1, name);
    return query.step();
}

// The common steps of has_table, query and exec: the database value and
// the text, inside brackets; the value's holder is given back by the caller.
int pop_database_and_text(lm_interpreter_t* s, void** l, lm_value_t* value, std::string* text) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_pop_value(s, l, value)) return result;
    if (int result = lmp_pop_stdstring(s, l, text)) return result;
    return lm_attempt_close_bracket(s, l);
}

typedef int (*DatabaseCall)(lm_interpreter_t* s, void** l, Database* db, const std::string& text);

// The database must be a DATABASE value and open; SQLite's failures are
// "Invalid data".
template <DatabaseCall Call>
int on_open_database(lm_interpreter_t* s, void** l) {
    lm_value_t value = lmp_nil();
    std::string text;
    int result = pop_database_and_text(s, l, &value, &text);
    if (result == LM_FUNC_OK) {
        Database* db = database_of(s, value);
        if (!db)
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        else if (!db->opened)
            result = invalid_data(s, l);
        else
            try {
                DatabaseUse use(db->busy);
                result = Call(s, l, db, text);
            } catch (const SqliteError&) {
                result = invalid_data(s, l);
            }
    }
    release(s, l, value);
    return result;
}

int has_table_call(lm_interpreter_t* s, void** l, Database* db, const std::string& name) {
    return lm_push_int(s, l, has_table(db->connection, name) ? 1 : 0);
}

int query_call(lm_interpreter_t* s, void** l, Database* db, const std::string& sql) {
    lm_value_t rows = rows_value(s, query_rows(db->connection, sql.c_str()));
    int result = lm_push_value(s, l, rows);
    release(s, l, rows);
    return result;
}

int exec_call(lm_interpreter_t*, void**, Database* db, const std::string& sql) {
    db->connection.execute(sql.c_str());
    return LM_FUNC_OK;
}

// The task forms run whether or not the database is open: one that is not
// fails as SQL that does not prepare. exec's failures are not told; a query
// that fails leaves the task's result nil.
long exec_work(Database* db, const std::string& sql) {
    DatabaseUse use(db->busy);
    try {
        db->connection.execute(sql.c_str());
    } catch (const SqliteError&) {
    }
    return 0;
}

bool query_work(Database* db, const std::string& sql, Rows& rows) {
    DatabaseUse use(db->busy);
    try {
        rows = query_rows(db->connection, sql.c_str());
        return true;
    } catch (const SqliteError&) {
        rows.clear();
        return false;
    }
}

int exec_task(lm_interpreter_t* s, void** l, const lm_value_t& value, Database* db, const std::string& sql) {
    std::shared_ptr<Database> held = task_share(db, destroy_database);
    return task_form_push(
        s, l, [held, sql](Task*) { return exec_work(held.get(), sql); }, [](lm_value_t&, long) {}, {value});
}

int query_task(lm_interpreter_t* s, void** l, const lm_value_t& value, Database* db, const std::string& sql) {
    std::shared_ptr<Database> held = task_share(db, destroy_database);
    auto rows = std::make_shared<Rows>();
    return task_form_push(
        s, l, [held, sql, rows](Task*) -> long { return query_work(held.get(), sql, *rows); },
        [s, rows](lm_value_t& out, long ran) {
            if (ran) out = rows_value(s, *rows);
            rows->clear();
        },
        {value});
}

typedef int (*DatabaseTask)(lm_interpreter_t* s, void** l, const lm_value_t& value, Database* db,
                            const std::string& text);

// query and exec: with the async flag set, their task form, after the
// same check of the arguments; otherwise the call at once on an open
// database.
template <DatabaseCall Call, DatabaseTask RunTask>
int on_database_or_task(lm_interpreter_t* s, void** l) {
    if (!task_form_wanted(s)) return on_open_database<Call>(s, l);
    lm_value_t value = lmp_nil();
    std::string text;
    int result = pop_database_and_text(s, l, &value, &text);
    if (result == LM_FUNC_OK) {
        Database* db = database_of(s, value);
        result = db ? RunTask(s, l, value, db, text) : lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    release(s, l, value);
    return result;
}

int database_new(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    Database* db = lmp_new<Database>();
    if (!db) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    lm_value_t value = lmp_nil();
    if (!lmp_new_ref(s, &value, DATABASE_TYPE_CODE, db, database_dtor, nullptr, lmp_hash_func<Database>, lmp_cmp_func<Database>,
                     common_fmt)) {
        destroy_database(db);
        return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    }
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)database_member);
    return lm_push_value(s, l, value);
}

std::string pathed(lm_interpreter_t* s, const std::string& path) {
    auto* pather = static_cast<std::function<std::string(const char*)>*>(
        lmp_get_file_pather(lmp_get_interpreter_plus(s)));
    return pather && *pather ? (*pather)(path.c_str()) : path;
}

bool open_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    Database* db = database_of(info->pointer);
    if (!db) return false;
    std::string path;
    info->error_raised = true;
    if ((*result = lmp_pop_stdstring(s, l, &path)) != LM_FUNC_OK) return false;
    if (path.empty()) {
        *result = invalid_data(s, l);
        return false;
    }
    bool connected = false;
    DatabaseUse use(db->busy);
    if (!db->opened) {
        db->path = pathed(s, path);
        connected = db->opened = db->connection.connect(db->path.c_str());
    }
    *result = lm_push_int(s, l, connected ? 1 : 0);
    info->error_raised = *result != LM_FUNC_OK;
    return !info->error_raised;
}

bool close_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    Database* db = database_of(info->pointer);
    if (!db) return false;
    DatabaseUse use(db->busy);
    bool was_open = db->opened;
    if (was_open) db->connection.disconnect();
    db->opened = false;
    *result = lm_push_int(s, l, was_open ? 1 : 0);
    info->error_raised = *result != LM_FUNC_OK;
    return !info->error_raised;
}

DataSequence* sequence_of(lm_interpreter_t* s) {
    return static_cast<DataSequence*>(lmp_get_data_sequence(lmp_get_interpreter_plus(s)));
}

void release_values(lm_interpreter_t* s, DataSequence* sequence) {
    for (const lm_value_t& v : sequence->values) release(s, nullptr, v);
    sequence->values.clear();
    sequence->values.shrink_to_fit();
    sequence->readIndex = 0;
}

// DATA a, b, ...: the popped holders move into the sequence.
int data_statement(lm_interpreter_t* s, void** l) {
    DataSequence* sequence = sequence_of(s);
    if (int result = lm_attempt_func_begin(s, l)) return result;
    while (lm_has_arg(s, l)) {
        lm_value_t value = lmp_nil();
        if (int result = lm_pop_value(s, l, &value)) return result;
        if (sequence)
            sequence->values.push_back(value);
        else
            release(s, l, value);
    }
    if (int result = lm_attempt_func_end(s, l)) return result;
    return lm_push_int(s, l, sequence ? (int)sequence->values.size() : 0);
}

// RESTORE [n]: a position outside 0 to the count fails as an index out of
// bound and moves nothing.
int restore_statement(lm_interpreter_t* s, void** l) {
    DataSequence* sequence = sequence_of(s);
    int position = 0;
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (lm_has_arg(s, l)) {
        if (int result = lm_pop_int(s, l, &position)) return result;
    }
    if (int result = lm_attempt_func_end(s, l)) return result;
    size_t count = sequence ? sequence->values.size() : 0;
    if (position < 0 || (size_t)position > count) return lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
    if (sequence) sequence->readIndex = (size_t)position;
    return LM_FUNC_OK;
}

// READ a, b, ...: each variable takes a holder of the value it is given;
// the variables read before a failure keep their new values.
bool read_verb(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    DataSequence* sequence = sequence_of(s);
    *result = LM_FUNC_OK;
    while (*result == LM_FUNC_OK && lm_has_arg(s, l)) {
        void* var = nullptr;
        if ((*result = lm_get_var(s, l, &var, false)) != LM_FUNC_OK) break;
        if (!var)
            *result = lm_raise_error(s, l, LM_VAR_EXPECTED, LM_FUNC_ERR);
        else if (!sequence || sequence->readIndex >= sequence->values.size())
            *result = lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
        else {
            const lm_value_t& value = sequence->values[sequence->readIndex++];
            if (lmp_is_ref(value)) lm_ref_value(s, l, value);
            *result = lm_set_var_value(s, var, value);
        }
    }
    int pushed = lm_push_int(s, l, sequence ? (int)sequence->readIndex : 0);
    if (*result == LM_FUNC_OK) *result = pushed;
    info->error_raised = *result != LM_FUNC_OK;
    return !info->error_raised;
}

}  // namespace

void* database_data_sequence_create(LMPInterpreter* p) {
    DataSequence* sequence = lmp_new<DataSequence>();
    if (!sequence) return nullptr;
    sequence->values.reserve(32);
    sequence->alive = [p](lm_interpreter_t* s, void* data, lm_alive_marker_t marker) {
        auto* current = static_cast<DataSequence*>(lmp_get_data_sequence(p));
        if (!current) return;
        for (const lm_value_t& v : current->values)
            if (lmp_is_ref(v)) marker(s, data, v);
    };
    lmp_add_alive_checker(p, sequence->alive);
    return sequence;
}

void database_data_sequence_clear(LMPInterpreter* p, void* sequence) {
    if (!sequence) return;
    auto* data = static_cast<DataSequence*>(sequence);
    release_values(lmp_get_interpreter(p), data);
    data->values.reserve(32);
}

void database_data_sequence_destroy(LMPInterpreter* p, void* sequence) {
    if (!sequence) return;
    auto* data = static_cast<DataSequence*>(sequence);
    lmp_remove_alive_checker(p, data->alive);
    release_values(lmp_get_interpreter(p), data);
    lmp_delete(data);
}

void use_lib_database(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, DATABASE_TYPE_CODE, "DATABASE");
    if (first) {
        common_add_stk_handler(COMMON_READ, COMMON_ANY_ARGUMENT, read_verb);
        common_add_ref_handler(COMMON_OPEN, DATABASE_TYPE_CODE, open_verb);
        common_add_ref_handler(COMMON_CLOSE, DATABASE_TYPE_CODE, close_verb);
    }
    lm_register_func(s, "data", data_statement);
    lm_register_func(s, "restore", restore_statement);
    lm_register_func(s, "database", database_new);
    lm_register_func(s, "has_table", on_open_database<has_table_call>);
    lm_register_func(s, "query", on_database_or_task<query_call, query_task>);
    lm_register_func(s, "exec", on_database_or_task<exec_call, exec_task>);
}
