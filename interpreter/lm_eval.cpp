// The expression evaluator: operator precedence over two stacks, with calls,
// subscripts and prefix operators evaluated inline as operands.
//
// Sections: the precedence tables; the shared stacks and temporaries;
// operands (native calls, subscripts, names); the operator stack; the
// general scan; plans of calls; the entry points. The numeric runners,
// which work a plan's numeric form out without the stacks, are in
// lm_numeric_runners.cpp; what both files use is in lm_eval_numbers.h.
#include <cstring>

#include "lm_eval_numbers.h"

// clang-format off
// The operators in precedence-table order; "#" is the bottom marker that
// opens and closes every expression, "neg" unary minus.
static const lm_func_t _PRECEDE_ORDER[] = {
    _core_add,             // +
    _core_sub,             // -
    _core_mul,             // *
    _core_div,             // /
    _core_mod,             // MOD
    _core_pow,             // ^
    _core_open_bracket,    // (
    _core_close_bracket,   // )
    _core_bottom_marker,   // #
    _core_greater,         // >
    _core_less,            // <
    _core_greater_equal,   // >=
    _core_less_equal,      // <=
    _core_equal,           // =
    _core_not_equal,       // <>
    _core_and,             // AND
    _core_or,              // OR
    _core_not,             // NOT
    _core_neg,             // neg
    _core_is,              // IS
};

enum { _PRECEDE_COUNT = sizeof(_PRECEDE_ORDER) / sizeof(_PRECEDE_ORDER[0]) };

// Row: the operator on top of the stack; column: the incoming one, in the
// same order. '<' pushes the incoming operator, '>' applies the top one
// first, '=' matches a bracket (or the markers), 'E' is an error. In the
// columns' heading M is MOD, G >=, L <=, N <>, A AND, O OR, T NOT,
// n neg and I IS.
//            "+-*/M^()#><GL=NAOTnI"
static const char* const _PRECEDE_TABLE[_PRECEDE_COUNT] = {
    /* +   */ ">><<<<<>>>>>>>>>>>>>",
    /* -   */ ">><<<<<>>>>>>>>>>>>>",
    /* *   */ ">>>>><<>>>>>>>>>>>>>",
    /* /   */ ">>>>><<>>>>>>>>>>>>>",
    /* MOD */ ">><<><<>>>>>>>>>>>>>",
    /* ^   */ ">>>>>><>>>>>>>>>>>>>",
    /* (   */ "<<<<<<<=E<<<<<<<<<<<",
    /* )   */ ">>>>>>E>>>>>>>>>>>>>",
    /* #   */ "<<<<<<<E=<<<<<<<<<<<",
    /* >   */ "<<<<<<<>>EEEEEE>>>>>",
    /* <   */ "<<<<<<<>>EEEEEE>>>>>",
    /* >=  */ "<<<<<<<>>EEEEEE>>>>>",
    /* <=  */ "<<<<<<<>>EEEEEE>>>>>",
    /* =   */ "<<<<<<<>>EEEEEE>>>>>",
    /* <>  */ "<<<<<<<>>EEEEEE>>>>>",
    /* AND */ "<<<<<<<>><<<<<<>><>>",
    /* OR  */ "<<<<<<<>><<<<<<>><>>",
    /* NOT */ "<<<<<<<>><<<<<<>>>>>",
    /* neg */ "<<<<<<<>><<<<<<<<<=<",
    /* IS  */ "<<<<<<<>><<<<<<>><>>",
};
// clang-format on

int _operator_precedence(lm_func_t fn) {
    for (int i = 0; i < _PRECEDE_COUNT; ++i)
        if (_PRECEDE_ORDER[i] == fn) return i;
    return -1;
}

bool _is_operator(lm_func_t op) {
    return op && op != _core_not && op != _core_neg && _operator_precedence(op) >= 0;
}

// The same test on a token, from the flag its record keeps.
static bool _is_operator_record(const _func_t* func) { return func->infix; }

bool _is_flow(lm_func_t op) {
    static const lm_func_t flows[] = {
        _core_then, _core_if, _core_elseif, _core_else, _core_endif, _core_for, _core_to, _core_step, _core_next,
        _core_while, _core_wend, _core_do, _core_until, _core_exit, _core_goto, _core_gosub, _core_return, _core_end,
    };
    for (lm_func_t fn : flows)
        if (fn == op) return true;
    return false;
}

char _precedence_relation(const _func_t* top, const _func_t* incoming) {
    return _PRECEDE_TABLE[top->precedence][incoming->precedence];
}

bool _ends_expression(lm_func_t fn) {
    return fn == _core_elseif || fn == _core_then || fn == _core_else || fn == _core_endif || fn == _core_to ||
           fn == _core_step;
}

static bool _next_is_open_bracket(_ls_node_t* node) {
    return node && node->next && _is_func(_node_object(node->next), _core_open_bracket);
}

// The shared stacks and an evaluation's temporaries.

// One evaluation: its operators, operands and temporaries are the entries
// of the interpreter's shared stacks above these floors.
typedef struct _eval_t {
    lm_interpreter_t* s;
    unsigned optr_floor;
    unsigned opnd_floor;
    unsigned temps_floor;
    struct _running_context_t* prefix_scope;
    struct _eval_t* outer;
} _eval_t;

// How full the shared stacks are, which every evaluation leaves as it found
// them.
typedef struct _stack_counts_t {
    unsigned operators;
    unsigned operands;
    unsigned temps;
} _stack_counts_t;

static inline _stack_counts_t _stack_counts(const lm_interpreter_t* s) {
    return {s->eval_operators.count, s->eval_operands.count, s->eval_temps.count};
}

static inline bool _same_counts(_stack_counts_t a, _stack_counts_t b) {
    return a.operators == b.operators && a.operands == b.operands && a.temps == b.temps;
}

_running_context_t** _prefix_operand_slot(lm_interpreter_t* s) {
    return s->innermost_eval ? &s->innermost_eval->prefix_scope : nullptr;
}

void _release_eval_stacks(lm_interpreter_t* s) {
    while (_object_t* obj = (_object_t*)_ps_pop_above(&s->spare_temps, 0)) lm_free(obj);
    _ps_destroy(&s->spare_temps);
    _ps_destroy(&s->eval_temps);
    _ps_destroy(&s->eval_operands);
    _ps_destroy(&s->eval_operators);
}

// A cleared object, reused from an earlier evaluation when one is spare.
static _object_t* _blank_temp(_eval_t* ev) {
    _object_t* obj = (_object_t*)_ps_pop_above(&ev->s->spare_temps, 0);
    return obj ? obj : _create_object();
}

// Takes back an object that _dispose_object has cleared.
static void _recycle_cleared_temp(_eval_t* ev, _object_t* obj) {
    if (!_ps_push(&ev->s->spare_temps, obj)) lm_free(obj);
}

// Takes back an object whose contents were moved out.
static void _recycle_temp(_eval_t* ev, _object_t* obj) {
    memset(obj, 0, sizeof(_object_t));
    _recycle_cleared_temp(ev, obj);
}

static void _keep_temp(_eval_t* ev, _object_t* obj) {
    if (!_ps_push(&ev->s->eval_temps, obj)) {
        _dispose_object(obj);
        _recycle_cleared_temp(ev, obj);
    }
}

// A temporary made by this evaluation; it holds one holder of a counted
// payload, and shows strings it did not create without owning them.
static _object_t* _new_temp(_eval_t* ev) {
    _object_t* obj = _blank_temp(ev);
    _keep_temp(ev, obj);
    return obj;
}

static void _ref_counted(_object_t* obj) {
    switch (obj->type) {
    case _KIND_USERTYPE_REF: _ref(&obj->data.usertype_ref->ref, obj->data.usertype_ref); break;
    case _KIND_LIST: _ref(&obj->data.list->ref, obj->data.list); break;
    case _KIND_DICT: _ref(&obj->data.dict->ref, obj->data.dict); break;
    case _KIND_ARRAY:
        if (!obj->is_ref) _ref(&obj->data.array->ref, obj->data.array);
        break;
    case _KIND_CLASS:
        if (!obj->is_ref) _ref(&obj->data.instance->ref, obj->data.instance);
        break;
    case _KIND_ROUTINE:
        if (!obj->is_ref && obj->data.routine->type == _ROUTINE_LAMBDA)
            _ref(&obj->data.routine->ref, obj->data.routine);
        break;
    default: break;
    }
}

// Copies a value that something else owns into a cleared object: strings
// and plain routines are borrowed, iterators stay with their owner, counted
// records and lambdas gain a holder.
static void _show_borrowed(_object_t* src, _object_t* tgt) {
    tgt->type = src->type;
    _copy_payload(tgt, src);
    switch (src->type) {
    case _KIND_NIL:
    case _KIND_INTEGER:
    case _KIND_REAL: break;
    case _KIND_ROUTINE:
        tgt->is_ref = src->data.routine->type == _ROUTINE_LAMBDA ? 0 : 1;
        _ref_counted(tgt);
        break;
    case _KIND_STRING:
    case _KIND_LIST_ITERATOR:
    case _KIND_DICT_ITERATOR: tgt->is_ref = 1; break;
    case _KIND_ARRAY:
    case _KIND_CLASS:
        tgt->is_ref = 0;
        _ref_counted(tgt);
        break;
    default: _ref_counted(tgt); break;
    }
}

// What a cleared object holds besides its kind and data, for a caller that
// writes those whole next: field by field, which compilers store directly
// where they turn a memset of the whole object into a loop.
static void _clear_object_marks(_object_t* obj) {
    obj->is_ref = 0;
    obj->is_const = 0;
    obj->source_pos = 0;
    obj->source_row = 0;
    obj->source_col = 0;
}

void _copy_borrowed(_object_t* src, _object_t* tgt) {
    memset(tgt, 0, sizeof(_object_t));
    _show_borrowed(src, tgt);
}

// Takes a native function's result out of the scope's slot; its holder of a
// counted payload moves into the temporary.
static _object_t* _take_intermediate_value(_eval_t* ev) {
    _running_context_t* scope = ev->s->running_context;
    _object_t* obj = _new_temp(ev);
    _public_value_to_internal_object(&scope->intermediate_value, obj);
    // A pushed string lives on a list that the next pop or statement end
    // empties, while this operand may outlast both: it takes its own copy.
    if (obj->type == _KIND_STRING) {
        obj->data.string = lm_strdup(_string_text(obj->data.string));
        obj->is_ref = 0;
    }
    // A fresh iterator belongs to the operand now; one that a variable keeps
    // is locking and stays the variable's.
    bool kept_iterator = (obj->type == _KIND_LIST_ITERATOR && obj->data.list_it->locking) ||
                         (obj->type == _KIND_DICT_ITERATOR && obj->data.dict_it->locking);
    if (kept_iterator || (obj->type == _KIND_ROUTINE && obj->data.routine->type != _ROUTINE_LAMBDA))
        obj->is_ref = 1;
    memset(&scope->intermediate_value, 0, sizeof(lm_value_t));
    return obj;
}

static int _calc_failed(lm_interpreter_t* s, int result, _object_t* at) {
    if (result == LM_FUNC_OK || result == LM_FUNC_WARNING) result = LM_FUNC_ERR;
    return _unexplained_failure(s, result, at);
}

// Operands: native calls, subscripts, names.

static int _call_native(_eval_t* ev, _ls_node_t** ast, lm_func_t fn, const char* name) {
    lm_interpreter_t* s = ev->s;
    _running_context_t* scope = s->running_context;
    int depth = scope->calc_depth;
    scope->calc_depth = -1;
    _ps_push(&s->call_trace, (void*)name);
    int result = fn(s, (void**)ast);
    _ps_pop_above(&s->call_trace, 0);
    s->running_context->calc_depth = depth;
    return result;
}

// One subscript of one token in range, the commonest of all (a(i), a(3)).
static bool _lone_subscript(lm_interpreter_t* s, _array_t* arr, _ls_node_t* at, unsigned* index) {
    return _is_func(_node_object(at->next), _core_close_bracket) && _lone_index(s, arr, _node_object(at), index);
}

// The subscripts from the first one's token on, each evaluated in full, to
// the close bracket, where the cursor is left.
_LM_OUT_OF_LINE static int _evaluate_subscripts(lm_interpreter_t* s, _ls_node_t** l, _array_t* arr, unsigned* index) {
    _ls_node_t* ast = *l;
    uint64_t linear = 0, stride = 1;
    int dimension = 0;
    _running_context_t* scope = s->running_context;
    int depth = scope->calc_depth;
    scope->calc_depth = -1;
    int result = LM_FUNC_OK;
    while (ast && !_is_func(_node_object(ast), _core_close_bracket)) {
        _object_t held_sub;
        memset(&held_sub, 0, sizeof(held_sub));
        _object_t* sub = &held_sub;
        result = _calc_expression(s, &ast, &sub);
        _object_t* value = _follow_var(sub);
        if (result == LM_FUNC_OK && value->type != _KIND_INTEGER)
            result = _handle_error_at_node(s, LM_UNEXPECTED_TYPE, ast, LM_FUNC_ERR);
        else if (result == LM_FUNC_OK && value->data.integer < 0)
            result = _handle_error_at_node(s, LM_INDEX_OUT_OF_BOUND, ast, LM_FUNC_ERR);
        else if (result == LM_FUNC_OK && dimension >= arr->dimension_count)
            result = _handle_error_at_node(s, LM_TOO_MANY_DIMENSIONS, ast, LM_FUNC_ERR);
        else if (result == LM_FUNC_OK && value->data.integer >= arr->dimensions[dimension])
            result = _handle_error_at_node(s, LM_INDEX_OUT_OF_BOUND, ast, LM_FUNC_ERR);
        if (result == LM_FUNC_OK) {
            linear += (uint64_t)value->data.integer * stride;
            stride *= (uint64_t)arr->dimensions[dimension];
            ++dimension;
        }
        _dispose_object(sub);
        if (result != LM_FUNC_OK) break;
        if (_is_separator(_node_object(ast), ',')) ast = ast->next;
    }
    s->running_context->calc_depth = depth;
    *l = ast;
    if (result != LM_FUNC_OK) return result;
    if (!ast) return _handle_error_on_obj(s, LM_CLOSE_BRACKET_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
    if (!arr->raw) return _handle_error_at_node(s, LM_RANK_OUT_OF_BOUND, ast, LM_FUNC_ERR);
    *index = (unsigned)linear;
    return LM_FUNC_OK;
}

int _get_array_index(lm_interpreter_t* s, _ls_node_t** l, _object_t* c, unsigned* index, bool* whole_array) {
    _ls_node_t* ast = *l;
    if (!c) c = _node_object(ast);
    _object_t* held = _follow_var(c);
    if (!held || held->type != _KIND_ARRAY) return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, c, LM_FUNC_ERR);
    _array_t* arr = held->data.array;
    _ls_node_t* bracket = ast ? ast->next : nullptr;
    if (!bracket) return _handle_error_on_obj(s, LM_OPEN_BRACKET_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
    // An element comes first, being the commonest by far; "=" right after
    // the name is the whole array, where the caller takes one.
    if (!_is_func(_node_object(bracket), _core_open_bracket)) {
        if (!whole_array || !_is_func(_node_object(bracket), _core_equal))
            return _handle_error_at_node(s, LM_OPEN_BRACKET_EXPECTED, bracket, LM_FUNC_ERR);
        *whole_array = true;
        return LM_FUNC_OK;
    }
    ast = bracket->next;
    if (!ast) return _handle_error_at_node(s, LM_INVALID_ID_USAGE, bracket, LM_FUNC_ERR);
    *l = ast;
    if (!_lone_subscript(s, arr, ast, index)) return _evaluate_subscripts(s, l, arr, index);
    *l = ast->next;
    return LM_FUNC_OK;
}

static int _index_array(_eval_t* ev, _ls_node_t** ast, _object_t* c, _object_t** out) {
    unsigned index = 0;
    int result = _get_array_index(ev->s, ast, c, &index, nullptr);
    if (result != LM_FUNC_OK) return result;
    _object_t* element = _new_temp(ev);
    _get_array_elem(_follow_var(c)->data.array, index, element);
    *out = element;
    return LM_FUNC_OK;  // *ast stands on the close bracket
}

static int _index_list(_eval_t* ev, _ls_node_t** ast, _list_t* coll, _object_t** out) {
    lm_interpreter_t* s = ev->s;
    _ls_node_t* node = *ast;
    int index = 0;
    int result = lm_attempt_open_bracket(s, (void**)&node);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, (void**)&node, &index);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, (void**)&node);
    if (result != LM_FUNC_OK) {
        *ast = node;
        return result;
    }
    _ls_node_t* element = _node_at_list(coll, index);
    if (!element || !element->data) {
        *ast = node;
        return _handle_error_on_obj(s, LM_CANNOT_FIND_WITH_INDEX, s->source_file, _node_object(*ast), LM_FUNC_ERR);
    }
    *out = _new_temp(ev);
    _copy_borrowed((_object_t*)element->data, *out);
    *ast = node ? node->prev : nullptr;
    return LM_FUNC_OK;
}

static int _index_dict(_eval_t* ev, _ls_node_t** ast, _dict_t* coll, _object_t** out) {
    _object_t shown;
    int result = _read_dict_subscript(ev->s, ast, coll, &shown);
    if (result != LM_FUNC_OK) return result;
    *out = _new_temp(ev);
    _copy_borrowed(&shown, *out);
    return LM_FUNC_OK;
}

// r.f(...) on a reference r: the call's value is the operand, and a bracket
// right after the call has nothing to index.
static int _eval_member_call(_eval_t* ev, _ls_node_t** ast, _object_t* c, _object_t* resolved, _object_t** out) {
    lm_interpreter_t* s = ev->s;
    int result = LM_FUNC_OK;
    if (!_try_call_func_on_usertype_ref(s, ast, c, resolved, &result))
        return _handle_error_at_node(s, LM_INVALID_ID_USAGE, *ast, LM_FUNC_ERR);
    if (result != LM_FUNC_OK) return _calc_failed(s, result, c);
    *out = _take_intermediate_value(ev);
    if (_is_func(_node_object(*ast), _core_open_bracket))
        return _handle_error_at_node(s, LM_INVALID_ID_USAGE, *ast, LM_FUNC_ERR);
    // Left on the call's close bracket, as indexing leaves it.
    *ast = *ast ? (*ast)->prev : _ls_back(s->program);
    return LM_FUNC_OK;
}

// What a resolved name yields: the object itself, or, when a bracket
// follows, an element of what it holds or the result of calling it.
static int _eval_resolved(_eval_t* ev, _ls_node_t** ast, _object_t* c, _object_t* resolved, _object_t** out) {
    lm_interpreter_t* s = ev->s;
    _object_t* value = _follow_var(resolved);
    *out = resolved;
    if (!_next_is_open_bracket(*ast)) return LM_FUNC_OK;
    switch (value->type) {
    case _KIND_ARRAY: return _index_array(ev, ast, resolved, out);
    case _KIND_LIST: return _index_list(ev, ast, value->data.list, out);
    case _KIND_DICT: return _index_dict(ev, ast, value->data.dict, out);
    case _KIND_ROUTINE: {
        int result = _eval_routine_call(s, ast, value->data.routine);
        if (result != LM_FUNC_OK) return _calc_failed(s, result, c);
        // Left on the call's close bracket, as indexing leaves it.
        *ast = *ast ? (*ast)->prev : _ls_back(s->program);
        *out = _take_intermediate_value(ev);
        return LM_FUNC_OK;
    }
    case _KIND_USERTYPE_REF: return _eval_member_call(ev, ast, c, resolved, out);
    default: return _handle_error_at_node(s, LM_INVALID_ID_USAGE, *ast, LM_FUNC_ERR);
    }
}

// A variable token: its name is resolved again at run time, and a following
// bracket indexes what it holds.
static int _eval_variable(_eval_t* ev, _ls_node_t** ast, _object_t* c, _object_t** out) {
    _object_t* resolved = _is_array_var_token(c) ? c : _resolve_name_token(ev->s, c);
    return _eval_resolved(ev, ast, c, resolved, out);
}

// The operator stack.

static void _push_operator(_eval_t* ev, _object_t* op) { _ps_push(&ev->s->eval_operators, op); }

static _object_t* _top_operator(_eval_t* ev) {
    return (_object_t*)_ps_top_above(&ev->s->eval_operators, ev->optr_floor);
}

static _object_t* _pop_operator(_eval_t* ev) {
    return (_object_t*)_ps_pop_above(&ev->s->eval_operators, ev->optr_floor);
}

static void _push_operand_entry(_eval_t* ev, _object_t* obj) { _ps_push(&ev->s->eval_operands, obj); }

static _object_t* _pop_operand(_eval_t* ev) {
    return (_object_t*)_ps_pop_above(&ev->s->eval_operands, ev->opnd_floor);
}

// Runs the operator into the result; on failure the result is left cleared
// and the failure recorded.
// Two numbers under an operator that has a form over numbers skip the
// handler's operand record.
static int _call_operator(lm_interpreter_t* s, _object_t* op, _object_t* left, _object_t* right, _object_t* result) {
    if (_number_op_e number_op = (_number_op_e)op->data.func->number_op) {
        _object_t* a = _follow_var(left);
        _object_t* b = _follow_var(right);
        if (a && b && _is_number_kind(a->type) && _is_number_kind(b->type) && _number_operation(number_op, a, b, result))
            return LM_FUNC_OK;
    }
    _operands_t operands = {left, right, result, op};
    _operands_t* record = &operands;
    int code = op->data.func->pointer(s, (void**)&record);
    if (code == LM_FUNC_OK || code == LM_FUNC_WARNING) return LM_FUNC_OK;
    _dispose_object(result);
    if (s->last_error == LM_SUCCESS) _handle_error_on_obj(s, LM_OPERATION_FAILED, nullptr, op, LM_FUNC_ERR);
    return code;
}

// An operator's handler over the operands the scan would have pushed.
_LM_OUT_OF_LINE int _number_by_handler(lm_interpreter_t* s, _object_t* op, _object_t* left, _object_t* right,
                                       _number_t* out) {
    _object_t result;
    memset(&result, 0, sizeof(result));
    int code_result = _call_operator(s, op, left, right, &result);
    if (code_result == LM_FUNC_OK) _take_number(&result, out);
    return code_result;
}

// Applies the operator to the two operands on top, which the caller made
// sure are there.
static int _apply_operator(_eval_t* ev, _object_t* op) {
    _LM_CHECK(ev->s->eval_operands.count >= ev->opnd_floor + 2);
    _object_t* right = _pop_operand(ev);
    _object_t* left = _pop_operand(ev);
    _object_t* result = _blank_temp(ev);
    int code = _call_operator(ev->s, op, left, right, result);
    if (code != LM_FUNC_OK) {
        _recycle_cleared_temp(ev, result);
        return code;
    }
    _push_operand_entry(ev, result);
    _keep_temp(ev, result);
    return LM_FUNC_OK;
}

static int _reduce(_eval_t* ev, _object_t* at) {
    lm_interpreter_t* s = ev->s;
    _object_t* op = _pop_operator(ev);
    if (!op || s->eval_operands.count < ev->opnd_floor + 2)
        return _handle_error_on_obj(s, LM_OPERATION_FAILED, s->source_file, at, LM_FUNC_ERR);
    return _apply_operator(ev, op);
}

static bool _is_value_kind(_object_t* obj) {
    switch (obj->type) {
    case _KIND_FUNC:
    case _KIND_LABEL:
    case _KIND_SEPARATOR:
    case _KIND_IMPORT_BEGIN:
    case _KIND_IMPORT_END:
    case _KIND_EOL: return false;
    default: return true;
    }
}

// Where the object stands among this evaluation's temporaries, or 0 when it
// is not one of them (the floor entry itself belongs to an outer one).
static unsigned _temp_slot(_eval_t* ev, _object_t* obj) {
    _ptr_stack_t* temps = &ev->s->eval_temps;
    for (unsigned i = ev->temps_floor; i < temps->count; ++i)
        if (temps->items[i] == obj) return i + 1;
    return 0;
}

static void _forget_temp(_eval_t* ev, unsigned slot) {
    _ptr_stack_t* temps = &ev->s->eval_temps;
    if (slot == temps->count) {
        --temps->count;
        return;
    }
    memmove(&temps->items[slot - 1], &temps->items[slot], sizeof(void*) * (temps->count - slot));
    --temps->count;
}

// Moves a value the evaluation made into the caller's (cleared) object; a
// string it shows becomes the caller's own.
static void _move_made_value(lm_interpreter_t* s, _object_t* made, _object_t* val) {
    _try_clear_intermediate_value(made, s->running_context);
    memcpy(val, made, sizeof(_object_t));
    if (val->type == _KIND_STRING && val->is_ref) {
        val->data.string = lm_strdup(_string_text(val->data.string));
        val->is_ref = 0;
    }
}

// Moves the final value into the caller's object: a variable's value is
// shown, a string the evaluation made is owned by the caller.
static void _deliver(_eval_t* ev, _object_t* final_value, _object_t* val) {
    lm_interpreter_t* s = ev->s;
    _dispose_object(val);
    unsigned slot = _temp_slot(ev, final_value);
    if (!slot) {
        _copy_borrowed(_follow_var(final_value), val);
        return;
    }
    _forget_temp(ev, slot);
    _move_made_value(s, final_value, val);
    _recycle_temp(ev, final_value);
}

_LM_INLINE static inline void _cleanup(_eval_t* ev) {
    lm_interpreter_t* s = ev->s;
    while (_object_t* obj = (_object_t*)_ps_pop_above(&s->eval_temps, ev->temps_floor)) {
        _try_clear_intermediate_value(obj, s->running_context);
        _dispose_object(obj);
        _recycle_cleared_temp(ev, obj);
    }
    // Nothing nested inside took more than it pushed.
    _LM_CHECK(s->eval_temps.count == ev->temps_floor && s->eval_operators.count >= ev->optr_floor &&
              s->eval_operands.count >= ev->opnd_floor);
    s->eval_operators.count = ev->optr_floor;
    s->eval_operands.count = ev->opnd_floor;
}

// The general scan.

typedef struct _scan_t {
    _object_t* c;
    _ls_node_t* ast;
    int brackets;
    bool operand_pushed;
    bool reexamine;
} _scan_t;

static void _take_next(_scan_t* scan) {
    if (!scan->ast) {
        scan->c = _exp_bottom_marker;
        return;
    }
    scan->c = _node_object(scan->ast);
    scan->ast = scan->ast->next;
}

static void _end_here(_scan_t* scan, _ls_node_t* at) {
    scan->c = _exp_bottom_marker;
    scan->ast = at;
}

// A member token (".X") right after the bracket that closed a call or an
// index, when what that produced is an instance.
bool _is_member_after_bracket(_ls_node_t* at) {
    _object_t* next = _node_object(at);
    if (!next || next->type != _KIND_VAR || next->data.variable->name[0] != '.') return false;
    return at->prev && _is_func(_node_object(at->prev), _core_close_bracket);
}

static _class_t* _accessed_instance(_ls_node_t* at, _object_t* operand) {
    if (!_is_member_after_bracket(at)) return nullptr;
    _object_t* value = _follow_var(operand);
    return value->type == _KIND_CLASS ? value->data.instance : nullptr;
}

// Replaces the operand with the members that follow it (f().x, o.m().n()),
// each read or called as a plain name would be.
static int _follow_members(_eval_t* ev, _scan_t* scan, _object_t** operand) {
    while (_class_t* instance = _accessed_instance(scan->ast, *operand)) {
        _object_t* token = _node_object(scan->ast);
        _object_t* member = _search_member_path(ev->s, instance, token->data.variable->name + 1);
        if (!member) return _handle_error_at_node(ev->s, LM_INVALID_ID_USAGE, scan->ast, LM_FUNC_ERR);
        _ls_node_t* at = scan->ast;
        int result = _eval_resolved(ev, &at, token, member, operand);
        if (result != LM_FUNC_OK) {
            scan->ast = at;
            return result;
        }
        scan->ast = at ? at->next : nullptr;
    }
    return LM_FUNC_OK;
}

// A plain operand: two operands in a row, or a call right after one, are
// errors; the operand limit of NOT and unary minus ends the expression.
static int _push_operand(_eval_t* ev, _scan_t* scan, _object_t* operand) {
    lm_interpreter_t* s = ev->s;
    if (scan->operand_pushed)
        return _handle_error_at_node(s, LM_OPERATOR_EXPECTED, scan->ast, LM_FUNC_ERR);
    if (int result = _follow_members(ev, scan, &operand)) return result;
    _push_operand_entry(ev, operand);
    scan->operand_pushed = true;
    _running_context_t* scope = s->running_context;
    if (scope->calc_depth != -1 && --scope->calc_depth == 0) {
        _end_here(scan, scan->ast);
        return LM_FUNC_OK;
    }
    _object_t* next = _node_object(scan->ast);
    if (next && next->type == _KIND_FUNC && !_is_operator_record(next->data.func) &&
        !next->data.func->flow) {
        s->eval_operands.count = ev->opnd_floor;
        return _handle_error_on_obj(s, LM_COLON_EXPECTED, s->source_file, next, LM_FUNC_ERR);
    }
    _take_next(scan);
    return LM_FUNC_OK;
}

// An open bracket right after an operand. Whatever an operand indexes or
// calls took its bracket with it (a(i), l(i), d(k), f(x), a function's array
// result); nothing indexes an element, a call's result or a group again, so
// l(1)(0) is refused rather than read as the value of its own bracket.
_LM_OUT_OF_LINE static int _bracket_after_operand(_eval_t* ev, _scan_t* scan) {
    lm_interpreter_t* s = ev->s;
    return _handle_error_at_node(s, LM_INVALID_ID_USAGE, scan->ast ? scan->ast->prev : _ls_back(s->program),
                                 LM_FUNC_ERR);
}

static int _step_operator(_eval_t* ev, _scan_t* scan, lm_func_t fn) {
    lm_interpreter_t* s = ev->s;
    if (fn == _core_open_bracket && scan->operand_pushed) return _bracket_after_operand(ev, scan);
    char relation = _precedence_relation(_top_operator(ev)->data.func, scan->c->data.func);
    switch (relation) {
    case '<':
        _push_operator(ev, scan->c);
        scan->operand_pushed = false;
        _take_next(scan);
        return LM_FUNC_OK;
    case '=':
        _pop_operator(ev);
        _take_next(scan);
        return LM_FUNC_OK;
    case '>': {
        int result = _reduce(ev, scan->c);
        scan->reexamine = fn == _core_close_bracket;
        return result;
    }
    default: return _handle_error_on_obj(s, LM_OPERATION_FAILED, s->source_file, scan->c, LM_FUNC_ERR);
    }
}

static int _step_prefix(_eval_t* ev, _scan_t* scan, lm_func_t fn) {
    lm_interpreter_t* s = ev->s;
    _ls_node_t* at = scan->ast ? scan->ast->prev : _ls_back(s->program);
    _ps_push(&s->call_trace, (void*)scan->c->data.func->name);
    int result = fn(s, (void**)&at);
    _ps_pop_above(&s->call_trace, 0);
    if (result != LM_FUNC_OK) return _calc_failed(s, result, scan->c);
    scan->ast = at;
    return _push_operand(ev, scan, _take_intermediate_value(ev)) ;
}

static int _step_call(_eval_t* ev, _scan_t* scan, lm_func_t fn) {
    lm_interpreter_t* s = ev->s;
    _object_t* token = scan->c;
    _ls_node_t* at = scan->ast ? scan->ast->prev : _ls_back(s->program);
    int result = _call_native(ev, &at, fn, token->data.func->name);
    if (result != LM_FUNC_OK) {
        scan->ast = at;
        return _calc_failed(s, result, token);
    }
    scan->ast = at;
    _object_t* value = _take_intermediate_value(ev);
    if (scan->ast && _is_func(_node_object(scan->ast), _core_open_bracket)) {
        if (_follow_var(value)->type != _KIND_ARRAY) return _handle_error_at_node(s, LM_SYNTAX_ERROR, scan->ast, LM_FUNC_ERR);
        _ls_node_t* from = scan->ast->prev;
        result = _index_array(ev, &from, value, &value);
        if (result != LM_FUNC_OK) return result;
        scan->ast = from ? from->next : nullptr;
    }
    return _push_operand(ev, scan, value);
}

static int _step_function(_eval_t* ev, _scan_t* scan) {
    lm_func_t fn = scan->c->data.func->pointer;
    if (!scan->reexamine) {
        if (fn == _core_open_bracket) ++scan->brackets;
        if (fn == _core_close_bracket && --scan->brackets < 0) {
            _end_here(scan, scan->ast ? scan->ast->prev : _ls_back(ev->s->program));
            return LM_FUNC_OK;
        }
    }
    scan->reexamine = false;
    if (_is_operator_record(scan->c->data.func)) return _step_operator(ev, scan, fn);
    if (_ends_expression(fn)) return LM_FUNC_IGNORE;
    if (fn == _core_not || fn == _core_neg) return _step_prefix(ev, scan, fn);
    // A statement keyword (GOTO, FOR, RETURN …) has no value; running it here
    // would move the cursor where the expression cannot follow.
    if (scan->c->data.func->flow)
        return _handle_error_at_node(ev->s, LM_SYNTAX_ERROR, scan->ast ? scan->ast->prev : _ls_back(ev->s->program),
                                     LM_FUNC_ERR);
    return _step_call(ev, scan, fn);
}

static int _step_indexed(_eval_t* ev, _scan_t* scan, int (*read)(_eval_t*, _ls_node_t**, _object_t*, _object_t**)) {
    _ls_node_t* at = scan->ast ? scan->ast->prev : nullptr;
    _object_t* operand = nullptr;
    int result = read(ev, &at, scan->c, &operand);
    if (result != LM_FUNC_OK) {
        scan->ast = at;
        return result;
    }
    scan->ast = (operand == scan->c || !at) ? scan->ast : at->next;
    return _push_operand(ev, scan, operand);
}

static int _read_array_token(_eval_t* ev, _ls_node_t** at, _object_t* c, _object_t** out) {
    if (!_next_is_open_bracket(*at)) {
        *out = c;
        return LM_FUNC_OK;
    }
    return _index_array(ev, at, c, out);
}

static int _step(_eval_t* ev, _scan_t* scan) {
    _object_t* c = scan->c;
    switch (c->type) {
    case _KIND_FUNC: return _step_function(ev, scan);
    case _KIND_SEPARATOR:
    case _KIND_EOL: return LM_FUNC_IGNORE;
    case _KIND_ARRAY: return _step_indexed(ev, scan, _read_array_token);
    case _KIND_VAR: return _step_indexed(ev, scan, _eval_variable);
    case _KIND_ROUTINE: {
        _ls_node_t* at = scan->ast ? scan->ast->prev : _ls_back(ev->s->program);
        int result = _eval_routine_call(ev->s, &at, _resolve_method(ev->s, c->data.routine));
        scan->ast = at;
        if (result != LM_FUNC_OK) return _calc_failed(ev->s, result, c);
        return _push_operand(ev, scan, _take_intermediate_value(ev));
    }
    default: return _push_operand(ev, scan, c);
    }
}

static bool _string_shortcut(_ls_node_t* ast) {
    _object_t* first = _node_object(ast);
    if (first->type != _KIND_STRING) return false;
    _object_t* next = _node_object(ast->next);
    if (!next || next->type != _KIND_FUNC) return true;
    lm_func_t fn = next->data.func->pointer;
    return !(fn == _core_add || fn == _core_equal || fn == _core_not_equal || fn == _core_and || fn == _core_or ||
             fn == _core_is || fn == _core_less || fn == _core_greater || fn == _core_less_equal ||
             fn == _core_greater_equal);
}

// The value left on the operand stack once the cursor stands at the end.
static int _finish(_eval_t* ev, _ls_node_t* end, _ls_node_t* start, _object_t* val) {
    lm_interpreter_t* s = ev->s;
    _object_t* final_value = _pop_operand(ev);
    if (!final_value || !_is_value_kind(final_value))
        return _handle_error_at_node(s, LM_UNEXPECTED_TYPE, end, LM_FUNC_ERR);
    _object_t* first = _node_object(start);
    if (start->next == end && first == final_value &&
        (first->type == _KIND_NIL || first->type == _KIND_INTEGER || first->type == _KIND_REAL))
        first->is_const = 1;
    _deliver(ev, final_value, val);
    return LM_FUNC_OK;
}

// The expression's plan, made on its first evaluation (_expression_plan),
// when one applies here: outside any operand limit.
static const _expr_plan_t* _make_or_find_plan(lm_interpreter_t* s, _ls_node_t* start) {
    return s->running_context->calc_depth == -1 ? _expression_plan(s, start) : nullptr;
}

// The scan from the token in scan->c on, to the expression's end.
static int _scan_rest(_eval_t* ev, _scan_t* scan, _ls_node_t* start, _ls_node_t** l, _object_t* val) {
    lm_interpreter_t* s = ev->s;
    int result = LM_FUNC_OK;
    while (!(scan->c == _exp_bottom_marker && _top_operator(ev) == _exp_bottom_marker)) {
        if (scan->c == _exp_bottom_marker) {
            result = _is_func(_top_operator(ev), _core_open_bracket)
                         ? _handle_error_on_obj(s, LM_CLOSE_BRACKET_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR)
                         : _reduce(ev, scan->c);
        } else {
            result = _step(ev, scan);
            if (result == LM_FUNC_IGNORE) {
                _end_here(scan, scan->ast ? scan->ast->prev : _ls_back(s->program));
                result = scan->brackets > 0 ? _handle_error_at_node(s, LM_CLOSE_BRACKET_EXPECTED, scan->ast, LM_FUNC_ERR)
                                            : LM_FUNC_OK;
            }
        }
        if (result != LM_FUNC_OK) break;
    }
    if (result == LM_FUNC_OK) result = _finish(ev, scan->ast, start, val);
    *l = scan->ast;
    return result;
}

// Whether the scan, having taken an operand, now stands on the node.
static bool _scan_stands_on(const _scan_t* scan, _ls_node_t* node) {
    return node ? scan->c == _node_object(node) && scan->ast == node->next : scan->c == _exp_bottom_marker && !scan->ast;
}

// The number the plain operand after a unary minus holds, or null.
static _object_t* _negated_operand(lm_interpreter_t* s, const _plan_step_t* step) {
    _object_t* value = _follow_var(_plain_operand_value(s, _node_object(step->node->next)));
    return _is_number_kind(value->type) ? value : nullptr;
}

// Unary minus before one plain operand that holds a number leaves what the
// scan's way through the minus and its pushed result leaves: the negated
// number as a temporary, the scope's intermediate value released.
static bool _negate_plain_operand(_eval_t* ev, const _plan_step_t* step) {
    lm_interpreter_t* s = ev->s;
    _object_t* value = _negated_operand(s, step);
    if (!value) return false;
    _assign_public_value(&s->running_context->intermediate_value, nullptr);
    _object_t* negated = _new_temp(ev);
    _negate_number(value, negated);
    _push_operand_entry(ev, negated);
    return true;
}

// What follows a call or subscript the scan made: when it left the cursor
// anywhere but after its close bracket (a native routine reads what it
// likes), the scan takes over from there with the operators it would hold.
static int _after_plan_call(_eval_t* ev, const _expr_plan_t* plan, const _plan_step_t* step, _scan_t* scan,
                            int result, _ls_node_t* start, _ls_node_t** l, _object_t* val, bool* taken_over) {
    if (result == LM_FUNC_OK && _scan_stands_on(scan, step->after)) return LM_FUNC_OK;
    *taken_over = true;
    if (result != LM_FUNC_OK) {
        *l = scan->ast;
        return result;
    }
    for (unsigned i = 0; i < step->held_count; ++i) _push_operator(ev, plan->held_operators[step->held_from + i]);
    return _scan_rest(ev, scan, start, l, val);
}

// A call or subscript, made as the scan makes it.
static int _run_plan_call(_eval_t* ev, const _expr_plan_t* plan, const _plan_step_t* step, _ls_node_t* start,
                          _ls_node_t** l, _object_t* val, bool* taken_over) {
    if (_is_func(step->token, _core_neg) && _negate_plain_operand(ev, step)) return LM_FUNC_OK;
    _scan_t scan = {step->token, step->node->next, step->brackets, false, false};
    int result = _step(ev, &scan);
    return _after_plan_call(ev, plan, step, &scan, result, start, l, val, taken_over);
}

// Pushes, applies and calls from the plan's step on in the order the scan
// would, leaving the cursor where the scan would.
static int _run_plan_from(_eval_t* ev, const _expr_plan_t* plan, unsigned first, _ls_node_t* start, _ls_node_t** l,
                          _object_t* val) {
    lm_interpreter_t* s = ev->s;
    for (unsigned i = first; i < plan->count; ++i) {
        const _plan_step_t* step = &plan->steps[i];
        switch (step->kind) {
        case _PLAN_OPERAND: _push_operand_entry(ev, _plain_operand_value(s, step->token)); break;
        case _PLAN_APPLY:
            if (int result = _apply_operator(ev, step->token)) {
                *l = step->node;
                return result;
            }
            break;
        case _PLAN_CALL: {
            bool taken_over = false;
            int result = _run_plan_call(ev, plan, step, start, l, val, &taken_over);
            if (taken_over) return result;
            break;
        }
        }
    }
    *l = plan->end;
    return _finish(ev, plan->end, start, val);
}

// Plans of calls.

// The values a plan of calls holds between its steps, each kept by the step
// that yields it: a number literal (its token is what the scan pushes) or a
// value made by a call or an operator, which the scan would keep as a
// temporary until the end. Made values an operator took already are spent;
// the others stand on the scan's stack in the order they were made.
typedef struct _call_plan_state_t {
    _number_t values[_CALL_PLAN_STEPS];
} _call_plan_state_t;

static bool _is_made_value(const _expr_plan_t* plan, unsigned i) { return plan->steps[i].kind != _PLAN_OPERAND; }

_LM_OUT_OF_LINE static void _clear_shown_call_plan_values(_running_context_t* scope, const _expr_plan_t* plan,
                                                            const _call_plan_state_t* st, unsigned made) {
    for (unsigned i = 0; i < made; ++i)
        if (_is_made_value(plan, i)) _clear_shown_number(scope, &st->values[i]);
}

// The values the steps before made are released as the scan's temporaries
// would be; only a slot that shows a number can show one of them, which
// most calls leave empty. Which of them goes first tells nothing: the slot
// shows one value at most.
_LM_INLINE static inline void _clear_call_plan_values(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                                  const _call_plan_state_t* st, unsigned made) {
    _running_context_t* scope = s->running_context;
    if (_slot_holds_number(scope)) _clear_shown_call_plan_values(scope, plan, st, made);
}

static void _spend_made_value(_eval_t* ev, const _expr_plan_t* plan, const _call_plan_state_t* st, unsigned i) {
    if (_is_made_value(plan, i)) _show_number(&st->values[i], _new_temp(ev));
}

// How many values the scan holds on its stack before the given step: every
// operand and call pushes one, every operator takes two and pushes one.
static inline unsigned _values_standing(const _expr_plan_t* plan, unsigned until) {
    unsigned standing = 0;
    for (unsigned i = 0; i < until; ++i) standing = plan->steps[i].kind == _PLAN_APPLY ? standing - 1 : standing + 1;
    return standing;
}

// The values the steps before the given one made, moved onto the shared
// stacks where the scan would have them, for the replay to go on from
// there: the spent ones as the operators took them (the right operand
// first), then what stands on the stack.
static void _spill_call_plan(_eval_t* ev, const _expr_plan_t* plan, const _call_plan_state_t* st, unsigned until) {
    _LM_CHECK(ev->s->eval_operands.count == ev->opnd_floor);
    for (unsigned i = 0; i < until; ++i) {
        const _plan_step_t* step = &plan->steps[i];
        if (step->kind != _PLAN_APPLY) continue;
        _spend_made_value(ev, plan, st, step->right);
        _spend_made_value(ev, plan, st, step->left);
    }
    for (unsigned i = 0; i < until; ++i) {
        const _plan_step_t* step = &plan->steps[i];
        if (step->taken_by < until) continue;
        _object_t* operand = step->token;
        if (_is_made_value(plan, i)) {
            operand = _new_temp(ev);
            _show_number(&st->values[i], operand);
        }
        _push_operand_entry(ev, operand);
    }
    _LM_CHECK(ev->s->eval_operands.count - ev->opnd_floor == _values_standing(plan, until));
}

// An operator's operand as its handler sees it: the literal's token, or the
// made value shown in made.
static _object_t* _call_plan_operand(const _expr_plan_t* plan, const _call_plan_state_t* st, unsigned i,
                                     _object_t* made) {
    return _is_made_value(plan, i) ? _made_operand(&st->values[i], made) : plan->steps[i].token;
}

// How a replay of a plan of calls reads the plan's steps: any plan as its
// steps tell, or one that joins two calls by an operator, whose steps are
// known before it runs, so that the replay is laid out step by step.
struct _any_call_plan {
    static unsigned count(const _expr_plan_t* plan) { return plan->count; }
    static _plan_step_e kind(const _plan_step_t* step, unsigned) { return step->kind; }
    static unsigned left(const _plan_step_t* step) { return step->left; }
    static unsigned right(const _plan_step_t* step) { return step->right; }
};

struct _two_calls_plan {
    static unsigned count(const _expr_plan_t*) { return 3; }
    static _plan_step_e kind(const _plan_step_t*, unsigned i) { return i < 2 ? _PLAN_CALL : _PLAN_APPLY; }
    static unsigned left(const _plan_step_t*) { return 0; }
    static unsigned right(const _plan_step_t*) { return 1; }
};

// Applies the operator at step, the plan's step i, into the value that step keeps.
template <typename Shape>
_LM_INLINE static inline int _apply_call_plan_operator(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                                  const _plan_step_t* step, unsigned i,
                                                                  _call_plan_state_t* st) {
    _number_t* out = &st->values[i];
    unsigned left_step = Shape::left(step), right_step = Shape::right(step);
    _number_op_e op = (_number_op_e)step->number_op;
    const _number_t *left_value = &st->values[left_step], *right_value = &st->values[right_step];
    if (_operate_exact_integers(op, left_value, right_value, out) ||
        _operate_numbers(op, left_value, right_value, out))
        return LM_FUNC_OK;
    _object_t left_made, right_made;
    _object_t* left = _call_plan_operand(plan, st, left_step, &left_made);
    _object_t* right = _call_plan_operand(plan, st, right_step, &right_made);
    return _number_by_handler(s, step->token, left, right, out);
}

// The routine a call step names when it holds one, or null for the scan to
// find out what the name holds.
static _routine_t* _named_routine(lm_interpreter_t* s, _object_t* token) {
    if (_is_array_var_token(token)) return nullptr;
    _object_t* value = _follow_var(_resolve_name_token(s, token));
    return value->type == _KIND_ROUTINE ? value->data.routine : nullptr;
}

// A call's number result taken out of the scope's slot, as the scan takes
// it; false, with nothing taken, for anything else or under an operand
// limit.
_LM_INLINE static inline bool _take_number_result(lm_interpreter_t* s, _number_t* number) {
    _running_context_t* scope = s->running_context;
    if (!_slot_holds_number(scope) || scope->calc_depth != -1) return false;
    lm_value_t* slot = &scope->intermediate_value;
    number->type = slot->type == LM_TYPE_INTEGER ? _KIND_INTEGER : _KIND_REAL;
    memcpy(&number->data, &slot->value, sizeof(number->data));
    memset(slot, 0, _NUMBER_VALUE_BYTES);
    return true;
}

// A plan of calls that goes its quick way finds the shared stacks at their
// floors wherever it stands, since its steps push nothing and every
// evaluation a call runs gives them back as it found them; so its
// evaluation takes its floors only once the replay on the stacks begins.
static void _take_floors(_eval_t* ev) {
    lm_interpreter_t* s = ev->s;
    ev->optr_floor = s->eval_operators.count;
    ev->opnd_floor = s->eval_operands.count;
    ev->temps_floor = s->eval_temps.count;
}

// After a call step that yielded anything but a number, or left the cursor
// elsewhere: the values held move onto the shared stacks and the replay goes
// on there from the call's value. Only this replay leaves anything on the
// stacks, so it gives them back itself: a plan of calls that goes its quick
// way to the end or fails there leaves them at their floors.
_LM_OUT_OF_LINE static int _run_after_call_in_general(_eval_t* ev, const _expr_plan_t* plan, unsigned i,
                                                        const _call_plan_state_t* st, _ls_node_t* at,
                                                        _ls_node_t* start, _ls_node_t** l, _object_t* val) {
    const _plan_step_t* step = &plan->steps[i];
    _take_floors(ev);
    _spill_call_plan(ev, plan, st, i);
    _scan_t scan = {step->token, at, step->brackets, false, false};
    int result = _push_operand(ev, &scan, _take_intermediate_value(ev));
    bool taken_over = false;
    result = _after_plan_call(ev, plan, step, &scan, result, start, l, val, &taken_over);
    if (!taken_over) result = _run_plan_from(ev, plan, i + 1, start, l, val);
    _cleanup(ev);
    return result;
}

// The replay on the shared stacks from step i, for a plan of calls whose
// step found no routine, with the values made before it; as above, it gives
// the stacks back.
_LM_OUT_OF_LINE static int _replay_plan_from(_eval_t* ev, const _expr_plan_t* plan, const _call_plan_state_t* st,
                                               unsigned i, _ls_node_t* start, _ls_node_t** l, _object_t* val) {
    _take_floors(ev);
    _spill_call_plan(ev, plan, st, i);
    int result = _run_plan_from(ev, plan, i, start, l, val);
    _cleanup(ev);
    return result;
}

// The plain number the replay below ends with goes to number when its
// caller reads it at once (number is given), else into val.
static void _deliver_call_plan_number(const _number_t* made, _object_t* val, _number_t* number) {
    if (number) *number = *made;
    else _deliver_number(made, val);
}

// A caller that reads the number at once (made given) hands val with only
// its kind set, to nil, since the number goes to made; the general run
// delivers into val, which it takes cleared.
static void _clear_unless_delivered(_object_t* val, const _number_t* made) {
    if (made) memset(val, 0, sizeof(*val));
}

// Before the first step there is nothing to move.
static const _call_plan_state_t _no_values_made = {};

// A plan of one call by name (s = advance(s)), the commonest of all, of the
// routine its name holds: the call's number goes to made, or to val, as the
// replay below would deliver it, without the values it keeps between steps.
template <bool remembered = false>
_LM_INLINE static inline int _run_lone_call_of(_eval_t* ev, const _expr_plan_t* plan, _routine_t* routine,
                                               _ls_node_t** l, _object_t* val, _number_t* made) {
    lm_interpreter_t* s = ev->s;
    const _plan_step_t* step = &plan->steps[0];
    _ls_node_t* start = *l;
    _ls_node_t* at = step->node;
    int result = remembered ? _eval_remembered_call(s, &at, routine) : _eval_routine_call(s, &at, routine);
    if (result != LM_FUNC_OK) {
        *l = at;
        return _calc_failed(s, result, step->token);
    }
    _number_t number;
    if (at != step->after || !_take_number_result(s, &number)) {
        _clear_unless_delivered(val, made);
        return _run_after_call_in_general(ev, plan, 0, &_no_values_made, at, start, l, val);
    }
    *l = plan->end;
    _deliver_call_plan_number(&number, val, made);
    return LM_FUNC_OK;
}

// The routine is found by the call's name; a name that holds none leaves the
// plan to the replay.
_LM_INLINE static inline int _run_lone_call_plan(_eval_t* ev, const _expr_plan_t* plan, _ls_node_t** l,
                                                             _object_t* val, _number_t* made) {
    _routine_t* routine = _named_routine(ev->s, plan->steps[0].token);
    if (routine) return _run_lone_call_of(ev, plan, routine, l, val, made);
    _clear_unless_delivered(val, made);
    return _replay_plan_from(ev, plan, &_no_values_made, 0, *l, l, val);
}

// Calls, number literals and arithmetic replayed over plain numbers while
// each call yields a number and leaves the cursor after its bracket; from
// the first call that does anything else, the values held move onto the
// shared stacks and the replay goes on there.
template <typename Shape>
_LM_INLINE static inline int _run_call_plan(_eval_t* ev, const _expr_plan_t* plan, _ls_node_t** l,
                                                       _object_t* val, _number_t* made) {
    lm_interpreter_t* s = ev->s;
    _ls_node_t* start = *l;
    _call_plan_state_t st;
    const _plan_step_t* step = plan->steps;
    const unsigned count = Shape::count(plan);
#pragma GCC unroll 3
    for (unsigned i = 0; i < count; ++i, ++step) {
        if (Shape::kind(step, i) == _PLAN_OPERAND) {
            _take_number(step->token, &st.values[i]);
            continue;
        }
        if (Shape::kind(step, i) == _PLAN_APPLY) {
            if (int result = _apply_call_plan_operator<Shape>(s, plan, step, i, &st)) {
                *l = step->node;
                _clear_call_plan_values(s, plan, &st, i);
                return result;
            }
            continue;
        }
        _object_t* token = step->token;
        bool by_name = token->type == _KIND_VAR;
        _routine_t* routine = by_name ? _named_routine(s, token) : _resolve_method(s, token->data.routine);
        if (by_name && !routine) return _replay_plan_from(ev, plan, &st, i, start, l, val);
        _ls_node_t* at = step->node;
        int result = by_name ? _eval_routine_call(s, &at, routine) : _eval_call_in_place(s, &at, routine);
        if (result != LM_FUNC_OK) {
            *l = at;
            result = _calc_failed(s, result, token);
            _clear_call_plan_values(s, plan, &st, i);
            return result;
        }
        if (at != step->after || !_take_number_result(s, &st.values[i]))
            return _run_after_call_in_general(ev, plan, i, &st, at, start, l, val);
    }
    // The slot shows none of the values made: the last call's number was
    // taken out of it, and an operator over two numbers, by its form or its
    // handler, writes only its result.
    *l = plan->end;
    _deliver_call_plan_number(&st.values[count - 1], val, made);
    return LM_FUNC_OK;
}

static int _scan_or_replay(_eval_t* ev, const _expr_plan_t* plan, _ls_node_t** l, _object_t* val) {
    if (plan) return _run_plan_from(ev, plan, 0, *l, l, val);
    _ls_node_t* start = *l;
    _scan_t scan = {nullptr, start, 0, false, false};
    _push_operator(ev, _exp_bottom_marker);
    _take_next(&scan);
    return _scan_rest(ev, &scan, start, l, val);
}

static int _evaluate(_eval_t* ev, const _expr_plan_t* plan, _ls_node_t** l, _object_t* val) {
    int result = _scan_or_replay(ev, plan, l, val);
    _cleanup(ev);
    return result;
}

// An evaluation on the shared stacks, which run, called as run(ev, plan, l,
// val), gives back as it found them; with floors_later, run takes the
// floors itself should it come to use the stacks.
template <bool floors_later, typename Run>
_LM_INLINE static inline int _evaluate_on_stacks(lm_interpreter_t* s, Run run,
                                                             const _expr_plan_t* plan, _ls_node_t** l,
                                                             _object_t* val) {
    _eval_t ev = {s, 0, 0, 0, nullptr, s->innermost_eval};
    if (!floors_later) _take_floors(&ev);
    _stack_counts_t found = _stack_counts(s);
    s->innermost_eval = &ev;
    int result = run(&ev, plan, l, val);
    s->innermost_eval = ev.outer;
    _LM_CHECK(_same_counts(found, _stack_counts(s)));
    return result;
}

// A lone variable, the commonest expression of all (a loop bound, a returned
// value, an argument), comes to the same value, cursor and operand count as
// the full evaluation would give it.
static bool _is_lone_variable(_ls_node_t* ast) {
    _object_t* first = _node_object(ast);
    return first->type == _KIND_VAR && _ends_after_operand(_node_object(ast->next)) && !_is_array_var_token(first);
}

static void _deliver_lone_variable(lm_interpreter_t* s, _ls_node_t** l, _object_t* val) {
    _ls_node_t* ast = *l;
    _object_t* resolved = _resolve_name_token(s, _node_object(ast));
    _running_context_t* scope = s->running_context;
    if (scope->calc_depth != -1) --scope->calc_depth;
    uint8_t gc_disabled = s->gc.disabled;
    s->gc.disabled = 1;
    // What val held goes first, as disposing it would; a shared value stays
    // with its holders.
    bool cleared = _owns_nothing(val);
    if (cleared) _clear_object_marks(val);
    else cleared = _dispose_owning_object(val);
    if (cleared) _show_borrowed(_follow_var(resolved), val);
    else _copy_borrowed(_follow_var(resolved), val);
    s->gc.disabled = gc_disabled;
    *l = ast->next;
}

// The evaluation on the shared stacks, by run, once the checks before it
// passed.
template <bool floors_later = false, typename Run>
_LM_INLINE static inline int _evaluate_nested_by(lm_interpreter_t* s, Run run,
                                                             const _expr_plan_t* plan, _ls_node_t** l,
                                                             _object_t* val) {
    uint8_t gc_disabled = _nest_evaluation(s);
    int result = _evaluate_on_stacks<floors_later>(s, run, plan, l, val);
    _unnest_evaluation(s, gc_disabled);
    return result;
}

// Out of line, so that the plans' quick entry keeps no frame for it.
_LM_OUT_OF_LINE static int _evaluate_nested(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                              _object_t* val) {
    return _evaluate_nested_by(s, _evaluate, plan, l, val);
}

// A plan of calls over numbers run nested by its own runner: a plan of one
// call by name kept apart so that its shorter run leaves the other
// evaluations' frames as they are, any other replayed in the frame of its
// caller below; the number goes to made when made is given, as
// _deliver_call_plan_number does.
typedef int (*_call_plan_runner_t)(_eval_t* ev, const _expr_plan_t* plan, _ls_node_t** l, _object_t* val,
                                   _number_t* made);

template <_call_plan_runner_t Run>
_LM_INLINE static inline int _evaluate_call_plan_by(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                                _ls_node_t** l, _object_t* val, _number_t* made) {
    auto run = [made](_eval_t* ev, const _expr_plan_t* p, _ls_node_t** at, _object_t* v)
                   __attribute__((always_inline)) { return Run(ev, p, at, v, made); };
    return _evaluate_nested_by<true>(s, run, plan, l, val);
}

_LM_OUT_OF_LINE static int _evaluate_lone_call(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                 _object_t* val) {
    return _evaluate_call_plan_by<_run_lone_call_plan>(s, plan, l, val, nullptr);
}

// A plan of calls over numbers that is one call by name (s = f(s)).
static bool _is_lone_call_plan(const _expr_plan_t* plan) {
    return plan->count == 1 && plan->steps[0].token->type == _KIND_VAR;
}

template <typename Shape>
_LM_OUT_OF_LINE static int _evaluate_shaped_calls(lm_interpreter_t* s, _ls_node_t** l, _object_t* val,
                                                    _number_t* made, const _expr_plan_t* plan) {
    return _evaluate_call_plan_by<_run_call_plan<Shape>>(s, plan, l, val, made);
}

// A plan of calls over numbers, its number going to made when made is given
// (one lone call delivers into val whatever it comes to); each way in a frame
// of its own, so that this choice keeps none.
_LM_OUT_OF_LINE static int _evaluate_calls(lm_interpreter_t* s, _ls_node_t** l, _object_t* val, _number_t* made,
                                             const _expr_plan_t* plan) {
    if (_is_lone_call_plan(plan)) return _evaluate_lone_call(s, plan, l, val);
    if (plan->joins_two_calls) return _evaluate_shaped_calls<_two_calls_plan>(s, l, val, made, plan);
    return _evaluate_shaped_calls<_any_call_plan>(s, l, val, made, plan);
}

// The entry points.

// An evaluation that a numeric plan made already did not settle: one whose
// plan is made now, or one with an operand that is no number (tried says so).
_LM_OUT_OF_LINE static int _calc_in_full(lm_interpreter_t* s, _ls_node_t** l, _object_t** val, bool tried) {
    _ls_node_t* ast = *l;
    if (!ast) return _handle_error_on_obj(s, LM_INVALID_EXPRESSION, s->source_file, nullptr, LM_FUNC_ERR);
    _object_t* first = _node_object(ast);
    if (first->is_const) {
        _dispose_object(*val);
        (*val)->type = first->type;
        (*val)->data = first->data;
        *l = ast->next;
        return LM_FUNC_OK;
    }
    if (_string_shortcut(ast)) {
        _dispose_object(*val);
        (*val)->type = _KIND_STRING;
        (*val)->data.string = first->data.string;
        (*val)->is_ref = 1;
        *l = ast->next;
        return LM_FUNC_OK;
    }
    if (s->eval_depth >= _MAX_EVAL_DEPTH || _native_stack_low(s))
        return _handle_error_on_obj(s, LM_NESTED_TOO_MUCH, s->source_file, first, LM_FUNC_ERR);
    if (_is_lone_variable(ast)) {
        _deliver_lone_variable(s, l, *val);
        return LM_FUNC_OK;
    }
    // A numeric plan needs none of the shared stacks.
    const _expr_plan_t* plan = _make_or_find_plan(s, ast);
    if (plan && plan->number_count && !tried) {
        int result = _run_numeric_form(s, plan, l, *val);
        if (result != _DECLINED) return result;
    }
    if (plan && plan->calls_numbers) return _evaluate_calls(s, l, *val, nullptr, plan);
    return _evaluate_nested(s, plan, l, *val);
}

// The entry points run a plan made already, when it has a form that needs
// none of the full evaluation's first checks. Such a plan (a numeric form or
// calls over numbers) never starts with a string or stands for a lone
// variable, so of those checks only a constant's (the node's own), the
// operand limit's and the depth's (the reading's limits) apply.
static bool _within_reading_limits(lm_interpreter_t* s) {
    bool limited = s->running_context->calc_depth != -1;
    return !limited && s->eval_depth < _MAX_EVAL_DEPTH && !_native_stack_low(s);
}

// The plan with a numeric form at a node that is no constant, the reading's
// limits left to the caller.
static const _expr_plan_t* _numeric_plan(_ls_node_t* ast) {
    const _expr_plan_t* plan = _plan_at(ast);
    return plan && plan->number_count && !_node_object(ast)->is_const ? plan : nullptr;
}

// The plan of either form at a node that is no constant, within the
// reading's limits.
static const _expr_plan_t* _ready_plan(lm_interpreter_t* s, _ls_node_t* ast) {
    const _expr_plan_t* plan = _plan_at(ast);
    bool formed = plan && (plan->number_count || plan->calls_numbers);
    return formed && !_node_object(ast)->is_const && _within_reading_limits(s) ? plan : nullptr;
}

// The number a ready numeric plan makes, delivered straight into val (an
// object that owns nothing, such as a variable's value) as _calc_expression
// would deliver it into a cleared temporary; val changes only when the plan
// succeeds. _DECLINED, with nothing done, for an expression
// without such a plan or with an operand that is no number.
template <typename Out>
_LM_INLINE static inline int _calc_ready_number(lm_interpreter_t* s, _ls_node_t** l, Out* out) {
    const _expr_plan_t* plan = _numeric_plan(*l);
    if (!plan || !_within_reading_limits(s)) return _DECLINED;
    return _run_numeric_form(s, plan, l, out);
}

int _calc_number_into(lm_interpreter_t* s, _ls_node_t** l, _object_t* val) { return _calc_ready_number(s, l, val); }

int _calc_number_value(lm_interpreter_t* s, _ls_node_t** l, _number_t* number) {
    return _run_ready_numeric_plan(s, l, number);
}

int _calc_number_within_limits(lm_interpreter_t* s, _ls_node_t** l, _number_t* number) {
    const _expr_plan_t* plan = _numeric_plan(*l);
    return plan ? _run_numeric_form(s, plan, l, number) : _DECLINED;
}

// A ready plan with a numeric form, out of line so that a plan of calls
// reaches its evaluation without a frame here.
_LM_OUT_OF_LINE static int _calc_ready_numbers(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                _object_t** val) {
    int result = _run_numeric_form(s, plan, l, *val);
    if (result != _DECLINED) return result;
    return _calc_in_full(s, l, val, true);
}

int _calc_planned_into(lm_interpreter_t* s, _ls_node_t** l, _object_t* val, _number_t* number) {
    const _expr_plan_t* plan = _ready_plan(s, *l);
    if (!plan) return _DECLINED;
    if (!plan->number_count) return _evaluate_calls(s, l, val, number, plan);
    return _run_numeric_form(s, plan, l, number);
}

// The value a lone call's plan comes to, by run(held, number) as
// _evaluate_call_plan_by runs it, stored into target, the variable token
// names.
template <typename Run>
_LM_INLINE static inline int _assign_lone_call_by(Run run, _object_t* token, _object_t* target) {
    // Nil owns nothing to dispose of if the call fails.
    _object_t held;
    held.type = _KIND_NIL;
    _number_t number = {};
    if (int result = run(&held, &number)) {
        _dispose_object(&held);
        return result;
    }
    // The call may have changed what the variable holds.
    _object_t* slot = target->data.variable->data;
    if (number.type != _KIND_NIL && _owns_nothing(slot)) {
        _store_plain_number(&number, slot);
        return LM_FUNC_OK;
    }
    if (number.type != _KIND_NIL) {
        memset(&held, 0, sizeof(held));
        _store_plain_number(&number, &held);
    }
    _store_assigned_value(token, target, &held);
    return LM_FUNC_OK;
}

// Whether a lone call's assignment that went the general way may be
// remembered: it is not, or its stamp no longer holds.
static bool _call_fusion_due(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token) {
    return plan->fused_call_token != token || !_name_cache_current(s, &plan->names);
}

int _assign_lone_call(lm_interpreter_t* s, _ls_node_t** l, _object_t* token, _object_t* target) {
    // The caller found a plan of calls here, with no numeric form: whether
    // it is ready is what _ready_plan adds to that.
    const _expr_plan_t* plan = _plan_at(*l);
    if (!_is_lone_call_plan(plan) || _node_object(*l)->is_const || !_within_reading_limits(s))
        return _assign_evaluated(s, l, token, target);
    uint64_t started_at = _name_generation_now();
    auto run = [s, plan, l](_object_t* held, _number_t* number) {
        return _evaluate_call_plan_by<_run_lone_call_plan>(s, plan, l, held, number);
    };
    int result = _assign_lone_call_by(run, token, target);
    if (result == LM_FUNC_OK && _call_fusion_due(s, plan, token))
        _fuse_call_assignment(s, plan, token, target, started_at);
    return result;
}

// Under the stamp the statement's names resolve as they did when it was
// remembered: its variable is no TRUE or FALSE and has no dots, and the "="
// and the plan stand where they stood. The name called is a variable's
// token, which the evaluator never marks constant, of the very variable
// remembered, so what that holds is what the token's own variable holds: an
// array there is no routine either. What may change between runs is asked
// as the general way asks it.
int _assign_fused_call(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan) {
    if (!_name_cache_current(s, &plan->names) || !_within_reading_limits(s)) return _DECLINED;
    _object_t* value = _follow_var(plan->fused_callee);
    if (value->type != _KIND_ROUTINE) return _DECLINED;
    _routine_t* routine = value->data.routine;
    _ls_node_t* at = (*l)->next->next;
    auto run = [s, plan, routine, &at](_object_t* held, _number_t* number) {
        auto call = [routine, number](_eval_t* ev, const _expr_plan_t* p, _ls_node_t** c, _object_t* v)
                        __attribute__((always_inline)) { return _run_lone_call_of<true>(ev, p, routine, c, v, number); };
        return _evaluate_nested_by<true>(s, call, plan, &at, held);
    };
    int result = _assign_lone_call_by(run, plan->fused_call_token, plan->fused_call_target);
    *l = at;
    return result;
}

int _calc_expression(lm_interpreter_t* s, _ls_node_t** l, _object_t** val) {
    const _expr_plan_t* plan = _ready_plan(s, *l);
    if (!plan) return _calc_in_full(s, l, val, false);
    if (!plan->number_count) return _evaluate_calls(s, l, *val, nullptr, plan);
    return _calc_ready_numbers(s, plan, l, val);
}
