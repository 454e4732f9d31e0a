// The operators of the dialect. Infix handlers receive the evaluator's
// operand record and fill its result object with a plain value (integer, real
// or string); NOT and unary minus read their own operand from the program; the
// bracket and sentinel handlers only guard against being run as statements.
// Every integer computation that could leave the 32-bit range is done in 64
// bits or unsigned, so no operand pair is undefined behaviour or a trap.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lm_internal.h"
#include "lm_number_ops.h"

static _operands_t* _operands_of(void** l) { return l ? (_operands_t*)*l : nullptr; }

// An error stands at the left operand. A variable's value or a made value
// (a call's result, an inner operator's) has no place in the text, so the
// error stands at the operator then, on the line where it happened.
static _object_t* _error_place(_operands_t* ops) {
    if (!ops) return nullptr;
    return ops->left && ops->left->source_row ? ops->left : ops->at;
}

// A fault met while another is pending is not recorded, and the operator
// lets evaluation go on.
static int _operator_error(lm_interpreter_t* s, lm_error_e err, _operands_t* ops, int ret) {
    if (s->last_error != LM_SUCCESS) return LM_FUNC_OK;
    return _handle_error_on_obj(s, err, s->source_file, _error_place(ops), ret);
}

static bool _is_int_operand(_object_t* obj) {
    obj = _follow_var(obj);
    return obj && obj->type == _KIND_INTEGER;
}

// Whatever is not an integer is read as the 32-bit real its first four data
// bytes spell: a real as itself, a nil as 0.
static float _real_view(_object_t* obj) {
    obj = _follow_var(obj);
    if (!obj) return 0.0f;
    if (obj->type == _KIND_INTEGER) return _int_to_real(obj->data.integer);
    float f;
    memcpy(&f, obj->data.raw, sizeof f);
    return f;
}

// MOD's view of an operand: integers as they are, everything else truncated
// toward zero with the range-checked conversion.
static int _int_view(_object_t* obj) {
    if (_is_int_operand(obj)) return _follow_var(obj)->data.integer;
    return _real_to_int(_real_view(obj));
}

// Division by zero: NaN for 0 / 0, +infinity for anything else over zero; the
// error is recorded and evaluation goes on with that value.
static bool _divisor_is_zero(_object_t* right) {
    if (_is_int_operand(right)) return _follow_var(right)->data.integer == 0;
    return _real_view(right) == 0.0f;
}

static int _divide_by_zero(lm_interpreter_t* s, _operands_t* ops) {
    bool zero_left = _is_int_operand(ops->left) ? _follow_var(ops->left)->data.integer == 0
                                                : _real_view(ops->left) == 0.0f;
    _set_real(ops->result, zero_left ? NAN : INFINITY);
    _operator_error(s, LM_DIVIDE_BY_ZERO, ops, LM_FUNC_OK);
    return LM_FUNC_OK;
}

// A text or anything else a value points to has an address for its data
// bytes, which changes from run to run: no number can be read from it.
static bool _holds_address(const _object_t* obj) {
    switch (obj->type) {
    case _KIND_STRING:
    case _KIND_USERTYPE_REF:
    case _KIND_FUNC:
    case _KIND_ARRAY:
    case _KIND_LIST:
    case _KIND_LIST_ITERATOR:
    case _KIND_DICT:
    case _KIND_DICT_ITERATOR:
    case _KIND_LABEL:
    case _KIND_CLASS:
    case _KIND_ROUTINE:
    case _KIND_OUTER_SCOPE: return true;
    default: return false;
    }
}

// The operands of an arithmetic operator are read as numbers; one that
// holds an address stops the program with error 16.
static bool _numbers_refused(lm_interpreter_t* s, _operands_t* ops, int* code) {
    if (!_holds_address(_follow_var(ops->left)) && !_holds_address(_follow_var(ops->right))) return false;
    *code = _operator_error(s, LM_NUMBER_EXPECTED, ops, LM_FUNC_ERR);
    return true;
}

// Every pair that is not two integers computes on the real views.
static void _arithmetic_values(_object_t* result, _arith_e op, _object_t* left, _object_t* right) {
    if (left->type == _KIND_INTEGER && right->type == _KIND_INTEGER)
        _integer_arithmetic(result, op, left->data.integer, right->data.integer);
    else
        _set_normalised(result, _apply_real(op, _real_view(left), _real_view(right)));
}

static int _arithmetic(lm_interpreter_t* s, void** l, _arith_e op) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result)
        return _operator_error(s, LM_OPERATION_FAILED, ops, LM_FUNC_ERR);
    int refused;
    if (_numbers_refused(s, ops, &refused)) return refused;
    _object_t* left = _follow_var(ops->left);
    _object_t* right = _follow_var(ops->right);
    if (op == _ARITH_DIV && _divisor_is_zero(right)) return _divide_by_zero(s, ops);
    _arithmetic_values(ops->result, op, left, right);
    return LM_FUNC_OK;
}

// A text that doubles in a loop soon asks for more than there is: that is
// an error of the program, not a crash of the player.
static int _join_strings(lm_interpreter_t* s, _operands_t* ops) {
    const char* a = _string_text(_follow_var(ops->left)->data.string);
    const char* b = _string_text(_follow_var(ops->right)->data.string);
    size_t la = strlen(a);
    size_t lb = strlen(b);
    char* text = (char*)lm_malloc(la + lb + 1);
    if (!text) return _operator_error(s, LM_OUT_OF_MEMORY, ops, LM_FUNC_ERR);
    memcpy(text, a, la);
    memcpy(text + la, b, lb + 1);
    if (ops->result->type == _KIND_STRING && !ops->result->is_ref) lm_free(ops->result->data.string);
    ops->result->type = _KIND_STRING;
    ops->result->data.string = text;
    ops->result->is_ref = 0;
    return LM_FUNC_OK;
}

bool lmm_is_overritable_stk_type(uint32_t type) {
    return type == 0x5632 || type == 0x5633 || type == 0x5634 || type == 0x4D33 || type == 0x4D34;
}

static uint32_t _stk_type_of(const unsigned char* usertype) {
    uint32_t type;
    memcpy(&type, usertype, sizeof type);
    return type;
}

// Hands a pair with a user-type operand to the wrapper's hook: the left
// operand decides when it is a user type, else the right one, and only
// vectors and matrices go on. True when the hook wrote the result object.
_LM_OUT_OF_LINE static bool _ask_calc_hook(lm_interpreter_t* s, void** l, _calc_hook_e op, _operands_t* ops,
                                             _object_t* left, _object_t* right) {
    _object_t* decides = left->type == _KIND_USERTYPE ? left : right;
    if (!lmm_is_overritable_stk_type(_stk_type_of(decides->data.usertype))) return false;
    lm_value_t a, b, result;
    memset(&result, 0, sizeof result);
    if (_internal_object_to_public_value(left, &a) != LM_FUNC_OK ||
        _internal_object_to_public_value(right, &b) != LM_FUNC_OK)
        return false;
    if (lmp_on_calc(s, l, op, &a, &b, &result) != LM_FUNC_OK) return false;
    _public_value_to_any_object(&result, ops->result);
    return true;
}

// Vector and matrix values get their arithmetic from the object wrapper's
// calculation hooks, asked before any plain rule; a declined pair goes on to
// the plain rules. Pairs without a user type are told at a glance.
static inline bool _calc_hooked(lm_interpreter_t* s, void** l, _calc_hook_e op) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result) return false;
    _object_t* left = _follow_var(ops->left);
    _object_t* right = _follow_var(ops->right);
    if (left->type != _KIND_USERTYPE && right->type != _KIND_USERTYPE) return false;
    return _ask_calc_hook(s, l, op, ops, left, right);
}

// +: a hook's vector or matrix sum first; two integers in 64 bits wrapped
// to 32; two strings joined into a string the result owns; a string with
// anything else error 17 (a string expected), the result untouched; other
// numbers by their real views.
int _core_add(lm_interpreter_t* s, void** l) {
    if (_calc_hooked(s, l, _CALC_HOOK_ADD)) return LM_FUNC_OK;
    _operands_t* ops = _operands_of(l);
    if (ops && ops->left && ops->right && ops->result) {
        _object_t* left = _follow_var(ops->left);
        _object_t* right = _follow_var(ops->right);
        if (left->type == _KIND_INTEGER && right->type == _KIND_INTEGER) {
            _arithmetic_values(ops->result, _ARITH_ADD, left, right);
            return LM_FUNC_OK;
        }
        bool ls = left->type == _KIND_STRING;
        bool rs = right->type == _KIND_STRING;
        if (ls && rs) return _join_strings(s, ops);
        if (ls || rs) return _operator_error(s, LM_STRING_EXPECTED, ops, LM_FUNC_ERR);
    }
    return _arithmetic(s, l, _ARITH_ADD);
}

// -, * and /: a hook's answer for a vector or matrix, else the numbers'
// arithmetic; an operand that holds an address is error 16, and / by zero
// leaves NaN or infinity with its error recorded.
int _core_sub(lm_interpreter_t* s, void** l) {
    if (_calc_hooked(s, l, _CALC_HOOK_SUB)) return LM_FUNC_OK;
    return _arithmetic(s, l, _ARITH_SUB);
}

int _core_mul(lm_interpreter_t* s, void** l) {
    if (_calc_hooked(s, l, _CALC_HOOK_MUL)) return LM_FUNC_OK;
    return _arithmetic(s, l, _ARITH_MUL);
}

int _core_div(lm_interpreter_t* s, void** l) {
    if (_calc_hooked(s, l, _CALC_HOOK_DIV)) return LM_FUNC_OK;
    return _arithmetic(s, l, _ARITH_DIV);
}

// False, with nothing set, for a zero divisor.
static bool _mod_values(_object_t* result, _object_t* left, _object_t* right) {
    int64_t b = _int_view(right);
    if (b == 0) return false;
    int64_t a = _int_view(left);
    _set_int(result, _wrap_to_int(a % b));
    return true;
}

// MOD: both operands truncated to integers (_int_view), the remainder
// taking the left one's sign; by zero as / is.
int _core_mod(lm_interpreter_t* s, void** l) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result)
        return _operator_error(s, LM_OPERATION_FAILED, ops, LM_FUNC_ERR);
    int refused;
    if (_numbers_refused(s, ops, &refused)) return refused;
    if (!_mod_values(ops->result, ops->left, ops->right)) return _divide_by_zero(s, ops);
    return LM_FUNC_OK;
}

static void _pow_values(_object_t* result, _object_t* left, _object_t* right) {
    double p = pow((double)_real_view(left), (double)_real_view(right));
    _set_normalised(result, (float)p);
}

// ^: always over the real views, a whole result within range made an
// integer.
int _core_pow(lm_interpreter_t* s, void** l) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result)
        return _operator_error(s, LM_OPERATION_FAILED, ops, LM_FUNC_ERR);
    int refused;
    if (_numbers_refused(s, ops, &refused)) return refused;
    _pow_values(ops->result, ops->left, ops->right);
    return LM_FUNC_OK;
}

// Same-kind values that are neither strings nor numbers order by their data
// bytes read as one unsigned number whose last byte is the most significant.
static int _cmp_data_bytes(const _object_t* a, const _object_t* b) {
    for (int i = (int)_payload_bytes(a->type) - 1; i >= 0; --i) {
        if (a->data.raw[i] != b->data.raw[i]) return a->data.raw[i] < b->data.raw[i] ? -1 : 1;
    }
    return 0;
}

static int _compare_numbers(_cmp_e op, _object_t* a, _object_t* b) {
    if (a->type == _KIND_INTEGER && b->type == _KIND_INTEGER && op == _CMP_NE)
        return _holds(op, a->data.integer, b->data.integer);
    return _holds(op, _real_view(a), _real_view(b));
}

// A string met by a non-string counts as the greater side; only = and <>
// against nil take that answer without complaint.
static int _compare(lm_interpreter_t* s, void** l, _cmp_e op) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result)
        return _operator_error(s, LM_OPERATION_FAILED, ops, LM_FUNC_ERR);
    _object_t* a = _follow_var(ops->left);
    _object_t* b = _follow_var(ops->right);
    bool as = a->type == _KIND_STRING;
    bool bs = b->type == _KIND_STRING;
    int truth;
    if (as && bs) {
        truth = _holds(op, strcmp(_string_text(a->data.string), _string_text(b->data.string)), 0);
    } else if (as || bs) {
        truth = _holds(op, as ? 1 : -1, 0);
        _object_t* other = as ? b : a;
        if (!((op == _CMP_EQ || op == _CMP_NE) && other->type == _KIND_NIL))
            _operator_error(s, LM_STRING_EXPECTED, ops, LM_FUNC_OK);
    } else if (_is_number(a) && _is_number(b)) {
        truth = _compare_numbers(op, a, b);
    } else if (a->type != b->type) {
        truth = _holds(op, (int)a->type, (int)b->type);
    } else {
        truth = _holds(op, _cmp_data_bytes(a, b), 0);
    }
    _set_int(ops->result, truth);
    return LM_FUNC_OK;
}

// The comparisons leave 1 or 0, and never fail once the operands are there.
int _core_equal(lm_interpreter_t* s, void** l) { return _compare(s, l, _CMP_EQ); }

int _core_not_equal(lm_interpreter_t* s, void** l) { return _compare(s, l, _CMP_NE); }

int _core_less(lm_interpreter_t* s, void** l) { return _compare(s, l, _CMP_LT); }

int _core_greater(lm_interpreter_t* s, void** l) { return _compare(s, l, _CMP_GT); }

int _core_less_equal(lm_interpreter_t* s, void** l) { return _compare(s, l, _CMP_LE); }

int _core_greater_equal(lm_interpreter_t* s, void** l) { return _compare(s, l, _CMP_GE); }

// Truth of an operand of AND and OR: an integer, or the real view of anything
// else, that is not zero (NaN is true). Both sides are already evaluated.
static bool _is_true_operand(_object_t* obj) {
    if (_is_int_operand(obj)) return _follow_var(obj)->data.integer != 0;
    return _real_view(obj) != 0.0f;
}

static void _logic_values(_object_t* result, _object_t* left, _object_t* right, bool both) {
    bool a = _is_true_operand(left);
    bool b = _is_true_operand(right);
    _set_int(result, both ? (a && b) : (a || b));
}

static int _logic(lm_interpreter_t* s, void** l, bool both) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result)
        return _operator_error(s, LM_OPERATION_FAILED, ops, LM_FUNC_ERR);
    _logic_values(ops->result, ops->left, ops->right, both);
    return LM_FUNC_OK;
}

// AND and OR leave 1 or 0; both operands were evaluated, neither is
// skipped.
int _core_and(lm_interpreter_t* s, void** l) { return _logic(s, l, true); }

int _core_or(lm_interpreter_t* s, void** l) { return _logic(s, l, false); }

_number_op_e _number_op_of(lm_func_t fn) {
    static const struct {
        lm_func_t fn;
        _number_op_e op;
    } forms[] = {
        {_core_add, _NUMBER_OP_ADD},         {_core_sub, _NUMBER_OP_SUB},
        {_core_mul, _NUMBER_OP_MUL},         {_core_div, _NUMBER_OP_DIV},
        {_core_mod, _NUMBER_OP_MOD},         {_core_pow, _NUMBER_OP_POW},
        {_core_equal, _NUMBER_OP_EQ},        {_core_not_equal, _NUMBER_OP_NE},
        {_core_less, _NUMBER_OP_LT},         {_core_greater, _NUMBER_OP_GT},
        {_core_less_equal, _NUMBER_OP_LE},   {_core_greater_equal, _NUMBER_OP_GE},
        {_core_and, _NUMBER_OP_AND},         {_core_or, _NUMBER_OP_OR},
    };
    for (const auto& form : forms)
        if (form.fn == fn) return form.op;
    return _NUMBER_OP_NONE;
}

// Two integers under the operators with an integer form, any other pair of
// numbers under arithmetic and comparison by their real views; what is left
// (MOD, power, logic, a zero divisor) here.
bool _number_operation(_number_op_e op, _object_t* left, _object_t* right, _object_t* result) {
    bool integers = left->type == _KIND_INTEGER && right->type == _KIND_INTEGER;
    if (integers && _integer_operation(op, left->data.integer, right->data.integer, result)) return true;
    if (!integers && _real_operation(op, _real_view(left), _real_view(right), result)) return true;
    switch (op) {
    case _NUMBER_OP_MOD: return _mod_values(result, left, right);
    case _NUMBER_OP_POW: _pow_values(result, left, right); return true;
    case _NUMBER_OP_AND: _logic_values(result, left, right, true); return true;
    case _NUMBER_OP_OR: _logic_values(result, left, right, false); return true;
    default: return false;
    }
}

// IS: 1 or 0 for a value against a type mask or an instance against a
// class; any other pair is the class-expected error.
int _core_is(lm_interpreter_t* s, void** l) {
    _operands_t* ops = _operands_of(l);
    if (!ops || !ops->left || !ops->right || !ops->result)
        return _operator_error(s, LM_SYNTAX_ERROR, ops, LM_FUNC_ERR);
    _object_t* a = _follow_var(ops->left);
    _object_t* b = _follow_var(ops->right);
    if (b->type == _KIND_TYPE) {
        unsigned mask = (unsigned)b->data.type;
        unsigned bit = (unsigned)_internal_type_to_public_type(a->type);
        _set_int(ops->result, (mask & bit) != 0);
        return LM_FUNC_OK;
    }
    if (a->type == _KIND_CLASS && b->type == _KIND_CLASS) {
        _set_int(ops->result, _is_a_class_of(a->data.instance, b->data.instance));
        return LM_FUNC_OK;
    }
    return _operator_error(s, LM_CLASS_EXPECTED, ops, LM_FUNC_ERR);
}

static _object_t* _cursor_object(void** l) { return l ? _node_object((_ls_node_t*)*l) : nullptr; }

// Reads the one operand of NOT or unary minus: a whole bracketed expression
// when a bracket follows (unlimited inside, so - -(1 + 2) still reads the sum),
// else exactly one operand under an operand limit of 1. The scope's operand
// limit is back at its old value on every path. A comma after the operand
// belongs to the list around the operator (f(NOT a, b)), never to the
// operand's own read: the evaluation keeps the scope it reads in while it
// reads, so a routine the operand calls reads its own commas in its body.
static int _pop_prefix_operand(lm_interpreter_t* s, void** l, lm_value_t* val) {
    _ls_node_t** ast = (_ls_node_t**)l;
    _running_context_t* scope = s->running_context;
    int saved_limit = scope->calc_depth;
    _running_context_t** reading = _prefix_operand_slot(s);
    _running_context_t* outer_reading = reading ? *reading : nullptr;
    if (reading) *reading = scope;
    _ls_node_t* next = *ast ? (*ast)->next : nullptr;
    int result;
    if (next && _is_func(_node_object(next), _core_open_bracket)) {
        scope->calc_depth = -1;
        result = lm_attempt_open_bracket(s, l);
        if (result == LM_FUNC_OK) result = lm_pop_value(s, l, val);
        if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    } else {
        scope->calc_depth = 1;
        result = lm_attempt_func_begin(s, l);
        if (result == LM_FUNC_OK) {
            result = lm_pop_value(s, l, val);
            int closed = lm_attempt_func_end(s, l);
            if (result == LM_FUNC_OK) result = closed;
        }
    }
    if (reading) *reading = outer_reading;
    scope->calc_depth = saved_limit;
    return result;
}

// NOT reads its own operand from the cursor, which it leaves after it, and
// pushes 1 for zero or nil, 0 for anything else; a user type is judged as a
// condition is. The popped value is released on every path.
int _core_not(lm_interpreter_t* s, void** l) {
    lm_value_t arg;
    memset(&arg, 0, sizeof arg);
    int result = _pop_prefix_operand(s, l, &arg);
    if (result != LM_FUNC_OK) {
        _assign_public_value_purge(&arg, true);
        return result;
    }
    if (arg.type == LM_TYPE_USERTYPE) {
        int truth = _user_condition_holds(s, &arg) ? 1 : 0;
        _assign_public_value(&arg, nullptr);
        arg.type = LM_TYPE_INTEGER;
        arg.value.integer = truth;
    }
    int negated = 0;
    switch (arg.type) {
    case LM_TYPE_INTEGER: negated = arg.value.integer == 0; break;
    case LM_TYPE_REAL: negated = arg.value.real == 0.0f; break;
    case LM_TYPE_NIL: negated = 1; break;
    default: break;
    }
    // An iterator that nothing locks goes with the operand, as anything else
    // the operand held does.
    _assign_public_value_purge(&arg, true);
    return lm_push_int(s, l, negated);
}

// A vector or matrix is its own result slot: the hook negates it there.
static bool _neg_hooked(lm_interpreter_t* s, void** l, lm_value_t* arg) {
    return arg->type == LM_TYPE_USERTYPE && lmm_is_overritable_stk_type(_stk_type_of(arg->value.usertype)) &&
           lmp_on_calc(s, l, _CALC_HOOK_NEG, arg, nullptr, arg) == LM_FUNC_OK;
}

// Anything that is neither a number nor a vector or matrix a hook negates
// is left as it was, with error 16 recorded; the pushed value takes its own
// holder, so the popped one is released.
int _core_neg(lm_interpreter_t* s, void** l) {
    _object_t* token = _cursor_object(l);
    lm_value_t arg;
    memset(&arg, 0, sizeof arg);
    int result = _pop_prefix_operand(s, l, &arg);
    if (result != LM_FUNC_OK) {
        _assign_public_value(&arg, nullptr);
        return result;
    }
    if (arg.type == LM_TYPE_INTEGER)
        arg.value.integer = (int)(0u - (unsigned)arg.value.integer);
    else if (arg.type == LM_TYPE_REAL)
        arg.value.real = -arg.value.real;
    else if (!_neg_hooked(s, l, &arg))
        _handle_error_on_obj(s, LM_NUMBER_EXPECTED, s->source_file, token, LM_FUNC_OK);
    result = lm_push_value(s, l, arg);
    _assign_public_value(&arg, nullptr);
    return result;
}

// Brackets and the evaluator's sentinel are only ever operators; reaching
// one as a statement is a fault named after the handler.
static int _wrong_function_reached(lm_interpreter_t* s, void** l, const char* name) {
    return _handle_error_on_obj(s, LM_WRONG_FUNCTION_REACHED, name, _cursor_object(l), LM_FUNC_ERR);
}

int _core_open_bracket(lm_interpreter_t* s, void** l) { return _wrong_function_reached(s, l, "_core_open_bracket"); }

// Reached as a statement in a lambda's body, the close bracket ends the
// body as RETURN would.
int _core_close_bracket(lm_interpreter_t* s, void** l) {
    if (!s->last_routine || s->last_routine->type != _ROUTINE_LAMBDA)
        return _wrong_function_reached(s, l, "_core_close_bracket");
    if (s->sub_stack.count == 0)
        return _handle_error_on_obj(s, LM_NO_RETURN_POINT, s->source_file, _cursor_object(l), LM_FUNC_ERR);
    *l = _ps_pop_above(&s->sub_stack, 0);
    return LM_SUB_RETURN;
}

int _core_bottom_marker(lm_interpreter_t* s, void** l) { return _wrong_function_reached(s, l, "_core_bottom_marker"); }
