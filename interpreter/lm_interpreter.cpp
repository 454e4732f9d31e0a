// The interpreter instance: process-wide start and end, the function tables,
// the host's callbacks, error recording and reporting, and the run loop.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "lm_internal.h"

// Builds, runs and takes apart interpreter instances. lm_init must come before lm_open, because it
// makes the shared TRUE and FALSE objects that lm_open puts into the root scope. An instance owns
// its function tables, program list, scopes and collector tables; loading hands text to the
// parser, lm_run walks the program list statement by statement, and lm_close frees everything in a
// fixed order. A fork is a bitwise copy that shares the program, function tables and collector
// tables with its source but has its own scope and run lists. Failures are recorded on the
// instance, where the first one stays, and go to the host through one callback.
_object_t* _exp_bottom_marker = nullptr;
_object_t* _OBJ_BOOL_TRUE = nullptr;
_object_t* _OBJ_BOOL_FALSE = nullptr;

// The unnamed row is the unary minus, which the parser makes directly.
// clang-format off
static const _func_row_t _core_libs[] = {
    // operators
    {"#", _core_bottom_marker},
    {"+", _core_add},
    {"-", _core_sub},
    {"*", _core_mul},
    {"/", _core_div},
    {"MOD", _core_mod},
    {"^", _core_pow},
    {"(", _core_open_bracket},
    {")", _core_close_bracket},
    {nullptr, _core_neg},
    {"=", _core_equal},
    {"<", _core_less},
    {">", _core_greater},
    {"<=", _core_less_equal},
    {">=", _core_greater_equal},
    {"<>", _core_not_equal},
    {"AND", _core_and},
    {"OR", _core_or},
    {"NOT", _core_not},
    {"IS", _core_is},
    // statements
    {"LET", _core_let},
    {"DIM", _core_dim},
    // flow
    {"IF", _core_if},
    {"THEN", _core_then},
    {"ELSEIF", _core_elseif},
    {"ELSE", _core_else},
    {"ENDIF", _core_endif},
    {"FOR", _core_for},
    {"IN", _core_in},
    {"TO", _core_to},
    {"STEP", _core_step},
    {"NEXT", _core_next},
    {"WHILE", _core_while},
    {"WEND", _core_wend},
    {"DO", _core_do},
    {"UNTIL", _core_until},
    {"EXIT", _core_exit},
    {"GOTO", _core_goto},
    {"GOSUB", _core_gosub},
    {"RETURN", _core_return},
    // routines
    {"CALL", _core_call},
    {"DEF", _core_def},
    {"ENDDEF", _core_enddef},
    {"...", _core_args},
    // classes and lambdas
    {"CLASS", _core_class},
    {"ENDCLASS", _core_endclass},
    {"NEW", _core_new},
    {"VAR", _core_var},
    {"REFLECT", _core_reflect},
    {"LAMBDA", _core_lambda},
    {"~", _core_lambda},
    // declarations and the end
    {"MEM", _core_mem},
    {"TYPE", _core_type},
    {"IMPORT", _core_import},
    {"END", _core_end},
};
// clang-format on

static_assert(sizeof(_core_libs) / sizeof(_core_libs[0]) == 55, "the core table has 55 rows");

// The key is a fresh upper-cased string that is not freed here: it goes to the table, which was
// created with _ls_free_extra to release it. Rows without a name have nothing to be looked up by
// and are skipped.
static void _register_rows(lm_interpreter_t* s, const _func_row_t* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!rows[i].name) continue;
        char* key = _generate_func_name(s, rows[i].name, false);
        _ht_set_or_insert(s->reserved_funcs, key, (void*)rows[i].pointer);
    }
}

static void _remove_rows(lm_interpreter_t* s, const _func_row_t* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].name) lm_remove_reserved_func(s, rows[i].name);
}

static const size_t _core_libs_count = sizeof(_core_libs) / sizeof(_core_libs[0]);

// The top two bytes, 01 and 02, agree with the "1.2" of lm_ver_string, so the two change together.
unsigned lm_ver(void) { return 0x01020000; }

const char* lm_ver_string(void) { return "1.2"; }

// Returns the object that wraps the variable, not the variable itself, because scope dictionaries
// hold objects. The value is a plain integer, so TRUE is 1 and FALSE is 0 without a type of their
// own.
static _object_t* _create_bool_var(const char* name, int value) {
    _object_t* obj = nullptr;
    _var_t* var = _create_var(&obj, name, 0);
    var->data->type = _KIND_INTEGER;
    var->data->data.integer = value;
    return obj;
}

int lm_init(void) {
    // The marker doubles as the sign that the process is initialised. A second call fails and
    // changes nothing, so calls are not counted: one lm_dispose undoes the set-up.
    if (_exp_bottom_marker) return LM_FUNC_ERR;
    _exp_bottom_marker = _create_object();
    _exp_bottom_marker->type = _KIND_FUNC;
    _exp_bottom_marker->data.func = (_func_t*)lm_malloc(sizeof(_func_t));
    _exp_bottom_marker->data.func->name = lm_strdup("#");
    _exp_bottom_marker->data.func->pointer = _core_bottom_marker;
    _exp_bottom_marker->data.func->precedence = _operator_precedence(_core_bottom_marker);
    _exp_bottom_marker->data.func->infix = true;
    _exp_bottom_marker->data.func->flow = false;
    _exp_bottom_marker->data.func->ends_operand = false;
    _exp_bottom_marker->data.func->number_op = _NUMBER_OP_NONE;
    if (!_OBJ_BOOL_TRUE) _OBJ_BOOL_TRUE = _create_bool_var("TRUE", 1);
    if (!_OBJ_BOOL_FALSE) _OBJ_BOOL_FALSE = _create_bool_var("FALSE", 0);
    return LM_FUNC_OK;
}

// The shared objects refuse ordinary destruction, so they are taken apart here.
static void _free_shared_var(_object_t** obj) {
    // The variable holds the pointers to its name and data, so those go first, then the variable,
    // then the object around it. The caller's pointer ends up null, which is what makes lm_init
    // build the object again later.
    _var_t* var = (*obj)->data.variable;
    lm_free(var->name);
    lm_free(var->data);
    lm_free(var);
    lm_free(*obj);
    *obj = nullptr;
}

// Close every interpreter first: their root scopes hold pointers to the two boolean objects freed
// here, and the dictionary keys are those objects' own name strings.
int lm_dispose(void) {
    if (!_exp_bottom_marker) return LM_FUNC_ERR;
    lm_free(_exp_bottom_marker->data.func->name);
    lm_free(_exp_bottom_marker->data.func);
    lm_free(_exp_bottom_marker);
    _exp_bottom_marker = nullptr;
    _free_shared_var(&_OBJ_BOOL_TRUE);
    _free_shared_var(&_OBJ_BOOL_FALSE);
    return LM_FUNC_OK;
}

// Both the key and the value are the shared ones, not copies, so all interpreters refer to the
// same two objects. lm_open calls this for a new root scope and lm_reset calls it again after
// emptying the scopes.
static void _put_bools(_running_context_t* scope) {
    _ht_set_or_insert(scope->var_dict, _OBJ_BOOL_TRUE->data.variable->name, _OBJ_BOOL_TRUE);
    _ht_set_or_insert(scope->var_dict, _OBJ_BOOL_FALSE->data.variable->name, _OBJ_BOOL_FALSE);
}

// The popped buffer and the running_lambdas stack are not set up here; they start out empty
// because lm_open zeroes the whole struct first.
static void _create_gc_tables(_gc_t* gc) {
    gc->table = _gc_create_table();
    gc->recursive_table = _gc_create_table();
    gc->collected_table = _gc_create_table();
    gc->valid_table = nullptr;
    gc->roots = _ls_create();
    gc->saved_var_args = _ls_create();
}

// The final memset leaves no pointer to a freed table behind. valid_table is not freed here.
static void _destroy_gc_tables(_gc_t* gc) {
    _ht_destroy(gc->table);
    _ht_destroy(gc->recursive_table);
    _ht_destroy(gc->collected_table);
    _ls_destroy(gc->roots);
    _ls_destroy(gc->saved_var_args);
    lm_free(gc->popped);
    _ps_destroy(&gc->running_lambdas);
    memset(gc, 0, sizeof(_gc_t));
}

// Zeroes the stacks without freeing them, and that is deliberate for lm_fork: right after its
// memcpy these fields still point at the source's buffers, which the source goes on using. Calling
// this on an instance that owns such buffers would leak them.
static void _create_run_lists(lm_interpreter_t* s) {
    s->edge_destroy_objects = _ls_create();
    s->temporary_objects = _ls_create();
    memset(&s->sub_stack, 0, sizeof(s->sub_stack));
    memset(&s->eval_operators, 0, sizeof(s->eval_operators));
    memset(&s->eval_operands, 0, sizeof(s->eval_operands));
    memset(&s->eval_temps, 0, sizeof(s->eval_temps));
    memset(&s->spare_temps, 0, sizeof(s->spare_temps));
    s->innermost_eval = nullptr;
    memset(&s->spare_ref_scopes, 0, sizeof(s->spare_ref_scopes));
    memset(&s->call_trace, 0, sizeof(s->call_trace));
    memset(&s->arg_scopes, 0, sizeof(s->arg_scopes));
}

// Needs lm_init to have run, since _put_bools reads the shared objects. Fields not assigned below
// rely on the memset: no callbacks, no open module, no suspend point and no source of a fork.
int lm_open(lm_interpreter_t** s) {
    if (!s) return LM_FUNC_ERR;
    lm_interpreter_t* in = (lm_interpreter_t*)lm_malloc(sizeof(lm_interpreter_t));
    memset(in, 0, sizeof(lm_interpreter_t));
    // lm_fork copies this pointer along with the rest, so a fork, and a fork of a fork, still
    // point at the interpreter that was opened first.
    in->root = in;
    in->valid = true;
    in->reserved_funcs = _ht_create(_HT_BUCKETS, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    in->registered_funcs = _ht_create(_HT_BUCKETS, _ht_cmp_string, _ht_hash_string, _ls_free_extra);
    // Here a value is a list of records, one per module that offers the name, so the table needs a
    // destructor that frees the list as well as the key.
    in->module_funcs = _ht_create(_HT_BUCKETS, _ht_cmp_string, _ht_hash_string, _ht_destroy_module_func_list);
    in->using_modules = _ls_create();
    in->parsing_context = _reset_parsing_context(nullptr);
    _create_gc_tables(&in->gc);
    in->gc_due_count = _GC_LEAST_DUE;
    in->running_context = _create_running_context(true);
    in->running_context->meta = _SCOPE_ROOT;
    in->running_context->reached_unlinked = true;
    _create_run_lists(in);
    in->program = _ls_create();
    // All three built-in sets share one table. _find_func searches it before the host's functions,
    // so a built-in wins over a host function of the same name.
    _register_rows(in, _core_libs, _core_libs_count);
    _register_rows(in, _std_libs, _std_libs_count);
    _register_rows(in, _coll_libs, _coll_libs_count);
    _put_bools(in->running_context);
    // No run is active yet, and a null base says so: lm_run takes it as the sign that it is the
    // outermost run and has to measure the stack.
    _measure_stack_from(in, nullptr);
    *s = in;
    return LM_FUNC_OK;
}

// The list starts with a head node that carries no statement, hence the start at next. Plans are
// dropped in a pass of their own while all nodes are still linked, because popping takes the nodes
// away. An object's own memory is freed only when _dispose_object returns true.
static void _destroy_program(lm_interpreter_t* s) {
    for (_ls_node_t* node = s->program->next; node; node = node->next) _forget_expression_plan(node);
    while (_object_t* obj = (_object_t*)_ls_popback(s->program)) {
        _try_clear_intermediate_value(obj, s->running_context);
        if (_dispose_object(obj)) lm_free(obj);
    }
}

// Covers only three of the stacks set up by _create_run_lists. The evaluation stacks and spare
// scopes wait for _release_spare_records.
static void _destroy_run_lists(lm_interpreter_t* s) {
    _ps_destroy(&s->sub_stack);
    _ps_destroy(&s->call_trace);
    _ps_destroy(&s->arg_scopes);
}

// The records kept for reuse go last: tidying scopes and collecting may
// still hand some back.
static void _release_spare_records(lm_interpreter_t* s) {
    _release_eval_stacks(s);
    while (void* scope = _ps_pop_above(&s->spare_ref_scopes, 0)) lm_free(scope);
    _ps_destroy(&s->spare_ref_scopes);
}

// The objects on both lists are destroyed first, since the lists are the only thing used here to
// reach them; then the lists go.
static void _destroy_deferred_lists(lm_interpreter_t* s) {
    _destroy_edge_objects(s);
    _destroy_temporary_objects(s);
    _ls_destroy(s->edge_destroy_objects);
    _ls_destroy(s->temporary_objects);
    s->edge_destroy_objects = s->temporary_objects = nullptr;
}

// Frees only the name. The node that held it stays until the caller clears or destroys the list.
static int _free_using_module(void* data, void* extra) {
    (void)extra;
    lm_free(data);
    return -1;
}

int lm_close(lm_interpreter_t** s) {
    if (!s || !*s) return LM_FUNC_ERR;
    // A fork shares its tables, program and collector with its source, so the full teardown below
    // would free what the source still uses. lm_join frees only the fork's own part.
    if ((*s)->forked_from) return lm_join(s);
    lm_interpreter_t* in = *s;
    in->valid = false;
    _remove_rows(in, _coll_libs, _coll_libs_count);
    _remove_rows(in, _std_libs, _std_libs_count);
    _remove_rows(in, _core_libs, _core_libs_count);
    // The program goes while the scopes still exist, because clearing each object's intermediate
    // value needs the running scope.
    _destroy_program(in);
    _ls_destroy(in->program);
    // A function used as the last statement may have left a counted result.
    _assign_public_value(&in->running_context->intermediate_value, nullptr);
    _destroy_run_lists(in);
    _tidy_scope_chain(in);
    _dispose_scope_chain(in);
    in->gc.disabled = 0;
    // The last collection comes after the scopes are disposed of, so that variables no longer keep
    // values alive, and before the collector's own tables are destroyed.
    _gc_collect_garbage(in, -1);
    _destroy_gc_tables(&in->gc);
    if (in->all_forked) _ls_destroy(in->all_forked);
    _destroy_deferred_lists(in);
    _destroy_parsing_context(in);
    _ht_destroy(in->module_funcs);
    lm_free(in->current_module);
    _ls_foreach(in->using_modules, _free_using_module);
    _ls_destroy(in->using_modules);
    _ht_destroy(in->registered_funcs);
    _ht_destroy(in->reserved_funcs);
    _release_spare_records(in);
    lm_free(in);
    *s = nullptr;
    return LM_FUNC_OK;
}

// Clears only what the host registered; built-ins in reserved_funcs stay. In each pair the first
// call frees what the entries point at and the second drops the entries, leaving an empty table or
// list ready for use.
static void _clear_funcs(lm_interpreter_t* s) {
    _ht_foreach(s->module_funcs, _ht_destroy_module_func_list);
    _ht_clear(s->module_funcs);
    _ls_foreach(s->using_modules, _free_using_module);
    _ls_clear(s->using_modules);
    _ht_foreach(s->registered_funcs, _ls_free_extra);
    _ht_clear(s->registered_funcs);
}

// Brings an instance back to an empty program with empty scopes and no recorded error. The
// callbacks, the user data and the stack size set by the host stay, and so do its functions unless
// clear_funcs is true.
int lm_reset(lm_interpreter_t** s, bool clear_funcs) {
    if (!s || !*s) return LM_FUNC_ERR;
    lm_interpreter_t* in = *s;
    in->valid = false;
    in->run_count = 0;
    in->has_run = false;
    in->jump_kinds = 0;
    in->current_class = nullptr;
    in->in_call = false;
    in->last_routine = nullptr;
    _names_changed();
    // This points at a node of the program freed a few lines further on. If it stayed set, the
    // next lm_run would try to resume through that node instead of starting at the top.
    in->suspend_point = nullptr;
    in->error_handled = false;
    in->last_error = LM_SUCCESS;
    in->last_error_file = nullptr;
    in->running_context->next_loop_var = nullptr;
    in->running_context->arg_nesting = 0;
    _assign_public_value(&in->running_context->intermediate_value, nullptr);
    _destroy_program(in);
    // Setting the counts to zero empties the stacks but keeps their buffers for the next run.
    in->sub_stack.count = 0;
    in->call_trace.count = 0;
    in->arg_scopes.count = 0;
    _tidy_scope_chain(in);
    for (_running_context_t* scope = in->running_context; scope; scope = scope->prev) _clear_scope_table(scope);
    // Tracked forks are only taken off the list, not closed. Whoever holds one still has to join
    // it.
    if (in->all_forked) _ls_clear(in->all_forked);
    in->parsing_context = _reset_parsing_context(in->parsing_context);
    if (clear_funcs) _clear_funcs(in);
    // The shared booleans went out with the scope tables cleared above.
    _put_bools(in->running_context);
    in->valid = true;
    return LM_FUNC_OK;
}

// The copy shares the program, function tables, collector tables and parsing context by pointer,
// so the source must outlive the fork. lm_join also reads the source's list of forks. Callbacks
// and user data are copied as they are now, and later setter calls on the source do not reach the
// fork.
int lm_fork(lm_interpreter_t** out, lm_interpreter_t* src, bool track) {
    if (!out || !src) return LM_FUNC_ERR;
    lm_interpreter_t* fork = (lm_interpreter_t*)lm_malloc(sizeof(lm_interpreter_t));
    memcpy(fork, src, sizeof(lm_interpreter_t));
    _create_run_lists(fork);
    // The fork's new scope is linked directly to the source's outermost scope. It therefore
    // reaches the globals but not the locals of a routine the source may be in the middle of.
    _running_context_t* outermost = src->running_context;
    while (outermost->prev) outermost = outermost->prev;
    fork->forked_context = _create_running_context(true);
    fork->forked_context->meta = _SCOPE_ROOT;
    fork->forked_context->reached_unlinked = true;
    fork->forked_context->prev = outermost;
    fork->running_context = fork->forked_context;
    _names_changed();
    fork->var_args = nullptr;
    // The copied list belongs to the source; the fork gets its own when it is itself forked with
    // tracking.
    fork->all_forked = nullptr;
    // A fork starts its own runs, possibly on another stack: nothing of the
    // source's evaluation depth or stack measure applies to it.
    fork->eval_depth = 0;
    _measure_stack_from(fork, nullptr);
    // A size the host named for the source's stack says nothing about this one, so
    // lm_set_stack_size has to be called again for a fork that needs it.
    fork->stack_size = 0;
    fork->forked_from = src;
    if (track) {
        if (!src->all_forked) src->all_forked = _ls_create();
        _ls_pushback(src->all_forked, fork);
    }
    *out = fork;
    return LM_FUNC_OK;
}

// Gets the list node, not its data, and returns 0 for a match.
static int _cmp_pointer(void* node, void* info) { return ((_ls_node_t*)node)->data == info ? 0 : 1; }

int lm_join(lm_interpreter_t** s) {
    if (!s || !*s || !(*s)->forked_from) return LM_FUNC_ERR;
    lm_interpreter_t* fork = *s;
    fork->valid = false;
    _destroy_run_lists(fork);
    while (fork->running_context && fork->running_context != fork->forked_context) _pop_scope(fork, false);
    // Cuts the link to the source's outermost scope before the chain is disposed of. Without this
    // the disposal would go on into the source's globals.
    fork->forked_context->prev = nullptr;
    fork->running_context = fork->forked_context;
    _names_changed();
    _dispose_scope_chain(fork);
    _destroy_deferred_lists(fork);
    // A tracked fork is on the list of the interpreter it was forked from,
    // which is the root's only for a first-generation fork.
    lm_interpreter_t* src = fork->forked_from;
    if (src->all_forked) _ls_try_remove(src->all_forked, fork, _cmp_pointer, nullptr);
    if (fork->all_forked) _ls_destroy(fork->all_forked);
    _release_spare_records(fork);
    // Only the struct itself goes here; the program and the tables it pointed to remain the
    // source's.
    lm_free(fork);
    *s = nullptr;
    return LM_FUNC_OK;
}

// Takes effect when the next outermost run measures its stack, not during a run already going on.
// Zero means that the size is asked from the system.
int lm_set_stack_size(lm_interpreter_t* s, size_t bytes) {
    if (!s) return LM_FUNC_ERR;
    s->stack_size = bytes;
    return LM_FUNC_OK;
}

int lm_set_plain(lm_interpreter_t* s, bool plain) {
    if (!s) return LM_FUNC_ERR;
    s->plain = plain;
    return LM_FUNC_OK;
}

int lm_get_forked_from(lm_interpreter_t* s, lm_interpreter_t** out) {
    if (!s || !out || !s->forked_from) return LM_FUNC_ERR;
    *out = s->forked_from;
    return LM_FUNC_OK;
}

int lm_get_userdata(lm_interpreter_t* s, void** out) {
    if (!s || !out) return LM_FUNC_ERR;
    *out = s->userdata;
    return LM_FUNC_OK;
}

int lm_set_userdata(lm_interpreter_t* s, void* p) {
    if (!s) return LM_FUNC_ERR;
    s->userdata = p;
    s->wrapper_watch = nullptr;
    return LM_FUNC_OK;
}

// Makes one setter for each callback field. Null is accepted and takes the callback out:
// _report_error then stays silent, and lm_import_allowed lets every path through.
#define LM_SETTER(NAME, FIELD, TYPE)      \
    int NAME(lm_interpreter_t* s, TYPE fn) { \
        if (!s) return LM_FUNC_ERR;       \
        s->FIELD = fn;                    \
        return LM_FUNC_OK;                \
    }
LM_SETTER(lm_set_error_handler, error_handler, lm_error_handler_t)
LM_SETTER(lm_set_printer, printer, lm_print_func_t)
LM_SETTER(lm_set_inputer, inputer, lm_input_func_t)
LM_SETTER(lm_set_import_handler, import_handler, lm_import_handler_t)
LM_SETTER(lm_set_import_guard, import_guard, lm_import_guard_t)
LM_SETTER(lm_debug_set_stepped_handler, stepped_handler, lm_debug_stepped_handler_t)
#undef LM_SETTER

bool lm_import_allowed(lm_interpreter_t* s, const char* path) {
    // Without a guard every path is allowed; a null interpreter or path is refused before the
    // guard is asked.
    return s && path && (!s->import_guard || s->import_guard(s, path));
}

// Errors: the first one of a load or run is kept; the handler hears it once.
void _set_current_error(lm_interpreter_t* s, lm_error_e err, const char* file) {
    // Later failures are often consequences of the first, so they do not replace it; lm_reset
    // clears it. The file pointer is kept as given, not copied, so the string has to live as long
    // as the error may be reported.
    if (s->last_error != LM_SUCCESS) return;
    s->last_error = err;
    s->last_error_file = file;
}

// Overwrites the position without a test of its own. _handle_error_on_obj checks last_error first,
// so that an error already kept also keeps its place.
void _set_error_pos(lm_interpreter_t* s, int pos, unsigned short row, unsigned short col) {
    s->last_error_pos = pos;
    s->last_error_row = row;
    s->last_error_col = col;
}

// Hands ret back so that a caller can record and return in one statement. A warning comes back as
// LM_FUNC_ERR, whether or not this error was the one recorded; other codes pass unchanged. Without
// an object the position is all zeros.
int _handle_error_on_obj(lm_interpreter_t* s, lm_error_e err, const char* file, _object_t* obj, int ret) {
    if (s->last_error != LM_SUCCESS) return ret == LM_FUNC_WARNING ? LM_FUNC_ERR : ret;
    _set_current_error(s, err, file);
    if (obj)
        _set_error_pos(s, obj->source_pos, obj->source_row, obj->source_col);
    else
        _set_error_pos(s, 0, 0, 0);
    return ret == LM_FUNC_WARNING ? LM_FUNC_ERR : ret;
}

int _handle_error_at_node(lm_interpreter_t* s, lm_error_e err, _ls_node_t* node, int ret) {
    return _handle_error_on_obj(s, err, s->source_file, _node_object(node), ret);
}

// A catch-all for failures that came with no reason: if an error is already recorded, this leaves
// it alone.
void _record_unexplained_failure(lm_interpreter_t* s, _object_t* at) {
    _handle_error_on_obj(s, LM_CALCULATION_ERROR, s->source_file, at, LM_FUNC_ERR);
}

// Does not test last_error. _run_program also calls it after a run that ended well, so a handler
// is called with LM_SUCCESS too and has to look at the code it gets.
void _report_error(lm_interpreter_t* s, int abort_code) {
    if (!s->error_handler || s->error_handled) return;
    // Set before the call, so that another report made while the handler is running returns at
    // once.
    s->error_handled = true;
    int pos = s->last_error_pos;
    unsigned short row = s->last_error_row;
    unsigned short col = s->last_error_col;
    // A run_count of zero means loading: lm_load_string sets it to zero and _run_program raises it
    // before anything else. While loading, the parser's current place is reported instead of the
    // recorded one.
    if (s->parsing_context && s->run_count == 0) {
        pos = s->parsing_context->position;
        row = s->parsing_context->row;
        col = s->parsing_context->col;
    }
    s->error_handler(s, s->last_error, lm_get_error_desc(s->last_error), s->last_error_file, pos, row, col,
                     abort_code);
}

// Function tables.
char* _generate_func_name(lm_interpreter_t* s, const char* name, bool with_module) {
    size_t module_length = (with_module && s->current_module) ? strlen(s->current_module) + 1 : 0;
    size_t length = module_length + strlen(name);
    char* key = (char*)lm_malloc(length + 1);
    if (module_length) {
        memcpy(key, s->current_module, module_length - 1);
        key[module_length - 1] = '.';
    }
    memcpy(key + module_length, name, strlen(name) + 1);
    for (char* p = key; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
    return key;
}

// One module's function under a plain name. The module_funcs table maps a name such as "GET" to a
// list of these, and each record owns its copy of the module's name.
typedef struct _module_func_t {
    char* module;
    lm_func_t func;
} _module_func_t;

int _ls_destroy_module_func(void* data, void* extra) {
    (void)extra;
    _module_func_t* mod = (_module_func_t*)data;
    lm_free(mod->module);
    lm_free(mod);
    return -1;
}

// extra is the table's key, the string made by _generate_func_name, so freeing it here completes
// the entry.
int _ht_destroy_module_func_list(void* data, void* extra) {
    _ls_node_t* list = (_ls_node_t*)data;
    _ls_foreach(list, _ls_destroy_module_func);
    _ls_destroy(list);
    lm_free(extra);
    return -1;
}

// Module names are compared exactly as the host gave them, case included, unlike function keys,
// which are upper-cased.
static _module_func_t* _find_module_record(_ls_node_t* list, const char* module) {
    for (_ls_node_t* node = list->next; node; node = node->next) {
        _module_func_t* mod = (_module_func_t*)node->data;
        if (strcmp(mod->module, module) == 0) return mod;
    }
    return nullptr;
}

// Needs an open module. Returns 1 if the plain name is new to module_funcs and 0 if another module
// already offers it. A new key passes to the table, while for a known name the table keeps its own
// and this one is freed.
static int _register_module_func(lm_interpreter_t* s, const char* name, lm_func_t fn) {
    char* key = _generate_func_name(s, name, false);
    _ls_node_t* entry = _ht_find(s->module_funcs, key);
    _ls_node_t* list;
    int added = 0;
    if (entry) {
        list = (_ls_node_t*)entry->data;
        lm_free(key);
    } else {
        list = _ls_create();
        _ht_set_or_insert(s->module_funcs, key, list);
        added = 1;
    }
    if (_find_module_record(list, s->current_module)) {
        _set_current_error(s, LM_FUNC_ALREADY_EXISTS, nullptr);
        return added;
    }
    _module_func_t* mod = (_module_func_t*)lm_malloc(sizeof(_module_func_t));
    mod->module = lm_strdup(s->current_module);
    mod->func = fn;
    _ls_pushback(list, mod);
    return added;
}

// Returns how many new names came into being, 0 on failure. Registering "get" in module "net"
// gives 2, for NET.GET and GET; doing the same in module "web" gives 1, since GET is already
// there; outside a module the result is 1.
int lm_register_func(lm_interpreter_t* s, const char* name, lm_func_t fn) {
    if (!s || !name || !fn) return 0;
    char* key = _generate_func_name(s, name, true);
    if (_ht_find(s->registered_funcs, key)) {
        lm_free(key);
        _set_current_error(s, LM_FUNC_ALREADY_EXISTS, nullptr);
        return 0;
    }
    _ht_set_or_insert(s->registered_funcs, key, (void*)fn);
    int added = 1;
    if (s->current_module) added += _register_module_func(s, name, fn);
    return added;
}

// With a module open, the name is taken as that module's: "get" in "net" removes NET.GET, then
// net's record under GET. Records of other modules stay, and so does the GET entry even if its
// list is now empty. The returned count covers only the first removal.
static int _remove_func_from(lm_interpreter_t* s, _ht_node_t* table, const char* name) {
    if (!s || !name) return 0;
    char* key = _generate_func_name(s, name, true);
    _ls_node_t* entry = _ht_find(table, key);
    int removed = 0;
    if (entry) {
        _ht_remove(table, entry->extra, nullptr);
        removed = 1;
    } else {
        _set_current_error(s, LM_FUNC_NOT_EXISTS, nullptr);
    }
    lm_free(key);
    if (!s->current_module) return removed;
    char* plain = _generate_func_name(s, name, false);
    _ls_node_t* mods = _ht_find(s->module_funcs, plain);
    lm_free(plain);
    if (mods) {
        _module_func_t* mod = _find_module_record((_ls_node_t*)mods->data, s->current_module);
        if (mod) _ls_try_remove((_ls_node_t*)mods->data, mod, _cmp_pointer, _ls_destroy_module_func);
    }
    return removed;
}

int lm_remove_func(lm_interpreter_t* s, const char* name) {
    return s ? _remove_func_from(s, s->registered_funcs, name) : 0;
}

int lm_remove_reserved_func(lm_interpreter_t* s, const char* name) {
    return s ? _remove_func_from(s, s->reserved_funcs, name) : 0;
}

static int _module_error(lm_interpreter_t* s) {
    if (s->last_error != LM_SUCCESS) return LM_FUNC_OK;
    _set_current_error(s, LM_INVALID_MODULE, s->source_file);
    _set_error_pos(s, 0, 0, 0);
    return LM_FUNC_ERR;
}

// Modules do not nest, so a second begin before lm_end_module is refused. The name is copied, and
// until the end it prefixes the names of functions registered or removed.
int lm_begin_module(lm_interpreter_t* s, const char* name) {
    if (!s || !name) return LM_FUNC_ERR;
    if (s->current_module) return _module_error(s);
    s->current_module = lm_strdup(name);
    return LM_FUNC_OK;
}

int lm_end_module(lm_interpreter_t* s) {
    if (!s) return LM_FUNC_ERR;
    if (!s->current_module) return _module_error(s);
    lm_free(s->current_module);
    s->current_module = nullptr;
    return LM_FUNC_OK;
}

static bool _is_using_module(lm_interpreter_t* s, const char* module) {
    for (_ls_node_t* node = s->using_modules->next; node; node = node->next)
        if (strcmp((const char*)node->data, module) == 0) return true;
    return false;
}

// Looks in the built-ins, then the host's functions, then the modules in use; if several of those
// offer the name, the one registered first wins. via_module is set when some module offers the
// name, even if none of them is in use and null is returned. It is never set to false, so the
// caller has to do that beforehand.
lm_func_t _find_func(lm_interpreter_t* s, const char* name, bool* via_module) {
    char* key = _generate_func_name(s, name, false);
    _ls_node_t* found = _ht_find(s->reserved_funcs, key);
    if (!found) found = _ht_find(s->registered_funcs, key);
    lm_func_t fn = found ? (lm_func_t)found->data : nullptr;
    if (!found) {
        _ls_node_t* mods = _ht_find(s->module_funcs, key);
        if (mods) {
            if (via_module) *via_module = true;
            for (_ls_node_t* node = ((_ls_node_t*)mods->data)->next; node && !fn; node = node->next) {
                _module_func_t* mod = (_module_func_t*)node->data;
                if (_is_using_module(s, mod->module)) fn = mod->func;
            }
        }
    }
    lm_free(key);
    return fn;
}

// Loading and running.
int lm_load_string(lm_interpreter_t* s, const char* text, bool finish) {
    if (!s || !text) return LM_FUNC_ERR;
    // Tells _report_error that errors from now on belong to loading.
    s->run_count = 0;
    // A run with clear_parser drops the parsing context, so a later load may have to make a new
    // one.
    if (!s->parsing_context) s->parsing_context = _reset_parsing_context(nullptr);
    return _load_text(s, text, finish);
}

int lm_load_file(lm_interpreter_t* s, const char* path) {
    if (!s || !path) return LM_FUNC_ERR;
    // A file starts with a fresh parser state, whereas lm_load_string carries on from the text
    // loaded before it.
    s->parsing_context = _reset_parsing_context(s->parsing_context);
    char* text = _load_file(s, path, nullptr, false);
    if (!text) {
        _set_current_error(s, LM_OPEN_FILE_FAILED, nullptr);
        return LM_FUNC_ERR;
    }
    int result = lm_load_string(s, text, true);
    lm_free(text);
    return result;
}

static int _run_statements(lm_interpreter_t* s, _ls_node_t* ast) {
    int result = LM_FUNC_OK;
    while (ast) {
        _ls_node_t* before = ast;
        result = _execute_statement(s, &ast, true);
        // _execute_statement is expected to move ast forward. If it did not, the loop would run
        // the same statement forever, so this is recorded as an error and the run stops.
        if (ast == before) {
            _handle_error_at_node(s, LM_INVALID_EXPRESSION, ast, LM_FUNC_ERR);
            _report_error(s, result);
            return result;
        }
        result = _outside_any_loop(s, before, result);
        // LM_SUB_RETURN does not end the run at this level: the loop goes on from wherever ast now
        // points. Any other code but LM_FUNC_OK stops it.
        if (result != LM_FUNC_OK && result != LM_SUB_RETURN) break;
    }
    return result;
}

static _ls_node_t* _run_start(lm_interpreter_t* s) {
    // The suspended statement has already run, so the run resumes with the one after it and the
    // scopes and other state are left as they were. The point is cleared so that it is used once.
    // The result is null if the last statement was the one that suspended.
    if (s->suspend_point) {
        _ls_node_t* next = s->suspend_point->next;
        s->suspend_point = nullptr;
        return next;
    }
    s->in_call = false;
    s->source_file = nullptr;
    s->current_class = nullptr;
    s->last_routine = nullptr;
    s->arg_scopes.count = 0;
    // Scopes a failed run left entered are left here, so that the next call
    // enters them as scopes nobody is in.
    while (_running_context_t* outer = s->running_context->prev) {
        s->running_context->prev = nullptr;
        s->running_context = outer;
    }
    _names_changed();
    return s->program->next;
}

// Three quarters of the stack (at most 64 MiB) are left to nested
// evaluations and calls, measured from where the outermost run began: the
// thread's stack, or the one the host named for this interpreter.
static int _run_program(lm_interpreter_t* s, bool clear_parser);

// The main thread's stack may grow as far as its limit says. Asking pthread
// instead reads and parses the whole of /proc/self/maps, which took a sixth
// of an empty program's start-up; other threads, and a main thread without a
// limit (whose room only the maps tell), still ask it.
static bool _main_thread_stack_size(size_t* size) {
    struct rlimit limit;
    // On Linux the main thread is the one whose thread id equals the process id. size is written
    // only on success, so the caller's default survives a refusal.
    if (getpid() != gettid() || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    *size = (size_t)limit.rlim_cur;
    return true;
}

static size_t _stack_budget(lm_interpreter_t* s) {
    // The 8 MiB are used only if no source gives a size. A stack of 8 MiB gives a budget of 6 MiB;
    // one of 256 MiB would give 192 and is held to 64. Dividing before multiplying keeps a huge
    // size from overflowing.
    size_t size = 8u << 20;
    pthread_attr_t attr;
    if (s->stack_size) {
        size = s->stack_size;
    } else if (!_main_thread_stack_size(&size) && pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    size = size / 4 * 3;
    return size < (64u << 20) ? size : (64u << 20);
}

// The address budget bytes below base, or null when the stack cannot reach
// so far down.
static char* _stack_floor(char* base, size_t budget) {
    return base && (uintptr_t)base > budget ? base - budget : nullptr;
}

// A null base marks that no run is active and makes the general and the call floor null; the old
// budget stays.
void _measure_stack_from(lm_interpreter_t* s, char* base) {
    s->stack_base = base;
    if (base) s->stack_budget = _stack_budget(s);
    s->stack_floor = _stack_floor(base, s->stack_budget);
    // The call floor lies an eighth of the budget higher than the general one. With a budget of 6
    // MiB it is 5.25 MiB below the base, so calls reach their limit 0.75 MiB earlier and leave
    // that room for evaluation.
    s->call_stack_floor = _stack_floor(base, s->stack_budget - s->stack_budget / 8);
    // With a budget smaller than the margin the subtraction would wrap around to a huge value. The
    // highest address is used instead, so that any stack address counts as past this floor.
    s->fused_stack_floor = s->stack_budget < _FUSED_STACK_MARGIN
                               ? (char*)UINTPTR_MAX
                               : _stack_floor(base, s->stack_budget - _FUSED_STACK_MARGIN);
}

int lm_run(lm_interpreter_t* s, bool clear_parser) {
    if (!s) return LM_FUNC_ERR;
    // A run started from within another, say by a host function, finds the base set and keeps the
    // outer measure, so both draw on one budget. The outermost run clears it at the end, since the
    // next may start on another stack.
    bool outermost = s->stack_base == nullptr;
    if (outermost) _measure_stack_from(s, (char*)__builtin_frame_address(0));
    int result = _run_program(s, clear_parser);
    if (outermost) _measure_stack_from(s, nullptr);
    return result;
}

static int _run_program(lm_interpreter_t* s, bool clear_parser) {
    ++s->run_count;
    _parsing_context_t* context = s->parsing_context;
    int result = LM_FUNC_OK;
    // The parser is still inside a routine or class that was not closed, so nothing is run. The
    // two states are cleared so that the same complaint does not block the next attempt.
    if (context && (context->routine_nesting || context->class_state)) {
        context->routine_nesting = 0;
        context->class_state = 0;
        _set_current_error(s, LM_INCOMPLETE_STRUCTURE, s->source_file);
        _report_error(s, LM_FUNC_ERR);
        _tidy_scope_chain(s);
        result = LM_FUNC_ERR;
    } else {
        if (clear_parser) _destroy_parsing_context(s);
        s->error_handled = false;
        // Has to be read before _run_start clears the suspend point. A resumed run with nothing
        // left to do is a normal end, while a fresh one with no statements is an empty program.
        bool resumed = s->suspend_point != nullptr;
        _ls_node_t* ast = _run_start(s);
        if (!ast && !resumed) {
            _set_current_error(s, LM_EMPTY_PROGRAM, nullptr);
            _set_error_pos(s, 0, 0, 0);
            _report_error(s, LM_FUNC_ERR);
            result = LM_FUNC_ERR;
        } else {
            result = _run_statements(s, ast);
            if (result != LM_FUNC_SUSPEND) {
                // Codes from this base upwards are reported under the single error
                // LM_EXTENDED_ABORT, in place of any error recorded before; the handler gets the
                // code itself as abort_code.
                if (result >= LM_EXTENDED_ABORT_BASE) s->last_error = LM_EXTENDED_ABORT;
                _report_error(s, result);
            }
        }
    }
    // A suspended run keeps its source file, so that errors after resuming still name it.
    if (!s->suspend_point) s->source_file = nullptr;
    // A context can still be here: the branch for an unfinished structure does not drop it, and a
    // load made during the run creates a new one.
    if (clear_parser && s->parsing_context) _destroy_parsing_context(s);
    _destroy_edge_objects(s);
    s->has_run = true;
    return result;
}

// Only notes the statement after which the next lm_run goes on. The current run stops when a
// statement's result says so, for instance LM_FUNC_SUSPEND.
int lm_suspend(lm_interpreter_t* s, void** l) {
    if (!s || !l || !*l) return LM_FUNC_ERR;
    s->suspend_point = (_ls_node_t*)*l;
    return LM_FUNC_OK;
}

int lm_schedule_suspend(lm_interpreter_t* s, int code) {
    if (!s) return LM_FUNC_ERR;
    // A code of zero is replaced by LM_FUNC_SUSPEND; other codes are stored as given.
    s->schedule_suspend = code ? code : LM_FUNC_SUSPEND;
    return LM_FUNC_OK;
}
