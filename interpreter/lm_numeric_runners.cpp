// The numeric runners: an expression's numeric form (lm_expr_plan.h) worked
// out on the native stack, without objects, by the runner picked for its
// shape; each declines to the next more general one, the last to the
// general scan of lm_eval.cpp. Beside them the fused assignment, which runs
// a remembered "name = <integer plan>" as one step, and the choice of
// runners made when a plan is.
//
// Sections: reading the operands; operators over the values; the runners
// in their fallback order; the fused assignment; the choice of runners.
#include "lm_eval_numbers.h"

// Reading the operands.

// What an element's token names: its variable's table object, which a
// stamp of the plan's names remembers (named), or the token itself, which
// leaves nothing remembered.
_LM_INLINE static inline _object_t* _element_container(lm_interpreter_t* s, const _number_code_t* code, bool named) {
    _object_t* c = code->token;
    if (c->type != _KIND_VAR || _is_array_var_token(c)) {
        code->named = nullptr;
        return c;
    }
    if (!named || !code->named) code->named = _resolve_name_token(s, c);
    return code->named;
}

// An element of a number array read by one subscript within its first
// dimension, or a dictionary's number read by a plain number key; false,
// with nothing read, for anything the scan would treat otherwise or report.
_LM_INLINE static inline bool _read_numeric_element(lm_interpreter_t* s, const _number_code_t* code,
                                                    _number_t* element, bool named) {
    _object_t* resolved = _element_container(s, code, named);
    _object_t* held = _follow_var(resolved);
    if (held->type == _KIND_DICT) return _numeric_dict_entry(s, held->data.dict, code->subscript, code->negated, element);
    // Only a dictionary's key may be negated.
    if (held->type != _KIND_ARRAY || code->negated) return false;
    _array_t* arr = held->data.array;
    unsigned index = 0;
    if (!_is_number_kind(arr->type) || !_lone_index(s, arr, code->subscript, &index)) return false;
    element->type = arr->type;
    if (arr->type == _KIND_INTEGER) element->data.integer = ((int*)arr->raw)[index];
    else element->data.real = ((float*)arr->raw)[index];
    return true;
}

_LM_INLINE static inline bool _numeric_element(lm_interpreter_t* s, const _number_code_t* code, _number_t* element,
                                              bool named) {
    uint8_t gc_disabled = _nest_evaluation(s);
    bool read = _read_numeric_element(s, code, element, named);
    _unnest_evaluation(s, gc_disabled);
    return read;
}

// Whether the plan's variables name what they named when they were last
// resolved together. When not, the plan forgets they were until all of them
// are resolved again.
static bool _plan_names_hold(lm_interpreter_t* s, const _expr_plan_t* plan) {
    if (_name_cache_current(s, &plan->names)) return true;
    plan->names.generation = 0;
    return false;
}

static void _stamp_plan_names(lm_interpreter_t* s, const _expr_plan_t* plan, uint64_t resolved_at) {
    _name_cache_t* names = &plan->names;
    names->generation = resolved_at;
    names->owner = s;
    names->scope = s->running_context;
    names->routine = s->last_routine;
    plan->fused_token = nullptr;
    plan->fused_call_token = nullptr;
}

// Reads a numeric plan's operands, elements and negations into their codes'
// values, as the scan would read them; false when one holds anything but a
// number.
_LM_INLINE static inline bool _number_operands(lm_interpreter_t* s, const _expr_plan_t* plan, _number_t* values) {
    static_assert(sizeof(plan->literals) == sizeof(_number_t) * _BLOCK_LITERALS);
    memcpy(values, plan->literals, sizeof(plan->literals));
    bool named = plan->plain_names && _plan_names_hold(s, plan);
    uint64_t resolving_at = named ? 0 : _name_generation_now();
    const _number_code_t* code = plan->number_code + plan->block_literals;
    for (unsigned i = plan->block_literals; i < plan->number_operands; ++i, ++code) {
        switch (code->kind) {
        case _NUMBER_LITERAL: values[i] = code->literal; break;
        case _NUMBER_VARIABLE: {
            _object_t* token = code->token;
            if (_is_array_var_token(token)) return false;
            if (!named) code->named = _resolve_name_token(s, token);
            _object_t* value = _follow_var(code->named);
            if (!_is_number_kind(value->type)) return false;
            _take_number(value, &values[i]);
            break;
        }
        case _NUMBER_ELEMENT:
            if (!_numeric_element(s, code, &values[i], named)) return false;
            break;
        default: _negate_number(&values[code->left], &values[i]); break;
        }
    }
    if (!named && plan->plain_names) _stamp_plan_names(s, plan, resolving_at);
    return true;
}

// Operators over the values.

// What the scan would have pushed for a code's value, for an operator's
// handler to see: a read operand as the scan reads it, a made value as a
// cleared temporary, so that an error at it stands where the scan puts it.
static _object_t* _pushed_operand(lm_interpreter_t* s, const _number_code_t* code, const _number_t* value,
                                  _object_t* made) {
    if (code->kind == _NUMBER_LITERAL || code->kind == _NUMBER_VARIABLE) return _plain_operand_value(s, code->token);
    return _made_operand(value, made);
}

_LM_OUT_OF_LINE static int _number_step_by_handler(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                   const _number_code_t* code, _number_t* values, _number_t* out) {
    uint8_t gc_disabled = _nest_evaluation(s);
    _object_t left_made, right_made;
    _object_t* left = _pushed_operand(s, &plan->number_code[code->left], &values[code->left], &left_made);
    _object_t* right = _pushed_operand(s, &plan->number_code[code->right], &values[code->right], &right_made);
    int result = _number_by_handler(s, code->token, left, right, out);
    _unnest_evaluation(s, gc_disabled);
    return result;
}

// Two numbers that are not both integers, or an operator with no integer
// form, through the operators' shared arithmetic.
_LM_OUT_OF_LINE bool _mixed_operation(_number_op_e op, const _number_t* a, const _number_t* b, _number_t* out) {
    _object_t left, right, result;
    _show_number(a, &left);
    _show_number(b, &right);
    if (!_number_operation(op, &left, &right, &result)) return false;
    _take_number(&result, out);
    return true;
}

static float _real_of(const _number_t* number) {
    return number->type == _KIND_INTEGER ? _int_to_real(number->data.integer) : number->data.real;
}

// Out of line, so that the integers' way keeps its registers.
_LM_OUT_OF_LINE bool _operate_by_real_views(_number_op_e op, const _number_t* a, const _number_t* b, _number_t* out) {
    return _real_operation(op, _real_of(a), _real_of(b), out) || _mixed_operation(op, a, b, out);
}

// _operate_numbers with a comparison of numbers that are not both integers
// told inline, as the real views' way tells it, for a runner whose element
// is most often a number array's real.
_LM_INLINE static inline bool _operate_comparing_inline(_number_op_e op, const _number_t* a, const _number_t* b,
                                                        _number_t* out) {
    if (a->type == _KIND_INTEGER && b->type == _KIND_INTEGER) return _operate_numbers(op, a, b, out);
    unsigned compared = (unsigned)op - _NUMBER_OP_EQ;
    if (compared > _CMP_GE) return _operate_by_real_views(op, a, b, out);
    _set_int(out, _holds((_cmp_e)compared, _real_of(a), _real_of(b)));
    return true;
}

// Applies the plan's operators in order from the code on, each into its
// code's value; *made counts the codes whose values are made. An operator
// that fails leaves the cursor where the scan would.
_LM_INLINE static inline int _apply_numbers(lm_interpreter_t* s, const _expr_plan_t* plan, const _number_code_t* code,
                                            _number_t* values, unsigned* made, _ls_node_t** l) {
    const _number_code_t* end = plan->number_codes_end;
    _number_t* out = values + (code - plan->number_code);
    for (; code != end; ++code, ++out) {
        if (_operate_numbers((_number_op_e)code->op, &values[code->left], &values[code->right], out)) continue;
        int result = _number_step_by_handler(s, plan, code, values, out);
        if (result != LM_FUNC_OK) {
            *made = (unsigned)(out - values);
            *l = code->node;
            return result;
        }
    }
    *made = plan->number_count;
    *l = plan->end;
    return LM_FUNC_OK;
}

// The values made (elements, negations, results) that the scope's
// intermediate value may still show are taken out of it, as the scan's
// temporaries would be; most of the time the slot holds no number at all.
_LM_INLINE static inline void _clear_made_intermediates(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                        const _number_t* values, unsigned made) {
    _running_context_t* scope = s->running_context;
    if (!_slot_holds_number(scope)) return;
    for (unsigned i = made; i-- > 0;) {
        _number_code_e code_kind = (_number_code_e)plan->number_code[i].kind;
        if (code_kind == _NUMBER_LITERAL || code_kind == _NUMBER_VARIABLE) continue;
        _clear_shown_number(scope, &values[i]);
    }
}

// Unary minus releases the scope's intermediate value, as its handler does.
_LM_OUT_OF_LINE static void _release_before_negation(lm_interpreter_t* s) {
    uint8_t gc_disabled = _nest_evaluation(s);
    _assign_public_value(&s->running_context->intermediate_value, nullptr);
    _unnest_evaluation(s, gc_disabled);
}

// The plan's operators from the code on, once the values before it are
// read or made, and the value the last one makes delivered.
template <typename Out>
_LM_INLINE static inline int _finish_numbers(lm_interpreter_t* s, const _expr_plan_t* plan, const _number_code_t* from,
                                             _number_t* values, _ls_node_t** l, Out* val) {
    unsigned made = 0;
    int result = _apply_numbers(s, plan, from, values, &made, l);
    _clear_made_intermediates(s, plan, values, made);
    if (result == LM_FUNC_OK) _deliver_number(&values[plan->number_count - 1], val);
    return result;
}

// The runners, in their fallback order.
//
// _choose_numeric_runs picks the first for a plan's shape; each runner
// hands what it does not take to the next, more general one, in tail
// position and before it changed anything, so that the next starts afresh:
//
//   _run_variable_with_literal  n - 1, i MOD 10: one variable, one literal
//   _run_two_variables          total + k, i < n
//     -> _run_binary_integers   one operator over two integers
//     -> _run_binary_numbers    one operator over two numbers
//   _run_element_with_literal   a(i) = 0, v(k) * 2: one element, one literal
//   _run_variable_through_literals  (x + 7) MOD 1000003: one variable, the
//                               rest literals
//   -> _run_integers_remembered (s + i * 3) MOD 7 over remembered names
//     -> _run_integers_looked_up  the same, its names looked up
//   -> _run_numbers             any numeric form over any numbers
//   -> _DECLINED                an operand is no number: the general scan
//                               (_calc_in_full in lm_eval.cpp)
//
// The integer runners that meet an operator making no integer go on over
// numbers from there (_finish_integers_in_general) instead of starting
// again. Each is defined after the one it falls back to.

// A numeric plan over numbers, the commonest arithmetic and comparison of
// all: the values it makes stay on the native stack, released as the scan's
// temporaries would be. Kept out of line so that deep recursion does not
// carry its frame.
template <typename Out>
_LM_OUT_OF_LINE static int _run_numbers(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l, Out* val) {
    _number_t values[_NUMBER_CODES];
    if (!_number_operands(s, plan, values)) return _DECLINED;
    if (plan->negates) _release_before_negation(s);
    return _finish_numbers(s, plan, plan->first_number_apply, values, l, val);
}

// An element of a number array named by its own token, not negated
// (array_token, which the plan's tokens tell for good), read by a subscript
// whose token's memory answers with a variable, as a loop's counter's does:
// the read _numeric_element makes of it, with nothing nested, since nothing
// is looked up. False, with nothing read, for any other element, which
// _numeric_element reads; *read tells whether this reading settled it, and
// then whether the element was read: an index that is no integer within
// the first dimension is declined there too.
template <bool array_token>
_LM_INLINE static inline bool _remembered_element(lm_interpreter_t* s, const _number_code_t* code, _number_t* element,
                                                  bool* read) {
    _object_t* container = code->token;
    if (!array_token) return false;
    _array_t* arr = container->data.array;
    // The reading nests one evaluation deeper than the plan's own.
    if (!arr->raw || arr->dimension_count < 1 || !_is_number_kind(arr->type) || s->eval_depth + 1 >= _MAX_EVAL_DEPTH ||
        s->running_context->calc_depth != -1 || _native_stack_low(s))
        return false;
    _object_t* value = _remembered_plain_number(s, code->subscript);
    if (!value) return false;
    int index = value->data.integer;
    *read = value->type == _KIND_INTEGER && index >= 0 && index < arr->dimensions[0];
    if (!*read) return true;
    element->type = arr->type;
    if (arr->type == _KIND_INTEGER) element->data.integer = ((int*)arr->raw)[index];
    else element->data.real = ((float*)arr->raw)[index];
    return true;
}

// One operator over an element and a literal, the literal's code first as
// the plan puts literals: the element read as _run_numbers reads it, the
// operator worked over the two numbers. While the scope's slot shows a
// number, which the made values would have to be taken out of, and for
// anything else, _run_numbers starts afresh: reading changed nothing.
template <typename Out, bool array_token>
_LM_OUT_OF_LINE static int _run_element_with_literal(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                     Out* val) {
    const _number_code_t* code = plan->number_code;
    const _number_code_t* apply = &code[2];
    _number_t values[2], out;
    values[0] = code[0].literal;
    if (_slot_holds_number(s->running_context)) return _run_numbers(s, plan, l, val);
    bool read = false;
    if (!_remembered_element<array_token>(s, &code[1], &values[1], &read))
        read = _numeric_element(s, &code[1], &values[1], false);
    if (!read || !_operate_comparing_inline((_number_op_e)apply->op, &values[apply->left], &values[apply->right], &out))
        return _run_numbers(s, plan, l, val);
    *l = plan->end;
    _deliver_number(&out, val);
    return LM_FUNC_OK;
}

// A literal's or a variable's number; false for anything else.
_LM_INLINE static inline bool _plain_number(lm_interpreter_t* s, const _number_code_t* code, _number_t* number) {
    if (code->kind == _NUMBER_LITERAL) {
        *number = code->literal;
        return true;
    }
    if (_is_array_var_token(code->token)) return false;
    _object_t* value = _follow_var(_resolve_name_token(s, code->token));
    if (!_is_number_kind(value->type)) return false;
    _take_number(value, number);
    return true;
}

// One operator over two literals or variables worked out as the general run
// would without its loops. Anything but two numbers that the operator's
// form over numbers takes goes to _run_numbers, which starts afresh:
// nothing here changed anything yet.
template <typename Out>
_LM_OUT_OF_LINE static int _run_binary_numbers(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                               Out* val) {
    const _number_code_t* code = plan->number_code;
    const _number_code_t* apply = &code[2];
    _number_t values[2], out;
    if (!_plain_number(s, &code[0], &values[0]) || !_plain_number(s, &code[1], &values[1]) ||
        !_operate_numbers((_number_op_e)apply->op, &values[apply->left], &values[apply->right], &out))
        return _run_numbers(s, plan, l, val);
    *l = plan->end;
    _running_context_t* scope = s->running_context;
    if (_slot_holds_number(scope)) _clear_shown_number(scope, &out);
    _deliver_number(&out, val);
    return LM_FUNC_OK;
}

template <typename Number>
static bool _is_integer_number(const Number* number, int* integer) {
    if (number->type != _KIND_INTEGER) return false;
    *integer = number->data.integer;
    return true;
}

// A literal's or a variable's integer when the variable's name its memory
// still answers; false, with nothing looked up, for anything else.
_LM_INLINE static inline bool _remembered_variable_integer(lm_interpreter_t* s, _object_t* token, int* integer) {
    if (_is_array_var_token(token)) return false;
    _object_t* held = _remembered_value<true>(s, token);
    return held && _is_integer_number(held, integer);
}

_LM_INLINE static inline bool _remembered_integer(lm_interpreter_t* s, const _number_code_t* code, int* integer) {
    const _number_t* literal = &code->literal;
    if (code->kind == _NUMBER_LITERAL) return _is_integer_number(literal, integer);
    return _remembered_variable_integer(s, code->token, integer);
}

// Whether the plan's value goes into val as it is, with nothing to let go.
static bool _takes_number_as_it_is(const _number_t*) { return true; }
static bool _takes_number_as_it_is(const _object_t* val) { return _owns_nothing(val); }

// One operator over two literals or variables, the commonest numeric plan
// of all (n - 1, x < 2, i MOD 100), worked out here when both are integers
// that the operator's integer form takes, read through names their memory
// answers (none has dots or is ME), into a value with nothing to let go
// while the scope's slot shows no number. This way makes no call but in
// tail position, so that its frame saves few registers; anything else goes
// to _run_binary_numbers.
template <typename Out>
_LM_OUT_OF_LINE static int _run_binary_integers(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                Out* val) {
    const _number_code_t* code = plan->number_code;
    const _number_code_t* apply = &code[2];
    int first, second;
    _number_t out;
    if (!_remembered_integer(s, &code[0], &first) || !_remembered_integer(s, &code[1], &second) ||
        _slot_holds_number(s->running_context) || !_takes_number_as_it_is(val))
        return _run_binary_numbers(s, plan, l, val);
    bool in_order = apply->left == 0;
    if (!_integer_operation((_number_op_e)apply->op, in_order ? first : second, in_order ? second : first, &out))
        return _run_binary_numbers(s, plan, l, val);
    *l = plan->end;
    _deliver_number(&out, val);
    return LM_FUNC_OK;
}

// The integer a binary plan makes, delivered as _run_binary_integers delivers
// it.
template <typename Out>
_LM_INLINE static inline int _deliver_binary_integer(const _expr_plan_t* plan, _ls_node_t** l, Out* val, int made) {
    *l = plan->end;
    _number_t out;
    _set_int(&out, made);
    _deliver_number(&out, val);
    return LM_FUNC_OK;
}

// A binary plan of a variable and an integer literal that orders as its
// real (n - 1, n < 2, i MOD 10), under an operator the integers' own
// operations work (_operates_with_literal), both picked when the plan is
// made: the variable's integer, read as _run_binary_integers reads it, goes
// straight into the operation, with no real views and no operator to tell
// apart. Whatever this way does not take goes to _run_binary_integers,
// which starts afresh.
template <_number_op_e op, bool variable_left, typename Out>
_LM_OUT_OF_LINE static int _run_variable_with_literal(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                      Out* val) {
    int integer, made;
    if (!_remembered_variable_integer(s, plan->binary_operands[variable_left ? 0 : 1], &integer) ||
        _slot_holds_number(s->running_context) || !_takes_number_as_it_is(val))
        return _run_binary_integers(s, plan, l, val);
    int literal = plan->binary_literal;
    int left = variable_left ? integer : literal, right = variable_left ? literal : integer;
    if (!_operate_with_literal<op>(left, right, integer, &made)) return _run_binary_integers(s, plan, l, val);
    return _deliver_binary_integer(plan, l, val, made);
}

// A binary plan of two variables (total + k, i < n) under an operator that
// most often makes an integer of integers, read as _run_binary_integers reads
// them: two exact integers go through the integer form's own operation
// while it makes an exact integer, anything else to _run_binary_integers.
template <typename Out>
_LM_OUT_OF_LINE static int _run_two_variables(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l, Out* val) {
    int left, right, made;
    if (!_remembered_variable_integer(s, plan->binary_operands[0], &left) ||
        !_remembered_variable_integer(s, plan->binary_operands[1], &right) || _slot_holds_number(s->running_context) ||
        !_takes_number_as_it_is(val) || !_is_exact_integer(left) || !_is_exact_integer(right) ||
        !_exact_integer_result((_number_op_e)plan->number_code[2].op, left, right, &made))
        return _run_binary_integers(s, plan, l, val);
    return _deliver_binary_integer(plan, l, val, made);
}

// What a name token's variable holds, read as the general run reads it, or
// with remembered_only as _remembered_value reads it.
template <bool remembered_only>
_LM_INLINE static inline _object_t* _read_name(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token) {
    if (!remembered_only) return _follow_var(_resolve_name_token(s, token));
    return plan->undotted ? _remembered_value<true>(s, token) : _remembered_value<false>(s, token);
}

// The variables of a numeric plan in its integer form (its literals are
// all in the block), read as the general run reads them; false when one
// holds anything but an integer. *exact tells whether all of them are exact
// integers.
// With remembered_only, a name its memory no longer answers, or one of
// anything but a variable, gives false too, with nothing looked up.
template <bool remembered_only>
_LM_INLINE static inline bool _integer_operands(lm_interpreter_t* s, const _expr_plan_t* plan, int* values,
                                                bool* exact) {
    const _number_code_t* code = plan->number_code + plan->block_literals;
    for (int* value = values + plan->block_literals; code != plan->first_number_apply; ++code, ++value) {
        if (_is_array_var_token(code->token)) return false;
        _object_t* held =
            plan->plain_names ? _follow_var(code->named) : _read_name<remembered_only>(s, plan, code->token);
        if (remembered_only && !held) return false;
        if (held->type != _KIND_INTEGER) return false;
        *value = held->data.integer;
        *exact &= _is_exact_integer(*value);
    }
    return true;
}

// The operators from the code on, each over integers of any size, while
// they make integers; the first that makes anything else, or none.
static const _number_code_t* _apply_any_integers(const _expr_plan_t* plan, const _number_code_t* code, int* values) {
    int* out = values + (code - plan->number_code);
    for (; code != plan->number_codes_end; ++code, ++out)
        if (!_integer_result((_number_op_e)code->op, values[code->left], values[code->right], out)) return code;
    return nullptr;
}

// The operators over exact integers while they make exact integers; the
// first that makes anything else, or the end.
_LM_INLINE static inline const _number_code_t* _apply_exact_integers(const _expr_plan_t* plan, int* values) {
    const _number_code_t* code = plan->first_number_apply;
    int* out = values + plan->number_operands;
    for (; code != plan->number_codes_end; ++code, ++out)
        if (!_exact_integer_result((_number_op_e)code->op, values[code->left], values[code->right], out)) break;
    return code;
}

// The operators over exact integers while they make exact integers, then
// over integers of any size while they make integers; the first operator
// that makes anything else, or none.
_LM_INLINE static inline const _number_code_t* _apply_integers(const _expr_plan_t* plan, int* values, bool exact) {
    const _number_code_t* code = exact ? _apply_exact_integers(plan, values) : plan->first_number_apply;
    return code == plan->number_codes_end ? nullptr : _apply_any_integers(plan, code, values);
}

// From an operator that makes no integer on, the general run goes on over
// the values made so far.
template <typename Out>
_LM_OUT_OF_LINE static int _finish_integers_in_general(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                       const _number_code_t* from, const int* integers, _ls_node_t** l,
                                                       Out* val) {
    _number_t values[_NUMBER_CODES];
    for (unsigned i = 0; i < (unsigned)(from - plan->number_code); ++i) _set_int(&values[i], integers[i]);
    return _finish_numbers(s, plan, from, values, l, val);
}

template <typename Out>
_LM_OUT_OF_LINE static int _run_integers_looked_up(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                   Out* val);

// A numeric plan in its integer form over integers, the commonest of the
// longer ones (s = (s + i * 3) MOD 7), worked out without kinds to carry
// while its operators make integers. A made value the scope's slot may
// show sends it to _run_numbers; an operand that is no integer to the next
// runner, _run_integers_looked_up with remembered_only (as do names their
// memory no longer answers and a value to let go), else _run_numbers. Each
// starts afresh: nothing here changed anything yet.
template <bool remembered_only, typename Out>
_LM_INLINE static inline int _run_integers_by(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l, Out* val) {
    auto elsewhere = remembered_only ? _run_integers_looked_up<Out> : _run_numbers<Out>;
    if (_slot_holds_number(s->running_context)) return _run_numbers(s, plan, l, val);
    if (plan->plain_names && !(remembered_only ? _name_cache_current(s, &plan->names) : _plan_names_hold(s, plan)))
        return elsewhere(s, plan, l, val);
    if (remembered_only && !_takes_number_as_it_is(val)) return elsewhere(s, plan, l, val);
    int values[_NUMBER_CODES];
    memcpy(values, plan->integer_literals, sizeof(plan->integer_literals));
    bool exact = plan->exact_literals;
    if (!_integer_operands<remembered_only>(s, plan, values, &exact)) return elsewhere(s, plan, l, val);
    if (const _number_code_t* rest = _apply_integers(plan, values, exact))
        return _finish_integers_in_general(s, plan, rest, values, l, val);
    *l = plan->end;
    _number_t result;
    _set_int(&result, values[plan->number_count - 1]);
    _deliver_number(&result, val);
    return LM_FUNC_OK;
}

template <typename Out>
_LM_OUT_OF_LINE static int _run_integers_looked_up(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                   Out* val) {
    return _run_integers_by<false>(s, plan, l, val);
}

// The way of names their memory answers keeps the looking up out of its
// frame.
template <typename Out>
_LM_OUT_OF_LINE static int _run_integers_remembered(lm_interpreter_t* s, const _expr_plan_t* plan, _ls_node_t** l,
                                                    Out* val) {
    return _run_integers_by<true>(s, plan, l, val);
}

// An integer form over one variable, its last operand, and literals that all
// stand in the block, each exact ((x + 7) MOD 1000003, 3 * i + 1): the
// variable's integer, read as _run_binary_integers reads it, goes through
// the operators over exact integers while each makes one, as
// _run_integers_by would take them, without reading operands in a loop.
// Whatever this way does not take goes to _run_integers_remembered, which
// starts afresh.
template <typename Out>
_LM_OUT_OF_LINE static int _run_variable_through_literals(lm_interpreter_t* s, const _expr_plan_t* plan,
                                                          _ls_node_t** l, Out* val) {
    unsigned variable = plan->block_literals;
    int values[_NUMBER_CODES];
    memcpy(values, plan->integer_literals, sizeof(plan->integer_literals));
    if (!_remembered_variable_integer(s, plan->number_code[variable].token, &values[variable]) ||
        !_is_exact_integer(values[variable]) || _slot_holds_number(s->running_context) ||
        !_takes_number_as_it_is(val))
        return _run_integers_remembered(s, plan, l, val);
    if (_apply_exact_integers(plan, values) != plan->number_codes_end) return _run_integers_remembered(s, plan, l, val);
    *l = plan->end;
    _number_t result;
    _set_int(&result, values[plan->number_count - 1]);
    _deliver_number(&result, val);
    return LM_FUNC_OK;
}

// The fused assignment.

// The plan's names read as integers for a remembered assignment: each
// names a variable of its token's own, so that its value holding an
// integer tells all the general reading checks; false when one holds
// anything else.
_LM_INLINE static inline bool _fused_integer_operands(const _expr_plan_t* plan, int* values, bool* exact) {
    const _number_code_t* code = plan->number_code + plan->block_literals;
    for (int* value = values + plan->block_literals; code != plan->first_number_apply; ++code, ++value) {
        const _object_t* held = code->named->data.variable->data;
        if (!held || held->type != _KIND_INTEGER) return false;
        *value = held->data.integer;
        *exact &= _is_exact_integer(*value);
    }
    return true;
}

// Under the plan's stamp the target and every name stand for what they
// stood for when the assignment was remembered, so of the general path's
// checks only those of the moment are left: the depths (unless the caller
// found them fine for every run, depths_known), the scope's slot, the
// values' kinds and operators that make integers.
template <bool depths_known>
_LM_INLINE static inline bool _assign_fused(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan) {
    _running_context_t* scope = s->running_context;
    if (!_name_cache_current(s, &plan->names) || _slot_holds_number(scope)) return false;
    if (!depths_known && (scope->calc_depth != -1 || s->eval_depth >= _MAX_EVAL_DEPTH || _fused_stack_low(s)))
        return false;
    _object_t* target = plan->fused_target;
    _object_t* slot = target->data.variable->data;
    if (target->type != _KIND_VAR || !_owns_nothing(slot)) return false;
    int values[_NUMBER_CODES];
    memcpy(values, plan->integer_literals, sizeof(plan->integer_literals));
    bool exact = plan->exact_literals;
    if (!_fused_integer_operands(plan, values, &exact) || _apply_integers(plan, values, exact)) return false;
    _number_t result;
    _set_int(&result, values[plan->number_count - 1]);
    // Reading the operands changed nothing: the slot still owns nothing.
    _store_plain_number(&result, slot);
    *l = plan->end;
    return true;
}

bool _assign_fused_number(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan) {
    return _assign_fused<false>(s, l, plan);
}

bool _assign_fused_number_at_depths(lm_interpreter_t* s, _ls_node_t** l, const _expr_plan_t* plan) {
    return _assign_fused<true>(s, l, plan);
}

// The variable a plain name names when it is a variable of the name's own
// (the table's entry for the token's variable), else null.
static _object_t* _own_variable(lm_interpreter_t* s, _object_t* token) {
    _object_t* named = _resolve_name_token(s, token);
    return named->type == _KIND_VAR && named->data.variable == token->data.variable ? named : nullptr;
}

static bool _is_bool_variable(const _var_t* var) {
    return var == _OBJ_BOOL_TRUE->data.variable || var == _OBJ_BOOL_FALSE->data.variable;
}

// The plan's names are resolved afresh and stamped together, the target
// checked to be what its own name names under the same stamp; a name of
// another variable (a local standing for a global token) is left to the
// general path, which checks the token's own value too.
static bool _fusable_target(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token, _object_t* target,
                            uint64_t started_at) {
    uint64_t resolving_at = _name_generation_now();
    bool steady = plan->fuse_seen_at == started_at && resolving_at == started_at;
    plan->fuse_seen_at = resolving_at;
    _var_t* var = token->data.variable;
    if (!steady || !_is_plain_name(var) || _is_bool_variable(var)) return false;
    return _own_variable(s, token) == target;
}

void _fuse_assignment(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token, _object_t* target,
                      uint64_t started_at) {
    if (!_fusable_target(s, plan, token, target, started_at)) return;
    const _number_code_t* code = plan->number_code + plan->block_literals;
    for (; code != plan->first_number_apply; ++code) {
        _object_t* named = _own_variable(s, code->token);
        if (!named) return;
        code->named = named;
    }
    if (_name_generation_now() != started_at) return;
    _stamp_plan_names(s, plan, started_at);
    plan->fused_token = token;
    plan->fused_target = target;
    token->fused_hint = _FUSED_NUMBER;
}

// The same for a plan of one call by name: what the call names is a plain
// name's own variable, read afresh on every run for the routine it holds.
void _fuse_call_assignment(lm_interpreter_t* s, const _expr_plan_t* plan, _object_t* token, _object_t* target,
                           uint64_t started_at) {
    if (!_fusable_target(s, plan, token, target, started_at)) return;
    _object_t* called = plan->steps[0].token;
    if (!_is_plain_name(called->data.variable)) return;
    _object_t* callee = _own_variable(s, called);
    if (!callee || _name_generation_now() != started_at) return;
    _stamp_plan_names(s, plan, started_at);
    plan->fused_call_token = token;
    plan->fused_call_target = target;
    plan->fused_callee = callee;
    token->fused_hint = _FUSED_CALL;
}

// The choice of runners.

template <typename Out>
using _numeric_run_t = int (*)(lm_interpreter_t*, const _expr_plan_t*, _ls_node_t**, Out*);

// The shapes of binary plans whose integers the integers' own operations
// work with: a variable and an integer literal that orders as its real, on
// either side, or two variables.
typedef enum { _VARIABLE_LEFT, _VARIABLE_RIGHT, _TWO_VARIABLES, _OTHER_BINARY } _binary_shape_e;

template <_number_op_e op, typename Out>
static _numeric_run_t<Out> _literal_run(bool variable_left) {
    return variable_left ? _run_variable_with_literal<op, true, Out> : _run_variable_with_literal<op, false, Out>;
}

template <typename Out>
static _numeric_run_t<Out> _literal_run_for(_number_op_e op, bool variable_left) {
    switch (op) {
    case _NUMBER_OP_ADD: return _literal_run<_NUMBER_OP_ADD, Out>(variable_left);
    case _NUMBER_OP_SUB: return _literal_run<_NUMBER_OP_SUB, Out>(variable_left);
    case _NUMBER_OP_MOD: return _literal_run<_NUMBER_OP_MOD, Out>(variable_left);
    case _NUMBER_OP_EQ: return _literal_run<_NUMBER_OP_EQ, Out>(variable_left);
    case _NUMBER_OP_NE: return _literal_run<_NUMBER_OP_NE, Out>(variable_left);
    case _NUMBER_OP_LT: return _literal_run<_NUMBER_OP_LT, Out>(variable_left);
    case _NUMBER_OP_GT: return _literal_run<_NUMBER_OP_GT, Out>(variable_left);
    case _NUMBER_OP_LE: return _literal_run<_NUMBER_OP_LE, Out>(variable_left);
    case _NUMBER_OP_GE: return _literal_run<_NUMBER_OP_GE, Out>(variable_left);
    default: return _run_binary_integers<Out>;
    }
}

static bool _orders_as_literal(const _number_code_t* code) {
    const _number_t* literal = &code->literal;
    return code->kind == _NUMBER_LITERAL && literal->type == _KIND_INTEGER &&
           _orders_as_its_real(literal->data.integer);
}

// The shape of a binary plan's operands, the left one first.
static _binary_shape_e _binary_shape(const _number_code_t* left, const _number_code_t* right) {
    bool left_variable = left->kind == _NUMBER_VARIABLE, right_variable = right->kind == _NUMBER_VARIABLE;
    if (left_variable && right_variable) return _TWO_VARIABLES;
    if (left_variable && _orders_as_literal(right)) return _VARIABLE_LEFT;
    if (right_variable && _orders_as_literal(left)) return _VARIABLE_RIGHT;
    return _OTHER_BINARY;
}

// The integer form of exact literals, all in the block, and one variable
// after them, its name undotted.
static bool _is_variable_through_literals(const _expr_plan_t* plan) {
    unsigned variable = plan->block_literals;
    return plan->integer_form && plan->exact_literals && plan->undotted && variable + 1 == plan->number_operands &&
           plan->number_code[variable].kind == _NUMBER_VARIABLE;
}

template <typename Out>
static _numeric_run_t<Out> _numeric_run_for(const _expr_plan_t* plan, _binary_shape_e shape) {
    _number_op_e op = plan->binary ? (_number_op_e)plan->number_code[2].op : _NUMBER_OP_NONE;
    if (shape == _TWO_VARIABLES && _has_integer_result(op)) return _run_two_variables<Out>;
    bool with_literal = shape == _VARIABLE_LEFT || shape == _VARIABLE_RIGHT;
    if (with_literal && _operates_with_literal(op)) return _literal_run_for<Out>(op, shape == _VARIABLE_LEFT);
    if (plan->binary) return _run_binary_integers<Out>;
    if (_is_element_with_literal(plan)) {
        const _number_code_t* element = &plan->number_code[1];
        bool array_token = element->token->type == _KIND_ARRAY && !element->negated;
        return array_token ? _run_element_with_literal<Out, true> : _run_element_with_literal<Out, false>;
    }
    if (_is_variable_through_literals(plan)) return _run_variable_through_literals<Out>;
    return plan->integer_form ? _run_integers_remembered<Out> : _run_numbers<Out>;
}

void _choose_numeric_runs(_expr_plan_t* plan) {
    _binary_shape_e shape = _OTHER_BINARY;
    plan->binary_operands[0] = plan->binary_operands[1] = nullptr;
    plan->binary_literal = 0;
    if (plan->binary) {
        const _number_code_t* apply = &plan->number_code[2];
        const _number_code_t* operands[2] = {&plan->number_code[apply->left], &plan->number_code[apply->right]};
        shape = _binary_shape(operands[0], operands[1]);
        for (unsigned side = 0; side < 2; ++side) {
            if (operands[side]->kind == _NUMBER_VARIABLE) plan->binary_operands[side] = operands[side]->token;
            else plan->binary_literal = operands[side]->literal.data.integer;
        }
    }
    plan->run_into_number = _numeric_run_for<_number_t>(plan, shape);
    plan->run_into_object = _numeric_run_for<_object_t>(plan, shape);
}
