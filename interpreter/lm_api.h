#pragma once
// The embedding interface of the BASIC core: what hosts and script libraries
// see. Everything behind it is procedural C-style code over plain records.
#include <cstddef>
#include <cstdint>

#include "lm_memory.h"
#include "lm_values.h"

// Process-wide.
unsigned lm_ver(void);
const char* lm_ver_string(void);
int lm_init(void);
int lm_dispose(void);

// Instance lifecycle.
int lm_open(lm_interpreter_t** s);
int lm_close(lm_interpreter_t** s);
int lm_reset(lm_interpreter_t** s, bool clear_funcs);
int lm_fork(lm_interpreter_t** out, lm_interpreter_t* src, bool track);
int lm_join(lm_interpreter_t** s);
// Runs of s start on a stack of this many bytes (a fiber's) instead of the
// thread's; 0 goes back to the thread's. Deep nesting then fails with an
// error before the stack is used up.
int lm_set_stack_size(lm_interpreter_t* s, size_t bytes);
// In plain mode s learns no shortcut (expression plans, call shapes, fused
// assignments, loop watches, RETURN shapes): every evaluation goes the
// general way, which every shortcut must agree with. Set before a program
// is loaded; forks made afterwards follow it.
int lm_set_plain(lm_interpreter_t* s, bool plain);
int lm_get_forked_from(lm_interpreter_t* s, lm_interpreter_t** out);
int lm_get_userdata(lm_interpreter_t* s, void** out);
int lm_set_userdata(lm_interpreter_t* s, void* p);

int lm_set_error_handler(lm_interpreter_t* s, lm_error_handler_t fn);
int lm_set_printer(lm_interpreter_t* s, lm_print_func_t fn);
int lm_set_inputer(lm_interpreter_t* s, lm_input_func_t fn);
int lm_set_import_handler(lm_interpreter_t* s, lm_import_handler_t fn);
// Every file an IMPORT would open, by the core or by the import handler's
// search, is first put to the guard (none: every file may be opened); false
// keeps it closed, as if it could not be opened.
typedef bool (*lm_import_guard_t)(lm_interpreter_t* s, const char* path);
int lm_set_import_guard(lm_interpreter_t* s, lm_import_guard_t fn);
bool lm_import_allowed(lm_interpreter_t* s, const char* path);
int lm_debug_set_stepped_handler(lm_interpreter_t* s, lm_debug_stepped_handler_t fn);
int lm_gets(const char* prompt, char* buf, int n);

// Functions and modules.
int lm_register_func(lm_interpreter_t* s, const char* name, lm_func_t fn);
int lm_remove_func(lm_interpreter_t* s, const char* name);
int lm_remove_reserved_func(lm_interpreter_t* s, const char* name);
int lm_begin_module(lm_interpreter_t* s, const char* name);
int lm_end_module(lm_interpreter_t* s);

// Loading and running.
int lm_load_string(lm_interpreter_t* s, const char* text, bool finish);
int lm_load_file(lm_interpreter_t* s, const char* path);
int lm_run(lm_interpreter_t* s, bool clear_parser);
int lm_suspend(lm_interpreter_t* s, void** l);
int lm_schedule_suspend(lm_interpreter_t* s, int code);

// The native-function protocol.
int lm_attempt_open_bracket(lm_interpreter_t* s, void** l);
int lm_attempt_close_bracket(lm_interpreter_t* s, void** l);
int lm_attempt_func_begin(lm_interpreter_t* s, void** l);
int lm_attempt_func_end(lm_interpreter_t* s, void** l);
int lm_has_arg(lm_interpreter_t* s, void** l);
int lm_pop_int(lm_interpreter_t* s, void** l, int* out);
int lm_pop_real(lm_interpreter_t* s, void** l, float* out);
int lm_pop_string(lm_interpreter_t* s, void** l, char** out);
int lm_pop_usertype(lm_interpreter_t* s, void** l, void** out);
int lm_pop_value(lm_interpreter_t* s, void** l, lm_value_t* val);
int lm_push_int(lm_interpreter_t* s, void** l, int n);
int lm_push_real(lm_interpreter_t* s, void** l, float f);
int lm_push_string(lm_interpreter_t* s, void** l, char* text);
int lm_push_usertype(lm_interpreter_t* s, void** l, void* p);
int lm_push_value(lm_interpreter_t* s, void** l, lm_value_t val);
int lm_raise_error(lm_interpreter_t* s, void** l, lm_error_e err, int ret);
lm_error_e lm_get_last_error(lm_interpreter_t* s, const char** file, int* pos, unsigned short* row,
                             unsigned short* col);
const char* lm_get_error_desc(lm_error_e err);
const char* lm_get_type_string(lm_data_e t);

// The collector.
int lm_gc(lm_interpreter_t* s, int* collected);
bool lm_get_gc_enabled(lm_interpreter_t* s);
int lm_set_gc_enabled(lm_interpreter_t* s, bool on);
int lm_set_alive_checker(lm_interpreter_t* s, lm_alive_checker_t checker);
// The collector's state given to its hooks, or null for the interpreter's own.
bool lmm_just_to_be_collected(lm_interpreter_t* s, void* tables, const lm_value_t* value);
// For a collection's hook, before the sweep: whether the sweep drops the
// value's record, handing it to the sweep when the marking did not reach it.
bool lmm_swept_unless_reachable(lm_interpreter_t* s, void* tables, const lm_value_t* value);
bool lmm_just_has_been_collected(lm_interpreter_t* s, void* tables, const lm_value_t* value);
void lmm_force_gc_ref(lm_interpreter_t* s, lm_value_t value);

// Variables, arrays and collections as hosts and native functions reach
// them. Values handed back are the interpreter's own unless a function says
// otherwise. A string stored into a variable, cell or collection is copied;
// a counted record (list, dictionary, array, reference) passes the holder
// its value carries to whatever stores it. A fresh record from lm_init_array
// or lm_init_coll has no holder yet: pushing it adds the first.
int lm_get_value_by_name(lm_interpreter_t* s, void** l, const char* name, lm_value_t* out);
// The program's own variable of that name, whatever routine runs: NIL (and
// still 0) when the top level has none.
int lm_get_global_value_by_name(lm_interpreter_t* s, const char* name, lm_value_t* out);
int lm_add_var(lm_interpreter_t* s, void** l, const char* name, lm_value_t val, bool force);
int lm_get_var(lm_interpreter_t* s, void** l, void** var, bool redirect);
int lm_get_var_name(lm_interpreter_t* s, void* var, char** name);
int lm_get_var_value(lm_interpreter_t* s, void* var, lm_value_t* out);
int lm_set_var_value(lm_interpreter_t* s, void* var, lm_value_t val);
int lm_init_array(lm_interpreter_t* s, void** l, lm_data_e type, int* dims, int count, void** out);
int lm_get_array_len(lm_interpreter_t* s, void** l, void* arr, int dim, int* len);
int lm_get_array_elem(lm_interpreter_t* s, void** l, void* arr, int* index, int count, lm_value_t* out);
int lm_set_array_elem(lm_interpreter_t* s, void** l, void* arr, int* index, int count, lm_value_t val);
int lm_init_coll(lm_interpreter_t* s, void** l, lm_value_t* coll);
int lm_get_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t index, lm_value_t* out);
int lm_set_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t index, lm_value_t val);
int lm_remove_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t index);
int lm_count_coll(lm_interpreter_t* s, void** l, lm_value_t coll, int* count);
int lm_keys_of_coll(lm_interpreter_t* s, void** l, lm_value_t coll, lm_value_t* keys, int max);
int lm_dispose_value(lm_interpreter_t* s, lm_value_t val);

// Routines as values: host-registered native routines and calls from the
// host into any routine. A name is registered as given (scripts name things
// in upper case), and before the program that calls it is loaded. A call's
// result belongs to the host: a counted record carries one holder, to give
// back with lm_dispose_value; a string stays the interpreter's until the
// next call into it; an iterator is never handed over (NIL instead). Null
// args means the arguments are read from the program text at *l.
int lm_get_routine(lm_interpreter_t* s, void** l, const char* name, lm_value_t* out);
int lm_set_routine(lm_interpreter_t* s, void** l, const char* name, lm_routine_func_t f, bool force);
int lm_eval_routine(lm_interpreter_t* s, void** l, lm_value_t val, lm_value_t* args, unsigned argc,
                    lm_value_t* ret);
int lm_get_routine_type(lm_interpreter_t* s, lm_value_t val, lm_routine_type_e* out);
// The scope of a scripted routine or lambda (null for a native routine or a
// value that is not a routine), and the interpreter's current scope: they
// are equal exactly while that routine's own activation runs.
void* lmm_get_routine_frame(lm_interpreter_t* s, lm_value_t val);
// The stacked types whose values the operators hand to the object
// wrapper's calculation hooks: VEC2, VEC3, VEC4, MAT3x3 and MAT4x4.
bool lmm_is_overritable_stk_type(uint32_t type);
void* lmm_get_calling_frame(lm_interpreter_t* s);

// Watching a run: the call trace and variables by name.
int lm_debug_get(lm_interpreter_t* s, const char* name, lm_value_t* out);
int lm_debug_set(lm_interpreter_t* s, const char* name, lm_value_t val);
int lm_debug_get_stack_trace(lm_interpreter_t* s, void** l, char** names, unsigned max);
// Where the node at the cursor stands: its neighbours in the program list,
// its internal kind and its source place. Every given output is zeroed
// first; 1 when the cursor leads to a node with an object, else 0.
int lmm_get_current_execution_context(void** l, void** prev, void** next, unsigned* kind, int* pos,
                                      unsigned short* row, unsigned short* col);

// Classes made by the host: between begin and end, routines registered go
// into the class; meta points at count base class values.
int lm_begin_class(lm_interpreter_t* s, void** l, const char* name, lm_value_t** meta, int count, lm_value_t* out);
int lm_end_class(lm_interpreter_t* s, void** l);
int lm_get_class_userdata(lm_interpreter_t* s, void** l, void** out);
int lm_set_class_userdata(lm_interpreter_t* s, void** l, void* data);

// Number readers and UTF-8 text helpers shared with the libraries.
int64_t lm_str_to_long(const char* text, char** end, int base);
double lm_str_to_double(const char* text, char** end);
int lm_uu_substr(const char* text, int begin, int count, char** out);

// User-type references: host data behind a counted USERTYPE_REF value.
int lm_make_ref_value(lm_interpreter_t* s, void* data, lm_value_t* out, lm_dtor_func_t dtor, lm_clone_func_t clone,
                      lm_hash_func_t hash, lm_cmp_func_t cmp, lm_fmt_func_t fmt);
int lm_get_ref_value(lm_interpreter_t* s, void** l, lm_value_t val, void** out);
int lm_ref_value(lm_interpreter_t* s, void** l, lm_value_t val);
int lm_unref_value(lm_interpreter_t* s, void** l, lm_value_t val);
int lm_set_alive_checker_of_value(lm_interpreter_t* s, void** l, lm_value_t val, lm_alive_value_checker_t checker);
int lm_override_value(lm_interpreter_t* s, void** l, lm_value_t val, lm_meta_func_e which, void* fn);

