// The protocol every native function follows: open its argument list, pop
// arguments, close the list, push at most one result, return a code.
#include <climits>
#include <cmath>
#include <cstring>

#include "lm_internal.h"

// Moves arguments and results between the interpreter and native functions, and turns codes into
// text. The opening calls push an argument scope and step the cursor *l along the token list. Each
// pop then takes a pending argument or evaluates the expression at the cursor, and converts the
// result to a public value. The closing calls pop the scope. A push leaves the result in the
// running context's intermediate_value. An error raised on the way stays in s->last_error until
// lm_get_last_error reads it.
static const char* const _ERR_DESC[] = {
    "No error", "Function already exists", "Function not exists", "Not supported", "Open file failed",
    "Symbol too long", "Invalid character", "Invalid module", "Empty program", "Program too long", "Syntax error",
    "Out of memory", "Overflow", "Unexpected type", "Invalid string", "Integer expected", "Number expected",
    "String expected", "Variable expected", "Index out of bound", "Cannot find with given index",
    "Too many dimensions", "Rank out of bound", "Invalid identifier usage", "Duplicate identifier",
    "Incomplete structure", "Label not exists", "No return point", "Colon expected", "Comma expected",
    "Comma or semicolon expected", "Open bracket expected", "Close bracket expected", "Nested too much",
    "Operation failed", "Operator expected", "Assign operator expected", "THEN statement expected",
    "ELSE statement expected", "ENDIF statement expected", "TO statement expected", "NEXT statement expected",
    "UNTIL statement expected", "Loop variable expected", "Jump label expected", "Calculation error",
    "Invalid expression", "Divide by zero", "Wrong function reached", "Cannot suspend in a routine",
    "Cannot mix instructional and structured sub routines", "Invalid routine", "Routine expected",
    "Duplicate routine", "Invalid class", "Class expected", "Duplicate class",
    "HASH and COMPARE must be provided together", "Invalid lambda", "Empty collection", "List expected",
    "Invalid iterator", "Iterable expected", "Collection expected", "Collection or iterator expected",
    "Referenced type expected", "Extended abort",
};

// Messages are found by position. This catches a missing or extra entry but not two swapped ones,
// so a new code needs its text at the same place in the list.
static_assert(sizeof(_ERR_DESC) / sizeof(_ERR_DESC[0]) == LM_EXTENDED_ABORT + 1, "one message per error code");

const char* lm_get_error_desc(lm_error_e err) {
    // The check is made on the int value because a host can cast any number to lm_error_e; without
    // it a stray code would read outside the table.
    if ((int)err < 0 || (int)err > LM_EXTENDED_ABORT) return "Unknown error";
    return _ERR_DESC[err];
}

// PRINT passes this text to the printer as the format itself, so no name may contain a percent
// sign. An unlisted type gives an empty text, never null.
const char* lm_get_type_string(lm_data_e t) {
    switch (t) {
    case LM_TYPE_NIL: return "NIL";
    case LM_TYPE_UNKNOWN: return "UNKNOWN";
    case LM_TYPE_INTEGER: return "INTEGER";
    case LM_TYPE_REAL: return "REAL";
    case LM_TYPE_NUMBER: return "NUMBER";
    case LM_TYPE_STRING: return "STRING";
    case LM_TYPE_TYPE: return "TYPE";
    case LM_TYPE_USERTYPE: return "USERTYPE";
    case LM_TYPE_USERTYPE_REF: return "USERTYPE_REF";
    case LM_TYPE_ARRAY: return "ARRAY";
    case LM_TYPE_LIST: return "LIST";
    case LM_TYPE_LIST_ITERATOR: return "LIST_ITERATOR";
    case LM_TYPE_DICT: return "DICT";
    case LM_TYPE_COLLECTION: return "COLLECTION";
    case LM_TYPE_DICT_ITERATOR: return "DICT_ITERATOR";
    case LM_TYPE_ITERATOR: return "ITERATOR";
    case LM_TYPE_CLASS: return "CLASS";
    case LM_TYPE_ROUTINE: return "ROUTINE";
    default: return "";
    }
}

static void _push_arg_scope(lm_interpreter_t* s, bool bracketed) {
    // The flag itself is stored in the pointer slot, so an entry owns no memory.
    _ps_push(&s->arg_scopes, (void*)(intptr_t)(bracketed ? 1 : 0));
}

static void _pop_arg_scope(lm_interpreter_t* s) { _ps_pop_above(&s->arg_scopes, 0); }

// Expects the cursor on the token before the bracket, usually the function's own. On success it
// moves just past the bracket and the scope stays open for lm_attempt_close_bracket to pop.
int lm_attempt_open_bracket(lm_interpreter_t* s, void** l) {
    if (!s || !l) {
        if (l) *l = nullptr;
        return LM_FUNC_ERR;
    }
    _ls_node_t* ast = (_ls_node_t*)*l;
    _push_arg_scope(s, true);
    // Line ends between the name and its bracket are skipped, so the bracket may stand on a later
    // line.
    _ls_node_t* next = _skip_eols(ast ? ast->next : nullptr);
    if (next && _is_func(_node_object(next), _core_open_bracket)) {
        *l = next->next;
        return LM_FUNC_OK;
    }
    // Undoes the push above, so after a failed open the caller must not close the bracket as well.
    _pop_arg_scope(s);
    _handle_error_on_obj(s, LM_OPEN_BRACKET_EXPECTED, s->source_file, next ? _node_object(next) : _node_object(ast),
                         LM_FUNC_ERR);
    *l = next;
    return LM_FUNC_ERR;
}

int lm_attempt_close_bracket(lm_interpreter_t* s, void** l) {
    if (!s || !l) {
        if (l) *l = nullptr;
        return LM_FUNC_ERR;
    }
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (!ast) return _handle_error_on_obj(s, LM_CLOSE_BRACKET_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
    // Popped before the bracket is looked for, so a missing bracket does not leave the scope
    // behind for the code that runs next.
    _pop_arg_scope(s);
    _ls_node_t* at = _skip_eols(ast);
    if (at && _is_func(_node_object(at), _core_close_bracket)) {
        *l = at->next;
        return LM_FUNC_OK;
    }
    _handle_error_on_obj(s, LM_CLOSE_BRACKET_EXPECTED, s->source_file, at ? _node_object(at) : _node_object(ast),
                         LM_FUNC_ERR);
    *l = at;
    return LM_FUNC_ERR;
}

// For functions called without brackets. The cursor must be on the function token and ends up one
// past it. Only success leaves the scope pushed and arg_nesting raised, so lm_attempt_func_end
// belongs after a successful begin and nowhere else; _std_input calls it even when reading its
// items failed, to keep both balanced.
int lm_attempt_func_begin(lm_interpreter_t* s, void** l) {
    if (!s || !l) {
        if (l) *l = nullptr;
        return LM_FUNC_ERR;
    }
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (!ast) return LM_FUNC_ERR;
    _push_arg_scope(s, false);
    _object_t* obj = _node_object(ast);
    if (obj && obj->type == _KIND_FUNC) {
        *l = ast->next;
        ++s->running_context->arg_nesting;
        return LM_FUNC_OK;
    }
    _pop_arg_scope(s);
    return _handle_error_on_obj(s, LM_INCOMPLETE_STRUCTURE, s->source_file, obj, LM_FUNC_ERR);
}

// Undoes lm_attempt_func_begin and leaves the cursor where the pops put it.
int lm_attempt_func_end(lm_interpreter_t* s, void** l) {
    if (!s || !l) return LM_FUNC_ERR;
    _pop_arg_scope(s);
    --s->running_context->arg_nesting;
    return LM_FUNC_OK;
}

int lm_has_arg(lm_interpreter_t* s, void** l) { return s && l && _has_arg(s, (_ls_node_t*)*l) ? 1 : 0; }

static bool _is_counted_payload(const _object_t* obj) {
    switch (obj->type) {
    case _KIND_USERTYPE_REF:
    case _KIND_LIST:
    case _KIND_DICT:
    case _KIND_CLASS:
    case _KIND_ARRAY: return true;
    // Of the routines only a lambda that the object does not merely borrow is counted; for other
    // routines no holder may be taken.
    case _KIND_ROUTINE: return obj->data.routine->type == _ROUTINE_LAMBDA && !obj->is_ref;
    default: return false;
    }
}

// Takes a holder without asking whether a routine is a lambda, so callers test _is_counted_payload
// first.
static void _ref_object_payload(_object_t* obj) {
    switch (obj->type) {
    case _KIND_USERTYPE_REF: _ref(&obj->data.usertype_ref->ref, obj->data.usertype_ref); break;
    case _KIND_LIST: _ref(&obj->data.list->ref, obj->data.list); break;
    case _KIND_DICT: _ref(&obj->data.dict->ref, obj->data.dict); break;
    case _KIND_CLASS: _ref(&obj->data.instance->ref, obj->data.instance); break;
    case _KIND_ARRAY: _ref(&obj->data.array->ref, obj->data.array); break;
    case _KIND_ROUTINE: _ref(&obj->data.routine->ref, obj->data.routine); break;
    default: break;
    }
}

// The popped object hands the caller one holder of a counted payload.
static void _hand_out(_object_t* obj, _object_t* out) {
    // A variable is followed first, so the caller receives its value and not the variable. The
    // copy is shallow: both objects then point at the same payload, which is why the holder is
    // taken before copying.
    _object_t* value = _follow_var(obj);
    if (_is_counted_payload(value)) _ref_object_payload(value);
    *out = *value;
}

void _lend_made_string(lm_interpreter_t* s, _object_t* out) {
    // Older parked objects go first; done after the marking, this would destroy the very string
    // being lent. The string then belongs to edge_destroy_objects and out only borrows it.
    _destroy_edge_objects(s);
    _mark_edge_destroy_string(s->edge_destroy_objects, out->data.string);
    out->is_ref = 1;
}

// Callers check s and l themselves and set out to NIL beforehand, since at the program's end it
// returns success without writing to out.
int _pop_object(lm_interpreter_t* s, void** l, _object_t* out) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (s->pending_argument) {
        _object_t* pending = s->pending_argument;
        // Cleared so that the argument is consumed once; the next pop evaluates from the cursor,
        // which this path does not move.
        s->pending_argument = nullptr;
        _hand_out(pending, out);
        return LM_FUNC_OK;
    }
    if (!ast) return LM_FUNC_OK;
    // Inside brackets an argument may start on a later line; outside them a line end is left for
    // the evaluation to meet.
    if (_in_bracket_scope(s)) ast = _skip_eols(ast);
    int result = _calc_expression(s, &ast, &out);
    // The cursor is left where the evaluation stopped, and whatever out had received is released
    // here, so the caller has nothing to clean up.
    if (result != LM_FUNC_OK) {
        *l = ast;
        _dispose_object(out);
        return result;
    }
    _lend_popped_string(s, out);
    *l = _after_popped_value(s, ast);
    return LM_FUNC_OK;
}

int lm_pop_value(lm_interpreter_t* s, void** l, lm_value_t* val) {
    if (!s || !l || !val) {
        if (l) *l = nullptr;
        return LM_FUNC_ERR;
    }
    // Cleared first so that a pop at the program's end yields NIL, never
    // whatever the caller's variable held.
    memset(val, 0, sizeof(lm_value_t));
    _object_t popped;
    // Setting the type is enough: if there is nothing left to evaluate, this NIL is the answer.
    popped.type = _KIND_NIL;
    int result = _pop_object(s, l, &popped);
    if (result != LM_FUNC_OK) return result;
    return _make_popped_public(s, &popped, val);
}

// The evaluated object holds one holder of a counted payload; it passes to
// the caller with the value, so the object is left without release.
int _make_popped_public(lm_interpreter_t* s, _object_t* popped, lm_value_t* val) {
    int result = _internal_object_to_public_value(popped, val);
    if (result == LM_FUNC_OK) _gc_hold_popped(s, val);
    return result;
}

// Pops one argument that must have one of the given types; anything else is
// released and, when err is given, reported.
static int _pop_expected(lm_interpreter_t* s, void** l, lm_value_t* arg, int types, lm_error_e err) {
    if (!s || !l) return LM_FUNC_ERR;
    int result = lm_pop_value(s, l, arg);
    if (result != LM_FUNC_OK) return result;
    // The types are bit masks, so LM_TYPE_NUMBER lets both an integer and a real through.
    if (arg->type & types) return LM_FUNC_OK;
    _assign_public_value_purge(arg, true);
    return err ? _handle_error_at_node(s, err, (_ls_node_t*)*l, LM_FUNC_ERR) : LM_FUNC_ERR;
}

int lm_pop_int(lm_interpreter_t* s, void** l, int* out) {
    if (!out) return LM_FUNC_ERR;
    *out = 0;
    lm_value_t arg;
    int result = _pop_expected(s, l, &arg, LM_TYPE_NUMBER, LM_NUMBER_EXPECTED);
    // A real is accepted and converted. On any failure out keeps the 0 set above.
    if (result == LM_FUNC_OK) *out = arg.type == LM_TYPE_INTEGER ? arg.value.integer : _real_to_int(arg.value.real);
    return result;
}

int lm_pop_real(lm_interpreter_t* s, void** l, float* out) {
    if (!out) return LM_FUNC_ERR;
    *out = 0;
    lm_value_t arg;
    int result = _pop_expected(s, l, &arg, LM_TYPE_NUMBER, LM_NUMBER_EXPECTED);
    // An integer beyond 24 bits may lose its last digits: 16777217 arrives as 16777216.
    if (result == LM_FUNC_OK) *out = arg.type == LM_TYPE_INTEGER ? (float)arg.value.integer : arg.value.real;
    return result;
}

// Hands out the pointer held by the popped value, not a copy of the text.
int lm_pop_string(lm_interpreter_t* s, void** l, char** out) {
    if (!out) return LM_FUNC_ERR;
    *out = nullptr;
    lm_value_t arg;
    int result = _pop_expected(s, l, &arg, LM_TYPE_STRING, LM_STRING_EXPECTED);
    if (result == LM_FUNC_OK) *out = arg.value.string;
    return result;
}

int lm_pop_usertype(lm_interpreter_t* s, void** l, void** out) {
    if (!out) return LM_FUNC_ERR;
    *out = nullptr;
    lm_value_t arg;
    // With LM_SUCCESS as the error, a wrong type returns LM_FUNC_ERR but records nothing, leaving
    // it to the native function to report.
    int result = _pop_expected(s, l, &arg, LM_TYPE_USERTYPE, LM_SUCCESS);
    if (result == LM_FUNC_OK) memcpy(out, arg.value.usertype, sizeof(void*));
    return result;
}

// The scope's slot takes one holder of a counted payload.
int lm_push_value(lm_interpreter_t* s, void** l, lm_value_t val) {
    if (!s || !l) return LM_FUNC_ERR;
    _running_context_t* scope = s->running_context;
    _assign_public_value(&scope->intermediate_value, &val);
    // A cheap test on the type spares plain values such as integers the conversion below.
    if (_may_hold_counted(scope->intermediate_value.type)) {
        // A temporary view of the slot, needed only to reach the payload's count. It is not
        // destroyed afterwards, so the holder taken through it stays with the slot.
        _object_t shown;
        memset(&shown, 0, sizeof(shown));
        if (_public_value_to_internal_object(&scope->intermediate_value, &shown) == LM_FUNC_OK &&
            _is_counted_payload(&shown))
            _ref_object_payload(&shown);
    }
    // Comes last, so that the slot already has its holder when a collection runs.
    _collect_after_push(s);
    return LM_FUNC_OK;
}

// Unlike lm_push_value it takes no new holder: the one that val brings passes to the slot, so the
// caller must not release it afterwards.
int _push_held_value(lm_interpreter_t* s, lm_value_t* val) {
    _assign_public_value(&s->running_context->intermediate_value, val);
    _collect_after_push(s);
    return LM_FUNC_OK;
}

// If the conversion fails nothing is pushed, and popped is still the caller's to deal with.
int _push_popped_object(lm_interpreter_t* s, void** l, _object_t* popped) {
    lm_value_t value;
    memset(&value, 0, sizeof(value));
    int result = _internal_object_to_public_value(popped, &value);
    if (result != LM_FUNC_OK) return result;
    _gc_hold_popped(s, &value);
    result = lm_push_value(s, l, value);
    _assign_public_value(&value, nullptr);
    return result;
}

int lm_push_int(lm_interpreter_t* s, void** l, int n) {
    if (!s || !l) return LM_FUNC_ERR;
    lm_value_t val;
    memset(&val, 0, sizeof(val));
    val.type = LM_TYPE_INTEGER;
    val.value.integer = n;
    return lm_push_value(s, l, val);
}

int lm_push_real(lm_interpreter_t* s, void** l, float f) {
    if (!s || !l) return LM_FUNC_ERR;
    int whole = _real_to_int(f);
    // A real without a fraction is pushed as an integer: 3.0 becomes INTEGER 3, while 2.5 stays
    // REAL. The comparison of f with itself keeps NaN out, as NaN never equals itself.
    if (f == f && (float)whole == f) return lm_push_int(s, l, whole);
    lm_value_t val;
    memset(&val, 0, sizeof(val));
    val.type = LM_TYPE_REAL;
    val.value.real = f;
    return lm_push_value(s, l, val);
}

int lm_push_string(lm_interpreter_t* s, void** l, char* text) {
    if (!s || !l) return LM_FUNC_ERR;
    lm_value_t val;
    memset(&val, 0, sizeof(val));
    val.type = LM_TYPE_STRING;
    val.value.string = text;
    int result = lm_push_value(s, l, val);
    // The text is now due for destruction with the temporary objects, so the caller must pass a
    // heap string, not a literal, and must not free it.
    _mark_edge_destroy_string(s->temporary_objects, text);
    return result;
}

int lm_push_usertype(lm_interpreter_t* s, void** l, void* p) {
    if (!s || !l) return LM_FUNC_ERR;
    lm_value_t val;
    memset(&val, 0, sizeof(val));
    val.type = LM_TYPE_USERTYPE;
    // Only the pointer's own bytes are stored, the rest staying zero; lm_pop_usertype copies the
    // same bytes back.
    memcpy(val.value.usertype, &p, sizeof(void*));
    return lm_push_value(s, l, val);
}

int lm_raise_error(lm_interpreter_t* s, void** l, lm_error_e err, int ret) {
    // The first error wins: while one is pending, a later one is dropped and LM_FUNC_ERR is
    // returned in place of ret.
    if (!s || s->last_error != LM_SUCCESS) return LM_FUNC_ERR;
    _ls_node_t* at = l ? (_ls_node_t*)*l : nullptr;
    return _handle_error_on_obj(s, err, s->source_file, _node_object(at), ret);
}

// Reading also clears the error, so a second call gives LM_SUCCESS and new errors can be recorded
// again. Each output pointer may be null.
lm_error_e lm_get_last_error(lm_interpreter_t* s, const char** file, int* pos, unsigned short* row,
                             unsigned short* col) {
    if (!s) return LM_SUCCESS;
    lm_error_e err = s->last_error;
    if (file) *file = s->last_error_file;
    if (pos) *pos = s->last_error_pos;
    if (row) *row = s->last_error_row;
    if (col) *col = s->last_error_col;
    // Position, row and column keep their old numbers, so they mean something only alongside a
    // code other than LM_SUCCESS.
    s->last_error = LM_SUCCESS;
    s->last_error_file = nullptr;
    return err;
}
