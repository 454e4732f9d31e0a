// Assignment and declarations: LET (also every statement that starts with a
// variable or an array), DIM, TYPE, MEM and the run-time side of IMPORT.
#include <cstring>
#include <strings.h>

#include "lm_internal.h"

static bool _is_node_func(_ls_node_t* node, lm_func_t fn) { return node && _is_func(_node_object(node), fn); }

// Steps over the "=" at the cursor; false, with the cursor left there,
// when there is none.
static bool _step_over_assign(_ls_node_t** ast) {
    if (!_is_node_func(*ast, _core_equal)) return false;
    *ast = (*ast)->next;
    return true;
}

static int _assign_expected(lm_interpreter_t* s, _ls_node_t** ast) {
    return _handle_error_at_node(s, LM_ASSIGN_OPERATOR_EXPECTED, *ast, LM_FUNC_ERR);
}

static int _expect_assign(lm_interpreter_t* s, _ls_node_t** ast) {
    return _step_over_assign(ast) ? LM_FUNC_OK : _assign_expected(s, ast);
}

// Clears an object field by field, which compilers store directly where
// they turn a memset of the whole object into a loop.
static void _clear_held(_object_t* val) {
    val->type = _KIND_NIL;
    memset(&val->data, 0, sizeof(val->data));
    val->is_ref = 0;
    val->is_const = 0;
    val->source_pos = 0;
    val->source_row = 0;
    val->source_col = 0;
}

// Evaluates into an object the caller provides, left empty on failure; a
// lone number is copied as it stands.
_LM_INLINE static inline int _eval_into(lm_interpreter_t* s, _ls_node_t** ast, _object_t* val) {
    _clear_held(val);
    if (_object_t* value = _has_call_plan(*ast) ? nullptr : _lone_number_at(s, *ast)) {
        val->type = value->type;
        val->data = value->data;
        *ast = (*ast)->next;
        return LM_FUNC_OK;
    }
    int result = _calc_expression(s, ast, &val);
    if (result != LM_FUNC_OK) _dispose_object(val);
    return result;
}

// The stored copy owns its string and one holder of a counted payload.
static void _own_value(_object_t* val) {
    if (val->type == _KIND_STRING && val->is_ref) {
        val->data.string = lm_strdup(_string_text(val->data.string));
        val->is_ref = 0;
    }
}

// The same into an element record of the value's kind, which the stored
// value owns, for values a collection keeps; null on failure. A number that
// a numeric plan makes goes into its element as it comes.
static int _eval_value(lm_interpreter_t* s, _ls_node_t** ast, _object_t** val) {
    if (_has_numeric_plan(*ast)) {
        _number_t number;
        int result = _calc_number_value(s, ast, &number);
        if (result != _DECLINED) {
            *val = result == LM_FUNC_OK ? _number_element(&number) : nullptr;
            return result;
        }
    }
    _object_t made;
    memset(&made, 0, sizeof(made));
    int result = _eval_into(s, ast, &made);
    if (result != LM_FUNC_OK) {
        *val = nullptr;
        return result;
    }
    _own_value(&made);
    *val = _element_of(&made);
    return LM_FUNC_OK;
}

// A numeric cell takes a number, a text cell a text.
static int _store_array_cell(lm_interpreter_t* s, _object_t* target, unsigned index, _object_t* value) {
    _array_t* arr = _follow_var(target)->data.array;
    bool fits = arr->type == _KIND_STRING ? value->type == _KIND_STRING
                                          : (value->type == _KIND_INTEGER || value->type == _KIND_REAL);
    if (!fits) return _handle_error_on_obj(s, LM_NOT_SUPPORTED, s->source_file, target, LM_FUNC_ERR);
    // A number into a number array, the commonest store of all, is made in
    // place.
    if (!_is_number_kind(arr->type)) return _set_array_elem(s, arr->type, arr->raw, index, &value->data, value->type);
    _set_number_cell(arr->type, arr->raw, index, &value->data, value->type);
    return LM_FUNC_OK;
}

static int _assign_array_cell(lm_interpreter_t* s, _ls_node_t** ast, _object_t* target) {
    unsigned index = 0;
    bool whole = false;
    int result = _get_array_index(s, ast, target, &index, &whole);
    if (result != LM_FUNC_OK) return result;
    if (whole) return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, target, LM_FUNC_ERR);
    *ast = (*ast)->next;
    if ((result = _expect_assign(s, ast)) != LM_FUNC_OK) return result;
    // A lone number is stored straight from where it stands.
    if (_object_t* value = _lone_number_at(s, *ast)) {
        *ast = (*ast)->next;
        return _store_array_cell(s, target, index, value);
    }
    _object_t held;
    if ((result = _eval_into(s, ast, &held)) != LM_FUNC_OK) return result;
    result = _store_array_cell(s, target, index, _follow_var(&held));
    _dispose_object(&held);
    return result;
}

static int _assign_list_element(lm_interpreter_t* s, _ls_node_t** ast, _object_t* target, _list_t* coll) {
    int index = 0;
    int result = lm_attempt_open_bracket(s, (void**)ast);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, (void**)ast, &index);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, (void**)ast);
    if (result == LM_FUNC_OK) result = _expect_assign(s, ast);
    _object_t* val = nullptr;
    if (result == LM_FUNC_OK) result = _eval_value(s, ast, &val);
    if (result != LM_FUNC_OK) return result;
    if (_set_list(coll, index, nullptr, &val)) return LM_FUNC_OK;
    _destroy_object(val, nullptr);
    return _handle_error_on_obj(s, LM_CANNOT_FIND_WITH_INDEX, s->source_file, target, LM_FUNC_ERR);
}

static int _assign_dict_entry(lm_interpreter_t* s, _ls_node_t** ast, _object_t* target, _dict_t* coll) {
    _subscript_key_t key;
    _no_subscript_key(&key);
    int result = _pop_bracketed_key(s, ast, &key);
    if (result == LM_FUNC_OK) result = _expect_assign(s, ast);
    _object_t* val = nullptr;
    if (result == LM_FUNC_OK) result = _eval_value(s, ast, &val);
    if (result != LM_FUNC_OK) {
        _release_subscript_key(&key);
        return result;
    }
    int stored = _set_dict(coll, nullptr, nullptr, _stored_subscript_key(&key), val);
    if (stored == 1) return LM_FUNC_OK;
    int error = stored == _DICT_CHANGED ? LM_INVALID_ITERATOR : LM_INVALID_EXPRESSION;
    return _handle_error_on_obj(s, (lm_error_e)error, s->source_file, target, LM_FUNC_ERR);
}

static _object_t* _var_or_token(_object_t* found, _object_t* token) {
    return (found && found->type == _KIND_VAR) ? found : token;
}

// The variable a plain name stands for when the name remembers it, or null
// for the look-up to find it. A remembered answer with no instance on its
// path is what the look-up would answer.
_LM_INLINE static inline _object_t* _remembered_target(lm_interpreter_t* s, _object_t* token) {
    _var_t* var = token->data.variable;
    if (var->is_me) return token;
    _name_cache_t* cache = &var->cache;
    return !cache->via && _name_cache_current(s, cache) ? _var_or_token(cache->found, token) : nullptr;
}

_LM_INLINE static inline void _store_into_var(_var_t* var, _object_t* val) {
    _object_t* slot = var->data;
    if (val->type == _KIND_LIST_ITERATOR || val->type == _KIND_DICT_ITERATOR) {
        _object_t fresh;
        memset(&fresh, 0, sizeof(fresh));
        _assign_with_it(&fresh, val);
        _dispose_object(slot);
        *slot = fresh;
        return;
    }
    _own_value(val);
    // A number in the slot owns nothing: the value overwrites it as it is.
    if (slot->type != _KIND_INTEGER && slot->type != _KIND_REAL) _dispose_object(slot);
    *slot = *val;
    val->type = _KIND_NIL;
}

// Whether the token or what it resolved to is TRUE or FALSE, which no
// assignment changes.
static bool _is_bool_constant(_object_t* token, _object_t* target) {
    _object_t* held = token->data.variable->data;
    return target == _OBJ_BOOL_TRUE || target == _OBJ_BOOL_FALSE || held == _OBJ_BOOL_TRUE->data.variable->data ||
           held == _OBJ_BOOL_FALSE->data.variable->data;
}

// Whether an assignment through token keeps a dotted name's own copy of
// what target takes, which only the general store makes.
static bool _keeps_dotted_copy(_object_t* token, _object_t* target) {
    _var_t* own = token->data.variable;
    return target != token && own->path == 1 && own->dots;
}

// The general run of an assignment the statement may run as a whole from
// then on, out of line so that the others keep their tail call.
_LM_OUT_OF_LINE static int _assign_number_remembered(lm_interpreter_t* s, _ls_node_t** ast, _object_t* token,
                                                       _object_t* target, const _expr_plan_t* plan) {
    uint64_t started_at = _name_generation_now();
    int result = _calc_number_into(s, ast, target->data.variable->data);
    if (result == LM_FUNC_OK) _fuse_assignment(s, plan, token, target, started_at);
    return result;
}

// A number made by a numeric plan, the commonest value assigned, goes
// straight into a variable that owns nothing: it is what storing the
// evaluated value would leave there. _DECLINED, with nothing
// done, for a dotted name's copy, a variable that owns its value or an
// operand that is no number. Out of line, so that other values pay nothing
// for its frame.
_LM_OUT_OF_LINE static int _assign_number(lm_interpreter_t* s, _ls_node_t** ast, _object_t* token, _object_t* target) {
    if (_keeps_dotted_copy(token, target)) return _DECLINED;
    _object_t* slot = target->data.variable->data;
    if (slot->type != _KIND_INTEGER && slot->type != _KIND_REAL && slot->type != _KIND_NIL) return _DECLINED;
    const _expr_plan_t* plan = _plan_at(*ast);
    if (plan->fusable && plan->fused_token != token) return _assign_number_remembered(s, ast, token, target, plan);
    return _calc_number_into(s, ast, slot);
}

// Stores an evaluated value into target, the variable token names. A dotted
// name keeps its own copy too; a field named in a method body is the
// class's own, which an instance's method must not change. The name's dot
// count was taken when it was made.
_LM_INLINE static inline void _store_evaluated(_object_t* token, _object_t* target, _object_t* val) {
    if (!_keeps_dotted_copy(token, target)) {
        _store_into_var(target->data.variable, val);
    } else {
        _object_t copy;
        _copy_borrowed(_follow_var(val), &copy);
        _store_into_var(target->data.variable, val);
        _store_into_var(token->data.variable, &copy);
    }
    if (val->type != _KIND_NIL) _dispose_object(val);
}

void _store_assigned_value(_object_t* token, _object_t* target, _object_t* val) {
    _store_evaluated(token, target, val);
}

int _assign_evaluated(lm_interpreter_t* s, _ls_node_t** ast, _object_t* token, _object_t* target) {
    _object_t held;
    if (int result = _eval_into(s, ast, &held)) return result;
    _store_evaluated(token, target, &held);
    return LM_FUNC_OK;
}

// Stores the value after "=" into target, the variable token names.
_LM_INLINE static inline int _assign_resolved(lm_interpreter_t* s, _ls_node_t** ast, _object_t* token,
                                                     _object_t* target) {
    if (_is_bool_constant(token, target))
        return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, token, LM_FUNC_ERR);
    *ast = (*ast)->next;
    // The error's answer is the statement's, so that its report leaves this
    // frame too.
    if (!_step_over_assign(ast)) return _assign_expected(s, ast);
    // Only a numeric plan's number comes back here: other values leave
    // this frame for the one that stores them.
    if (!_has_numeric_plan(*ast)) {
        if (_has_call_plan(*ast) && !_keeps_dotted_copy(token, target)) return _assign_lone_call(s, ast, token, target);
        return _assign_evaluated(s, ast, token, target);
    }
    int result = _assign_number(s, ast, token, target);
    return result != _DECLINED ? result : _assign_evaluated(s, ast, token, target);
}

// TRUE and FALSE themselves are refused by _assign_resolved, whatever the
// look-up finds for their names. Out of line, so that a name that
// remembers its variable, nearly every one, needs no frame to get there.
_LM_OUT_OF_LINE static int _assign_looked_up(lm_interpreter_t* s, _ls_node_t** ast, _object_t* token) {
    return _assign_resolved(s, ast, token, _var_or_token(_look_up_var_name(s, token->data.variable, 1), token));
}

// An assignment to what named stands for: an element when a bracket
// follows, else the variable itself; target is the token at the cursor.
static int _assign_to(lm_interpreter_t* s, _ls_node_t** ast, _object_t* target, _object_t* named, bool member) {
    bool indexed = (*ast)->next && _is_func(_node_object((*ast)->next), _core_open_bracket);
    if (named->type == _KIND_ARRAY) target = named;
    _object_t* value = named->type == _KIND_VAR ? named->data.variable->data : nullptr;
    if (target->type == _KIND_ARRAY || (value && value->type == _KIND_ARRAY && indexed))
        return _assign_array_cell(s, ast, member ? named : target);
    if (value && value->type == _KIND_LIST && indexed) return _assign_list_element(s, ast, target, value->data.list);
    if (value && value->type == _KIND_DICT && indexed) return _assign_dict_entry(s, ast, target, value->data.dict);
    if (member && named->type == _KIND_VAR) return _assign_resolved(s, ast, named, named);
    int called = LM_FUNC_OK;
    if (indexed && !member && _try_call_func_on_usertype_ref(s, ast, target, named, &called)) {
        // r.f(...) as a statement: nobody takes the function's result.
        _mark_dangling_intermediate_value(s, s->running_context);
        return _unexplained_failure(s, called, target);
    }
    if (!member && target->type == _KIND_VAR) return _assign_plain_variable(s, ast);
    return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, target, LM_FUNC_ERR);
}

// The cursor is always at the variable's token.
int _assign_plain_variable(lm_interpreter_t* s, _ls_node_t** l) {
    _object_t* token = (_object_t*)(*l)->data;
    _object_t* target = _remembered_target(s, token);
    return target ? _assign_resolved(s, l, token, target) : _assign_looked_up(s, l, token);
}

bool _is_lone_element_store(_ls_node_t* at) {
    _ls_node_t* bracket = at->next;
    if (!bracket || !_is_func(_node_object(bracket), _core_open_bracket)) return false;
    _ls_node_t* subscript = bracket->next;
    if (!subscript || !_is_func(_node_object(subscript->next), _core_close_bracket)) return false;
    _ls_node_t* value = subscript->next->next;
    if (!_is_node_func(value, _core_equal)) return false;
    value = value->next;
    return value && _ends_after_operand(_node_object(value->next));
}

int _assign_array_element(lm_interpreter_t* s, _ls_node_t** l) {
    if (_is_lone_element_store(*l) && _store_lone_element(s, l)) return LM_FUNC_OK;
    return _assign_array_cell(s, l, _node_object(*l));
}

int _assign_member(lm_interpreter_t* s, _ls_node_t** l, _object_t* member) {
    return _assign_to(s, l, _node_object(*l), member, true);
}

// LET (or a statement that starts with a variable or an array): the cursor
// is left after the assigned value; the target takes over the value's
// holder, and what it held before is released.
int _core_let(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (_is_node_func(ast, _core_let)) {
        ast = ast->next;
        if (!ast) return _handle_error_on_obj(s, LM_SYNTAX_ERROR, s->source_file, _node_object((_ls_node_t*)*l), LM_FUNC_ERR);
    }
    _object_t* target = _node_object(ast);
    bool indexed = ast->next && _is_func(_node_object(ast->next), _core_open_bracket);
    if (target->type == _KIND_VAR && !indexed) {
        *l = ast;
        return _assign_plain_variable(s, (_ls_node_t**)l);
    }
    // An element is stored into what the name holds at run time: a member's
    // collection, or a lambda's captured copy.
    _object_t* named = target->type == _KIND_VAR && indexed ? _resolve_name_token(s, target) : target;
    int result = _assign_to(s, &ast, target, named, false);
    *l = ast;
    return result;
}

int _assign_indexed(lm_interpreter_t* s, _ls_node_t** l, _object_t* named) {
    return _assign_to(s, l, _node_object(*l), named, false);
}

static int _dimension_value(_object_t* obj, int* out) {
    _object_t* value = _follow_var(obj);
    if (!value || value->type != _KIND_INTEGER) return LM_FUNC_ERR;
    *out = value->data.integer;
    return LM_FUNC_OK;
}

static int _read_dimensions(lm_interpreter_t* s, _ls_node_t** ast, int* dims, int* count) {
    *count = 0;
    for (;;) {
        _object_t* obj = _node_object(*ast);
        int size = 0;
        if (!obj || _dimension_value(obj, &size) != LM_FUNC_OK)
            return _handle_error_on_obj(s, LM_UNEXPECTED_TYPE, s->source_file, obj, LM_FUNC_ERR);
        if (size < 1) return _handle_error_on_obj(s, LM_INDEX_OUT_OF_BOUND, s->source_file, obj, LM_FUNC_ERR);
        if (*count == _ARRAY_MAX_DIMENSIONS)
            return _handle_error_on_obj(s, LM_TOO_MANY_DIMENSIONS, s->source_file, obj, LM_FUNC_ERR);
        dims[(*count)++] = size;
        *ast = (*ast)->next;
        _object_t* next = _node_object(*ast);
        if (_is_func(next, _core_close_bracket)) return LM_FUNC_OK;
        if (!_is_separator(next, ',')) return _handle_error_on_obj(s, LM_UNEXPECTED_TYPE, s->source_file, next, LM_FUNC_ERR);
        *ast = (*ast)->next;
    }
}

// DIM: the cursor is left after the dimensions; the array's old cells are
// released before it takes its new shape.
int _core_dim(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = ((_ls_node_t*)*l)->next;
    _object_t* obj = _node_object(ast);
    if (!obj || obj->type != _KIND_ARRAY) {
        *l = ast;
        return _handle_error_on_obj(s, LM_INVALID_ID_USAGE, s->source_file, obj, LM_FUNC_ERR);
    }
    _array_t* arr = obj->data.array;
    ast = ast->next;
    if (!_is_node_func(ast, _core_open_bracket)) {
        *l = ast;
        return _handle_error_at_node(s, LM_OPEN_BRACKET_EXPECTED, ast, LM_FUNC_ERR);
    }
    if (!ast->next) {
        *l = ast;
        return _handle_error_at_node(s, LM_INVALID_ID_USAGE, ast, LM_FUNC_ERR);
    }
    ast = ast->next;
    int dims[_ARRAY_MAX_DIMENSIONS] = {0};
    int count = 0;
    int result = _read_dimensions(s, &ast, dims, &count);
    *l = ast;
    if (result != LM_FUNC_OK) return result;
    _clear_array(arr);
    uint64_t cells = 1;
    for (int i = 0; i < count; ++i) cells *= (uint64_t)dims[i];
    if (cells > UINT32_MAX) return _handle_error_at_node(s, LM_OUT_OF_MEMORY, ast, LM_FUNC_ERR);
    arr->dimension_count = (uint8_t)count;
    memcpy(arr->dimensions, dims, sizeof(dims));
    arr->count = (unsigned)cells;
    if (_init_array(arr) != LM_FUNC_OK) {
        _clear_array(arr);
        return _handle_error_at_node(s, LM_OUT_OF_MEMORY, ast, LM_FUNC_ERR);
    }
    return LM_FUNC_OK;
}

static const lm_data_e _TYPE_FLAGS[] = {
    LM_TYPE_NIL, LM_TYPE_UNKNOWN, LM_TYPE_INTEGER, LM_TYPE_REAL, LM_TYPE_NUMBER, LM_TYPE_STRING,
    LM_TYPE_TYPE, LM_TYPE_USERTYPE, LM_TYPE_USERTYPE_REF, LM_TYPE_ARRAY, LM_TYPE_LIST, LM_TYPE_LIST_ITERATOR,
    LM_TYPE_DICT, LM_TYPE_DICT_ITERATOR, LM_TYPE_COLLECTION, LM_TYPE_ITERATOR, LM_TYPE_CLASS, LM_TYPE_ROUTINE,
};

static bool _type_from_name(const char* name, lm_data_e* out) {
    for (lm_data_e flag : _TYPE_FLAGS) {
        if (strcasecmp(name, lm_get_type_string(flag)) == 0) {
            *out = flag;
            return true;
        }
    }
    return false;
}

// A type name given as text is that type; any other value asks its own
// "TYPE" override first, and gets the type of its kind unless the override
// pushed the answer itself.
int _core_type(lm_interpreter_t* s, void** l) {
    lm_value_t arg;
    memset(&arg, 0, sizeof(arg));
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result != LM_FUNC_OK) {
        _assign_public_value_purge(&arg, true);
        return result;
    }
    lm_value_t type;
    memset(&type, 0, sizeof(type));
    type.type = LM_TYPE_TYPE;
    type.value.type = arg.type;
    int answer = 0;
    if (!(arg.type == LM_TYPE_STRING && arg.value.string && _type_from_name(arg.value.string, &type.value.type)))
        answer = _try_overridden(s, l, &arg, "TYPE", _OVERRIDE_FUNCTION);
    if (answer & _OVERRIDE_FAILED) result = LM_FUNC_ERR;
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && !(answer & _OVERRIDE_PUSHED)) result = lm_push_value(s, l, type);
    _assign_public_value_purge(&arg, true);
    return result;
}

// MEM pushes the bytes the core holds now, with the cursor after its
// brackets, if any.
int _core_mem(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_func_begin(s, l);
    if (result != LM_FUNC_OK) return result;
    lm_attempt_func_end(s, l);
    return lm_push_int(s, l, (int)(uint32_t)(uint64_t)lmm_allocated_bytes());
}

// IMPORT did its work while loading: at run time it only steps over its
// argument.
int _core_import(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_func_begin(s, l);
    if (result != LM_FUNC_OK) return result;
    return lm_attempt_func_end(s, l);
}
