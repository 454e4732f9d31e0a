#pragma once
// What the general evaluator (lm_eval.cpp) and the numeric runners
// (lm_numeric_runners.cpp) share: numbers moved in and out of objects,
// the nesting of an evaluation, an operator's form over two numbers and
// the delivery of a made number. What is inline here is inline in both
// files, as it was when they were one.
#include <cstring>

#include "lm_internal.h"
#include "lm_number_ops.h"

// The full evaluation counts itself among the evaluations and holds the
// collector off from start to end. Over plain numbers and variables nothing
// can tell, so a numeric plan does so only around what may look: reading an
// element, an operator's handler, releasing a value.
static inline uint8_t _nest_evaluation(lm_interpreter_t* s) {
    ++s->eval_depth;
    uint8_t gc_disabled = s->gc.disabled;
    s->gc.disabled = 1;
    return gc_disabled;
}

static inline void _unnest_evaluation(lm_interpreter_t* s, uint8_t gc_disabled) {
    s->gc.disabled = gc_disabled;
    --s->eval_depth;
}

static inline void _show_number(const _number_t* number, _object_t* obj) {
    obj->type = number->type;
    memcpy(&obj->data, &number->data, sizeof(number->data));
}

static inline void _take_number(const _object_t* obj, _number_t* number) {
    number->type = obj->type;
    memcpy(&number->data, &obj->data, sizeof(number->data));
}

// A made value as the scan would have pushed it: a cleared temporary.
static inline _object_t* _made_operand(const _number_t* value, _object_t* made) {
    memset(made, 0, sizeof(_object_t));
    _show_number(value, made);
    return made;
}

// The index one subscript token gives, read straight from the token when it
// is an integer within the first dimension; anything else, errors included,
// is left to the full evaluation.
static inline bool _lone_index(lm_interpreter_t* s, _array_t* arr, _object_t* token, unsigned* index) {
    if (!arr->raw || arr->dimension_count < 1) return false;
    _object_t* value = _lone_number(s, token);
    if (!value || value->type != _KIND_INTEGER || value->data.integer < 0 || value->data.integer >= arr->dimensions[0])
        return false;
    *index = (unsigned)value->data.integer;
    return true;
}

// A plain operand as the scan reads it: a variable's name is resolved again
// at run time, except an array's, which stands for itself without a bracket.
static inline _object_t* _plain_operand_value(lm_interpreter_t* s, _object_t* token) {
    if (token->type != _KIND_VAR || _is_array_var_token(token)) return token;
    return _resolve_name_token(s, token);
}

// An operator's handler over the operands the scan would have pushed
// (lm_eval.cpp).
_LM_OUT_OF_LINE int _number_by_handler(lm_interpreter_t* s, _object_t* op, _object_t* left, _object_t* right,
                                       _number_t* out);
// The ways of _operate_numbers other than two integers
// (lm_numeric_runners.cpp), out of line so that the integers' way keeps
// its registers.
_LM_OUT_OF_LINE bool _mixed_operation(_number_op_e op, const _number_t* a, const _number_t* b, _number_t* out);
_LM_OUT_OF_LINE bool _operate_by_real_views(_number_op_e op, const _number_t* a, const _number_t* b, _number_t* out);

// Two numbers under an operator's form over numbers; false when only its
// handler can tell.
_LM_INLINE static inline bool _operate_numbers(_number_op_e op, const _number_t* a, const _number_t* b,
                                               _number_t* out) {
    bool integers = a->type == _KIND_INTEGER && b->type == _KIND_INTEGER;
    if (integers)
        return _integer_operation(op, a->data.integer, b->data.integer, out) || _mixed_operation(op, a, b, out);
    return _operate_by_real_views(op, a, b, out);
}

// Two exact integers under an operator whose integer form makes an exact
// integer of them, worked in place as _operate_numbers would work them;
// false, with nothing written, for anything else. For the operator between
// calls' results (fib(n - 1) + fib(n - 2)), which no plan picks a form for.
_LM_INLINE static inline bool _operate_exact_integers(_number_op_e op, const _number_t* a, const _number_t* b,
                                                      _number_t* out) {
    if (a->type != _KIND_INTEGER || b->type != _KIND_INTEGER || !_has_integer_result(op)) return false;
    int left = a->data.integer, right = b->data.integer, made;
    if (!_is_exact_integer(left) || !_is_exact_integer(right) || !_exact_integer_result(op, left, right, &made))
        return false;
    _set_int(out, made);
    return true;
}

static inline void _clear_shown_number(_running_context_t* scope, const _number_t* number) {
    _object_t shown;
    _show_number(number, &shown);
    _try_clear_intermediate_value(&shown, scope);
}

static inline bool _slot_holds_number(const _running_context_t* scope) {
    lm_data_e kind = scope->intermediate_value.type;
    return kind == LM_TYPE_INTEGER || kind == LM_TYPE_REAL;
}

// The value the evaluation is asked for ends cleared but for the number,
// whatever it held before; inline, since nearly every number made is
// delivered so.
_LM_INLINE static inline void _deliver_number(const _number_t* number, _object_t* val) {
    if (!_owns_nothing(val)) _dispose_owning_object(val);
    _store_plain_number(number, val);
}

// A caller that reads the number at once (a condition, a RETURN) takes it
// as it is, with no object to clear.
static inline void _deliver_number(const _number_t* number, _number_t* out) { *out = *number; }

// A numeric plan worked out by the runner picked for its shape when it
// was made (_choose_numeric_runs), into a number or into an object.
static inline int _run_numeric_form(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l, _number_t* val) {
    return plan->run_into_number(s, plan, l, val);
}

static inline int _run_numeric_form(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l, _object_t* val) {
    return plan->run_into_object(s, plan, l, val);
}
