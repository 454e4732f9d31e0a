// Routines: DEF records a routine's parameters and where its body starts,
// calls bind arguments (from the text or from a host's array) into the
// routine's scope and run the body until RETURN or ENDDEF; a native
// routine's call goes to the host's function. Lambdas and methods are called
// through the same path, with their own way of entering scopes.
//
// Sections: parameter lists and the variadic tail; bound arguments and the general collection;
// call shapes; running the body; the invocation; calls in place; calls from
// the text; calls from natives and the host. Recursive activations'
// parameter frames and the binding and resetting of parameters are in
// lm_parameter_frame.h and lm_parameter_frame.cpp. The statements CALL, DEF, ENDDEF
// and "..." are in lm_routine_statements.cpp.
#include <cstring>

#include "lm_internal.h"
#include "lm_parameter_frame.h"
#include "lmp_call_watch.h"

// Marks the variadic tail of a parameter list; it is never looked up.
static char _var_args_name[] = "...";
static _var_t _VAR_ARGS = {_var_args_name, nullptr, 0, 0, 0, {}};

// Parameter lists and their variadic tail.

bool _is_var_args(void* param) { return param == &_VAR_ARGS; }

void _add_parameter(_routine_t* r, _var_t* param) {
    if (!r->parameters) r->parameters = _ls_create();
    _ls_pushback(r->parameters, param);
    ++r->named_parameters;
}

void _append_var_args(_routine_t* r) {
    if (!r->parameters) r->parameters = _ls_create();
    _ls_pushback(r->parameters, &_VAR_ARGS);
    r->variadic = 1;
}

static void _free_var_args(_ls_node_t* list) {
    if (!list) return;
    _ls_foreach(list, _destroy_object);
    _ls_destroy(list);
}

bool _shift_var_arg(_ls_node_t* list, lm_value_t* out) {
    memset(out, 0, sizeof(lm_value_t));
    _ls_node_t* first = list ? _ls_front(list) : nullptr;
    if (!first) return false;
    _object_t* obj = (_object_t*)_ls_remove(list, first);
    _internal_object_to_public_value(obj, out);
    if (out->type == LM_TYPE_STRING) {
        out->value.string = lm_strdup(_string_text(out->value.string));
        if (!obj->is_ref) lm_free(obj->data.string);
    }
    lm_free(obj);
    return true;
}

// Bound arguments and the general collection.

// Only the first count values are ever read, so neither the record nor its
// values need clearing up front. A list short enough for the record's own
// values needs no block.
static void _start_bound(_bound_args_t* bound) {
    bound->values = bound->inline_values;
    bound->count = 0;
    bound->extra = nullptr;
}

static void _reserve_values(_bound_args_t* bound, unsigned named) {
    if (named > _INLINE_ARGS) bound->values = (_object_t*)lm_malloc(sizeof(_object_t) * named);
}

static void _value_as_argument(lm_value_t* value, _object_t* arg) {
    arg->type = _KIND_NIL;
    _public_value_to_internal_object(value, arg);
    arg->is_ref = arg->type == _KIND_ROUTINE && arg->data.routine->type != _ROUTINE_LAMBDA;
}

static void _drop_bound(_bound_args_t* bound) {
    for (unsigned i = 0; i < bound->count; ++i) _drop_argument(&bound->values[i]);
    if (bound->values != bound->inline_values) lm_free(bound->values);
    _free_var_args(bound->extra);
    _start_bound(bound);
}

// An extra argument goes on the variadic list in the form it is bound in.
static void _push_extra(_bound_args_t* bound, _object_t* arg) {
    _object_t* obj = _create_object();
    _move_argument(arg, obj);
    _ls_pushback(bound->extra, obj);
}

static bool _at_var_args_token(_ls_node_t* ast) { return ast && _is_func(_node_object(ast), _core_args); }

// A number one token makes is bound as it stands, in the kind and first
// four bytes that are all a bound number holds.
_LM_INLINE static inline void _bind_number(_object_t* arg, _object_t* number) {
    arg->type = number->type;
    arg->is_ref = 0;
    memcpy(&arg->data, &number->data, 4);
}

// A number a numeric plan makes, by calc, is bound the same way, taken as a
// plain number rather than delivered into a cleared object first; the
// argument is left alone unless the plan delivers.
typedef int (*_number_calc_t)(lm_interpreter_t* s, _ls_node_t** l, _number_t* number);

template <_number_calc_t calc>
_LM_INLINE static inline int _calc_bound_number(lm_interpreter_t* s, _ls_node_t** at, _object_t* arg) {
    _number_t number;
    int result = calc(s, at, &number);
    if (result != LM_FUNC_OK) return result;
    arg->type = number.type;
    arg->is_ref = 0;
    memcpy(&arg->data, &number.data, 4);
    return LM_FUNC_OK;
}

// Such a token is an argument and no "...", so neither needs asking before
// it.
_LM_INLINE static inline bool _pop_lone_argument(lm_interpreter_t* s, _ls_node_t** ast, _object_t* arg) {
    _object_t* number = _pop_lone_number(s, ast);
    if (!number) return false;
    _bind_number(arg, number);
    if (*ast && _is_separator(_node_object(*ast), ',')) *ast = (*ast)->next;
    return true;
}

// An argument a numeric plan makes, such as n - 1, is evaluated straight
// into its bound value, with the cursor left where the pop would leave it;
// _DECLINED, with nothing done, for any other argument (a value
// waiting, an operand that is no number, a depth limit), which the pop
// evaluates as ever.
_LM_INLINE static inline int _pop_plan_number(lm_interpreter_t* s, _ls_node_t** ast, _object_t* arg) {
    _ls_node_t* at = *ast;
    if (s->pending_argument || !_has_numeric_plan(at) || _is_eol(_node_object(at))) return _DECLINED;
    int result = _calc_bound_number<_calc_number_value>(s, &at, arg);
    if (result == _DECLINED) return result;
    *ast = result == LM_FUNC_OK ? _after_popped_value(s, at) : at;
    return result;
}

// Any other argument: a number is bound as it was evaluated; anything else
// takes the public value's way, as a native routine would pop it.
_LM_INLINE static inline int _pop_argument(lm_interpreter_t* s, _ls_node_t** ast, _object_t* arg, bool* from_outer,
                                           bool* got) {
    *from_outer = _at_var_args_token(*ast);
    *got = true;
    // "..." hands on the caller's own extra arguments; without any it is an
    // empty list, so nothing is bound from it.
    if (*from_outer) {
        lm_value_t value;
        *got = _shift_var_arg(s->var_args, &value);
        if (*got) _value_as_argument(&value, arg);
        return LM_FUNC_OK;
    }
    _object_t* at = _node_object(*ast);
    // The argument is evaluated in place: a number is bound as it is, and
    // anything else is bound again from its public value.
    arg->type = _KIND_NIL;
    int result = _pop_plan_number(s, ast, arg);
    if (result == _DECLINED) result = _pop_object(s, (void**)ast, arg);
    if (result != LM_FUNC_OK) return result;
    if (*ast && _is_separator(_node_object(*ast), ',')) *ast = (*ast)->next;
    if (_is_number_kind(arg->type)) {
        arg->is_ref = 0;
        return LM_FUNC_OK;
    }
    lm_value_t value;
    memset(&value, 0, sizeof(value));
    result = _internal_object_to_public_value(arg, &value);
    if (result != LM_FUNC_OK) return result;
    _gc_hold_popped(s, &value);
    if (value.type == LM_TYPE_LIST_ITERATOR || value.type == LM_TYPE_DICT_ITERATOR) {
        _try_purge_it(&value, nullptr);
        return _handle_error_on_obj(s, LM_INVALID_ITERATOR, s->source_file, at, LM_FUNC_ERR);
    }
    _value_as_argument(&value, arg);
    if (arg->type == _KIND_STRING) arg->data.string = lm_strdup(_string_text(arg->data.string));
    return LM_FUNC_OK;
}

static bool _outer_used_up(lm_interpreter_t* s, bool from_outer) {
    return from_outer && (!s->var_args || _ls_empty(s->var_args));
}

// When the site's first argument is known to need its evaluation, neither
// reading it as one token nor asking whether it stands there can answer
// otherwise.
static int _collect_args(lm_interpreter_t* s, _ls_node_t** ast, _routine_t* r, _bound_args_t* bound,
                         bool evaluate_first) {
    unsigned named = r->named_parameters;
    _reserve_values(bound, named);
    int result = LM_FUNC_OK;
    bool stop = false;
    while (!stop && bound->count < named) {
        if (!evaluate_first || bound->count) {
            if (_pop_lone_argument(s, ast, &bound->values[bound->count])) {
                ++bound->count;
                continue;
            }
            if (!_has_arg(s, *ast)) break;
        }
        bool from_outer = false, got = false;
        result = _pop_argument(s, ast, &bound->values[bound->count], &from_outer, &got);
        if (result != LM_FUNC_OK) return result;
        if (!got) break;
        ++bound->count;
        stop = _outer_used_up(s, from_outer);
    }
    if (r->variadic && !stop) {
        bound->extra = _ls_create();
        while (!stop) {
            _object_t arg;
            if (_pop_lone_argument(s, ast, &arg)) {
                _push_extra(bound, &arg);
                continue;
            }
            if (!_has_arg(s, *ast)) break;
            bool from_outer = false, got = false;
            result = _pop_argument(s, ast, &arg, &from_outer, &got);
            if (result != LM_FUNC_OK) return result;
            if (!got) break;
            _push_extra(bound, &arg);
            stop = _outer_used_up(s, from_outer);
        }
    }
    if (_at_var_args_token(*ast)) *ast = (*ast)->next;
    return LM_FUNC_OK;
}

// A call site's shape, kept on its routine's token. Either the argument
// list is a run of single tokens that may each make a number on their own
// (a literal or a plain name), a comma between two, the close bracket right
// after the last: the shape is their count above _SHAPE_LONE (so a longer
// parameter list than a shape holds never matches one). Or the first
// argument is one only an evaluation reads, since it goes on past its first
// token; when it is the only one and a numeric plan makes it up to the
// close bracket (fib(n - 1)), the plan alone may bind it. The text never
// changes, so the first call bound from the site learns the shape for every
// later one.
enum { _SHAPE_UNKNOWN, _SHAPE_OTHER, _SHAPE_EVALUATED_FIRST, _SHAPE_PLANNED_ONE, _SHAPE_LONE };

static bool _is_close_bracket(_object_t* obj) { return _is_func(obj, _core_close_bracket); }

// Call shapes.

static bool _needs_evaluation(_ls_node_t* token) {
    _object_t* obj = _node_object(token);
    if (!obj || obj->type == _KIND_EOL || obj->type == _KIND_SEPARATOR) return false;
    if (_is_close_bracket(obj) || _is_func(obj, _core_args)) return false;
    return !_ends_after_operand(_node_object(token->next));
}

static uint8_t _read_lone_shape(_ls_node_t* token) {
    for (unsigned count = 1; token && count + _SHAPE_LONE <= UINT8_MAX; ++count) {
        _object_t* obj = _node_object(token);
        if (!obj->is_const && obj->type != _KIND_VAR) return _SHAPE_OTHER;
        _object_t* after = _node_object(token->next);
        if (_is_close_bracket(after)) return (uint8_t)(count + _SHAPE_LONE);
        if (!_is_separator(after, ',')) return _SHAPE_OTHER;
        token = token->next->next;
    }
    return _SHAPE_OTHER;
}

static uint8_t _read_call_shape(_ls_node_t* site) {
    _ls_node_t* open = site->next;
    if (!_is_func(_node_object(open), _core_open_bracket) || !open->next) return _SHAPE_OTHER;
    _ls_node_t* token = open->next;
    if (_is_close_bracket(_node_object(token))) return _SHAPE_LONE;
    if (_needs_evaluation(token)) {
        bool planned = _has_numeric_plan(token) && _is_close_bracket(_node_object(_plan_at(token)->end));
        return planned ? _SHAPE_PLANNED_ONE : _SHAPE_EVALUATED_FIRST;
    }
    return _read_lone_shape(token);
}

// In plain mode every site is one the general collection reads.
static void _learn_call_shape(lm_interpreter_t* s, _ls_node_t* site) {
    _object_t* obj = _node_object(site);
    if (obj->call_shape != _SHAPE_UNKNOWN) return;
    obj->call_shape = s->plain ? (uint8_t)_SHAPE_OTHER : _read_call_shape(site);
}

// The number that a numeric plan makes of a site's one argument, up to the
// close bracket; _DECLINED, with nothing done, for a plan that makes no
// number, which the general collection evaluates afresh. A failing plan
// leaves the cursor where the general collection's failure leaves it, with
// the same bracket closed there. A plan never asks whether it stands in
// brackets, so the bracket is opened only for that closing. The plan runs
// without the reading's limits, as lone arguments are read.
_LM_INLINE static inline int _calc_planned_argument(lm_interpreter_t* s, _ls_node_t* site, _number_t* number,
                                                    _ls_node_t** after) {
    _ls_node_t* at = site->next->next;
    int result = _calc_number_within_limits(s, &at, number);
    if (result == _DECLINED) return result;
    if (result != LM_FUNC_OK) {
        _ps_push(&s->arg_scopes, (void*)(intptr_t)1);
        _close_call_bracket(s, &at);
        *after = at;
        return result;
    }
    // The plan ends at the close bracket.
    *after = at->next;
    return LM_FUNC_OK;
}

_LM_INLINE static inline void _bind_planned_number(_bound_args_t* bound, const _number_t* number) {
    _reserve_values(bound, 1);
    _object_t* arg = &bound->values[0];
    arg->type = number->type;
    arg->is_ref = 0;
    memcpy(&arg->data, &number->data, 4);
    bound->count = 1;
}

// Such a site binds the plan's number to a routine of one parameter, as the
// general collection would; nothing is bound when the plan makes none.
_LM_INLINE static inline int _bind_planned_argument(lm_interpreter_t* s, _ls_node_t* site, _routine_t* r,
                                                    _bound_args_t* bound, _ls_node_t** after) {
    if (r->named_parameters != 1 || r->variadic || s->pending_argument) return _DECLINED;
    _number_t number;
    int result = _calc_planned_argument(s, site, &number, after);
    if (result != LM_FUNC_OK) return result;
    _bind_planned_number(bound, &number);
    return LM_FUNC_OK;
}

// A site whose shape fits the routine's parameter list binds every argument
// straight from its token, as the general collection would, when each one
// makes a number there and then; *after is then the node after the close
// bracket. Otherwise nothing is bound (a number holds nothing to release)
// and the general collection reads the site afresh. The tokens are read
// without the lone reading's limits: the call was let in just before, with
// the native stack above the call's floor, which stands above the reading's,
// and the evaluation's depths set afresh for the call.
_LM_INLINE static inline int _bind_lone_arguments(lm_interpreter_t* s, _ls_node_t* site, _routine_t* r,
                                                  _bound_args_t* bound, _ls_node_t** after) {
    unsigned shape = _node_object(site)->call_shape;
    unsigned count = r->named_parameters;
    if (shape != count + _SHAPE_LONE || r->variadic || s->pending_argument) return _DECLINED;
    _reserve_values(bound, count);
    // Without arguments the close bracket follows the open one.
    _ls_node_t* token = site->next->next;
    _ls_node_t* close = token;
    for (unsigned index = 0; index < count; ++index, token = close->next) {
        _object_t* number = _lone_number_within_limits<true>(s, _node_object(token));
        if (!number) {
            _drop_bound(bound);
            return _DECLINED;
        }
        _bind_number(&bound->values[index], number);
        close = token->next;
    }
    bound->count = count;
    *after = close->next;
    return LM_FUNC_OK;
}

// The site's shape binds its arguments, or says _DECLINED with
// nothing bound for the general collection to read the site afresh. Inline
// in each copy of the call, where the arguments stay in registers.
_LM_INLINE static inline int _bind_by_shape(lm_interpreter_t* s, _ls_node_t* site, _routine_t* r, _bound_args_t* bound,
                                            _ls_node_t** after) {
    if (_node_object(site)->call_shape == _SHAPE_PLANNED_ONE) return _bind_planned_argument(s, site, r, bound, after);
    return _bind_lone_arguments(s, site, r, bound, after);
}

// Running the body.

// A kept reference scope leaves the chain as it is, table and all.
_LM_INLINE static inline void _step_off_kept_scope(lm_interpreter_t* s, _running_context_t* scope) {
    if (s->running_context != scope) return;
    s->running_context = scope->prev;
    scope->prev = nullptr;
}

// An ENDDEF that returns to a line end (the routine was called as a
// statement) ends the body as running it as a statement would: the return
// point comes off, the temporaries go and the host steps at the line end.
// Any other return point, a pending suspension or a line to skip takes the
// statement's way.
_LM_INLINE static inline bool _ends_at_line_end(lm_interpreter_t* s, _ls_node_t* ast) {
    if (!_is_func(_node_object(ast), _core_enddef) || s->schedule_suspend || s->skip_line_marker) return false;
    _ls_node_t* point = (_ls_node_t*)_ps_top_above(&s->sub_stack, 0);
    return point && point != s->program && _is_eol(_node_object(point));
}

_LM_INLINE static inline void _end_at_line_end(lm_interpreter_t* s) {
    _ls_node_t* point = (_ls_node_t*)_ps_pop_above(&s->sub_stack, 0);
    _destroy_temporary_objects(s);
    _call_stepped_handler(s, point, LM_SUB_RETURN);
}

// A body whose statement failed or asked to suspend, before being the
// statement that did.
_LM_OUT_OF_LINE static int _body_stopped(lm_interpreter_t* s, int result, _ls_node_t* before) {
    if (result == LM_FUNC_SUSPEND) {
        // There is no call to come back into, so the run cannot resume at a
        // point inside the body.
        s->suspend_point = nullptr;
        _handle_error_at_node(s, LM_CANNOT_SUSPEND_HERE, before, LM_FUNC_SUSPEND);
        _report_error(s, LM_FUNC_SUSPEND);
        return LM_FUNC_SUSPEND;
    }
    if (result >= LM_EXTENDED_ABORT_BASE && s->last_error == LM_SUCCESS)
        _set_current_error(s, LM_EXTENDED_ABORT, s->source_file);
    return result;
}

// What a body's statement that did not simply go on (result) makes of the
// call: a RETURN ends it plainly.
_LM_INLINE static inline int _body_result(lm_interpreter_t* s, int result, _ls_node_t* before) {
    return result == LM_SUB_RETURN ? LM_FUNC_OK : _body_stopped(s, result, before);
}

// The end of a body's statement that starts with a keyword of the flow,
// run as far as at: a RETURN's step, or a line end that closes it, is
// stepped over here.
_LM_INLINE static inline int _end_body_flow_statement(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* at, int result) {
    if (_returned_plainly(s, at, result)) {
        // The body's cursor is not read after a RETURN.
        _step_after_body_return(s, l, at);
        return LM_SUB_RETURN;
    }
    if (!_closed_by_line_end(s, at, result)) return _end_ran_statement(s, l, at, result);
    return _step_past_line_end(s, l, at);
}

// A body's statement at the cursor that starts with a keyword of the flow
// (IF, RETURN, a loop), what a routine's statements nearly always start
// with: it runs from the call's own frame, as the statement step would
// dispatch it.
_LM_INLINE static inline int _run_body_flow_statement_by(lm_interpreter_t* s, _ls_node_t** l, lm_func_t keyword) {
    _ls_node_t* at;
    int result = _run_flow_statement(s, l, keyword, [&](_ls_node_t* ran_to, int ran) {
        at = ran_to;
        return ran;
    });
    return _end_body_flow_statement(s, l, at, result);
}

_LM_INLINE static inline int _run_body_flow_statement(lm_interpreter_t* s, _ls_node_t** l, _object_t* obj) {
    return _run_body_flow_statement_by(s, l, obj->data.func->pointer);
}

// The false branch of such an IF goes on at its line's end, which its THEN
// keeps how far it lies once a scan found no ELSE before it; anything else
// is the IF's own way.
_LM_INLINE static inline int _skip_in_place_branch(lm_interpreter_t* s, _ls_node_t** at) {
    unsigned rest = _node_object((*at)->prev)->line_rest;
    if (!rest) return _if_one_line_flow_first(s, at, false);
    _ls_node_t* end = *at;
    while (rest--) end = end->next;
    *at = end;
    return LM_FUNC_OK;
}

// An IF of a body that runs in place whose condition a plan judged before
// and whose one-line branch starts with a keyword of the flow (IF n < 2
// THEN RETURN n), the commonest statement of such a body: it runs here as
// _core_if would run it for the body's step, without the call of the IF
// and its look at what follows the THEN. A condition the plan does not
// settle, with nothing done, goes the IF's own way.
_LM_INLINE static inline int _run_in_place_if(lm_interpreter_t* s, _ls_node_t** l, _object_t* keyword) {
    lm_interpreter_t* root = s->root;
    unsigned popped = root->gc.popped_count;
    _ls_node_t* at = (*l)->next;
    bool truth = false;
    int result = _judge_by_plan(s, &at, &truth);
    if (result == _DECLINED) return _run_body_flow_statement(s, l, keyword);
    if (result == LM_FUNC_OK) {
        // The plan ends at the THEN.
        at = at->next;
        result = truth ? _if_one_line_flow_first(s, &at, true) : _skip_in_place_branch(s, &at);
    }
    if (root->gc.popped_count > popped) _gc_release_popped_above(s, popped);
    return _end_body_flow_statement(s, l, at, result);
}

_LM_INLINE static inline bool _is_in_place_if(const _object_t* obj) {
    return obj->data.func->pointer == _core_if && obj->if_shape == _IF_SHAPE_FLOW_FIRST;
}

// Any other statement of a body: a line end on its own, as the one after
// the routine's head always is, is stepped over here; any other statement
// or ending is the statement step's own, out of line.
_LM_INLINE static inline int _run_body_other_statement(lm_interpreter_t* s, _ls_node_t** l, _object_t* obj) {
    if (obj->type != _KIND_EOL || s->schedule_suspend) return _run_statement(s, l, false, obj->type == _KIND_EOL);
    return _step_past_line_end(s, l, *l);
}

// A lambda's body ends at its closing bracket, which returns when it is
// reached as a statement. A statement that carried the cursor past it (an
// IF or a loop whose line or closing keyword lies outside the body, as in
// LAMBDA (n) ( IF n THEN ) ) would run the program after the lambda inside
// the call, or end the program: the body is incomplete, and the call fails
// there. A lambda's tokens come from one text, whose positions grow along
// the program.
_LM_INLINE static inline bool _left_lambda_body(const _routine_t* r, _ls_node_t* ast) {
    return !ast || _node_object(ast)->source_pos > _node_object(r->end)->source_pos;
}

_LM_OUT_OF_LINE [[gnu::cold]] static int _lambda_body_left(lm_interpreter_t* s, _ls_node_t* statement) {
    return _handle_error_at_node(s, LM_INCOMPLETE_STRUCTURE, statement, LM_FUNC_ERR);
}

// Deep enough for real recursion, shallow enough that the native stack of
// the evaluator and statement handlers under it never runs out. A keyword
// of the flow is never the ENDDEF, so only other statements are asked
// whether they end the body. Whether the routine is a lambda is known at
// compile time, so a script routine's statements ask nothing about a
// lambda's end.
template <bool lambda, bool in_place = false>
_LM_INLINE static inline int _run_body(lm_interpreter_t* s, _routine_t* r, _ls_node_t* return_point) {
    _ls_node_t* ast = r->entry;
    _ls_node_t* before = return_point;
    // Nearly every body starts with the line end after the routine's head,
    // stepped over before the loop asks anything of a statement.
    if (ast && _is_token_line_end(ast) && !s->schedule_suspend) {
        before = ast;
        int result = _step_past_line_end(s, &ast, ast);
        if (result != LM_FUNC_OK) return _body_result(s, result, before);
    }
    while (ast) {
        before = ast;
        _object_t* obj = (_object_t*)ast->data;
        int result;
        if (_is_flow_keyword(obj)) {
            result = in_place && _is_in_place_if(obj) ? _run_in_place_if(s, &ast, obj)
                                                      : _run_body_flow_statement(s, &ast, obj);
        } else if (_ends_at_line_end(s, ast)) {
            _end_at_line_end(s);
            return LM_FUNC_OK;
        } else {
            result = _run_body_other_statement(s, &ast, obj);
        }
        if (result != LM_FUNC_OK) return _body_result(s, result, before);
        if (ast == before) return _handle_error_at_node(s, LM_INVALID_EXPRESSION, ast, LM_FUNC_ERR);
        if (lambda && _left_lambda_body(r, ast)) [[unlikely]]
            return _lambda_body_left(s, before);
    }
    return LM_FUNC_OK;
}

// A call's result goes to out, or to the caller's scope value when out is
// null, and its slot is left nil; a failed call's result is dropped.
_LM_INLINE static inline void _hand_over_result(lm_interpreter_t* s, int result, lm_value_t* out, lm_value_t* slot) {
    if (result != LM_FUNC_OK) {
        _assign_public_value_purge(slot, true);
        return;
    }
    lm_value_t* target = out ? out : &s->running_context->intermediate_value;
    if (!out && _is_nil_or_number((lm_data_e)(slot->type | target->type))) {
        memcpy(target, slot, _NUMBER_VALUE_BYTES);
        memset(slot, 0, _NUMBER_VALUE_BYTES);
        return;
    }
    if (out) memcpy(out, slot, sizeof(lm_value_t));
    else _place_public_value(target, slot);
    memset(slot, 0, sizeof(lm_value_t));
}

// The scopes a body left entered above scope come off. The chain nearly
// always ends at scope already, which is asked inline; the rest is out of
// line, where it keeps the call's registers free.
_LM_OUT_OF_LINE static void _pop_scopes_left_above(lm_interpreter_t* s, _running_context_t* scope) {
    while (s->running_context && s->running_context != scope) _pop_scope(s, false);
}

_LM_INLINE static inline void _pop_scopes_above(lm_interpreter_t* s, _running_context_t* scope) {
    if (s->running_context != scope) _pop_scopes_left_above(s, scope);
}

// The invocation.

// What every activation changes of the interpreter's state and gives back
// at its end: the routine running, the variadic tail, the call trace and
// the return point.
typedef struct _call_saves_t {
    _routine_t* routine;
    _ls_node_t* args;
} _call_saves_t;

_LM_INLINE static inline _call_saves_t _begin_activation(lm_interpreter_t* s, _routine_t* r, _ls_node_t* extra,
                                                         _ls_node_t* return_point) {
    _call_saves_t saved = {s->last_routine, s->var_args};
    if (saved.args) _gc_hold_var_args(s, saved.args);
    s->last_routine = r;
    s->var_args = extra;
    _ps_push(&s->call_trace, r->name);
    _ps_push(&s->sub_stack, return_point);
    return saved;
}

// An early end leaves the return point pending: it and whatever the body
// left above it come off at once, as popping them one by one would.
_LM_INLINE static inline void _drop_return_points(lm_interpreter_t* s, unsigned depth) {
    if (s->sub_stack.count >= depth) s->sub_stack.count = depth ? depth - 1 : 0;
    // Nothing in the body took a return point pushed before the call's own.
    _LM_CHECK(s->sub_stack.count + 1 == depth);
}

_LM_INLINE static inline void _end_activation(lm_interpreter_t* s, _call_saves_t saved) {
    _ps_pop_above(&s->call_trace, 0);
    _free_var_args(s->var_args);
    s->var_args = saved.args;
    if (saved.args) _gc_release_var_args(s, saved.args);
    s->last_routine = saved.routine;
}

// The call proper, once the arguments are bound: the routine's scopes are
// entered (a method's instance under its own scope, a lambda's captured
// scopes under its own), the body runs, lambdas made in it capture what they
// use, and every scope entered is left again. The result goes to out, or to
// the caller's scope value when out is null. Whether the routine is a
// lambda is known at compile time in each of the two copies, so a script
// routine's call asks nothing about a lambda's steps and keeps no flag for
// them in a register or a stack slot. The call and every
// step of it are inline where the call is made, so a call from the text
// keeps one native frame from its site to the body's statements; left to
// itself the compiler would make some steps calls again, each adding a frame.
template <bool lambda>
_LM_INLINE static inline int _invoke_as(lm_interpreter_t* s, _routine_t* r, _bound_args_t* bound,
                                        _ls_node_t* return_point, lm_value_t* out) {
    if (out) memset(out, 0, sizeof(lm_value_t));
    _class_t* saved_class = s->current_class;
    _call_saves_t saved = _begin_activation(s, r, bound->extra, return_point);
    unsigned depth = s->sub_stack.count;
    _running_context_t* instance_scope = nullptr;
    if (r->instance && r->instance != s->current_class) {
        s->current_class = r->instance;
        instance_scope = _push_scope_by_class(s, r->instance->scope);
    }
    unsigned links = 0;
    _param_frame_t* frame = nullptr;
    _running_context_t* scope = s->running_context;
    if constexpr (lambda) {
        // Nothing before looks at the lambda's holders, so the hold is taken
        // here, with the lambda's other steps on the way in.
        _gc_hold_running_lambda(s, r);
        if (r->outer_scope) {
            _linked_chain_t chain = _link_captured_chain(s, r, &links);
            scope = chain.scope;
            frame = chain.frame;
        } else {
            scope = _link_own_lambda_scope(s, r);
        }
    } else if (r->scope) {
        // A routine's scope is entered with its parameter table in place.
        if (_scope_entered(s, r->scope)) {
            scope = _enter_recursive_scope(s, r, &frame);
        } else {
            scope = r->scope;
            _enter_own_scope(s, scope);
        }
    }
    uint64_t entered = _name_generation_now();
    // Binding takes every argument: only a long list's block is left.
    _bind_parameters(frame, r, bound);
    if (bound->values != bound->inline_values) lm_free(bound->values);
    int result = _run_body<lambda>(s, r, return_point);
    _drop_return_points(s, depth);
    if (scope->referred_lambdas) _capture_for_lambdas(s, scope, r->instance);
    if (frame && _name_generation_now() != entered) _look_up_owners(frame);
    bool blank = _reset_parameters(s, frame, r);
    // The result stays in the scope's slot until it is handed over, unless
    // the scope record goes before then.
    lm_value_t* result_slot = &scope->intermediate_value;
    lm_value_t taken;
    if (scope->meta == _SCOPE_REF) {
        _pop_scopes_above(s, scope);
        if (frame && _keep_parameter_frame<lambda>(r, scope, frame, _name_generation_now() == entered, blank)) {
            _step_off_kept_scope(s, scope);
            _give_back_caller_memory(s, r, frame);
        } else {
            _take_public_value(&taken, result_slot);
            result_slot = &taken;
            _pop_scope(s, true);
        }
    } else {
        _pop_scopes_above(s, scope);
        // Leaving a scope that holds nothing but the parameters, all nil
        // again, would release nothing.
        _pop_scope(s, !_holds_only_parameters(r, scope));
    }
    if constexpr (lambda) _unlink_lambda_scope_chain(s, links);
    if (instance_scope) {
        _pop_scopes_above(s, instance_scope);
        _pop_scope(s, false);
    }
    s->current_class = saved_class;
    _hand_over_result(s, result, out, result_slot);
    _end_activation(s, saved);
    if constexpr (lambda) _gc_release_running_lambda(s, r);
    return result;
}

// Calls in place.

// What the caller's activation holds in the scope the call runs in: its
// parameters, each nil or a number, and the scope's value, nil or a number,
// which the call's result replaces.
typedef struct _caller_values_t {
    _number_t parameters[_IN_PLACE_PARAMETERS];
    unsigned char slot[_NUMBER_VALUE_BYTES];
} _caller_values_t;

_LM_INLINE static inline _number_t _plain_number_of(const _object_t* obj) {
    _number_t number;
    number.type = obj->type;
    memcpy(&number.data, &obj->data, sizeof(number.data));
    return number;
}

// The variables of the count parameters of a routine that runs in place,
// in the order of its list, which never changes once it is defined.
template <unsigned count>
_LM_INLINE static inline void _in_place_vars(const _routine_t* r, _var_t** vars) {
    _ls_node_t* p = r->parameters->next;
    for (unsigned index = 0; index < count; ++index, p = p->next) vars[index] = (_var_t*)p->data;
}

// Whether the caller's values are all nil or numbers, which are kept aside
// by copying and given back by storing.
template <unsigned count>
_LM_INLINE static inline bool _caller_holds_plain(const _routine_t* r, _var_t* const* vars) {
    if (!_is_nil_or_number(r->scope->intermediate_value.type)) return false;
    for (unsigned index = 0; index < count; ++index)
        if (!_owns_nothing(vars[index]->data)) return false;
    return true;
}

// Each parameter's caller value goes aside, and the parameter takes its
// argument, nil for one not given.
template <unsigned count>
_LM_INLINE static inline void _bind_in_place(_var_t* const* vars, _bound_args_t* bound, _caller_values_t* caller) {
    for (unsigned index = 0; index < count; ++index) {
        _object_t* held = vars[index]->data;
        caller->parameters[index] = _plain_number_of(held);
        _clear_plain_object(held);
        if (index < bound->count) _move_argument(&bound->values[index], held);
    }
    if (bound->values != bound->inline_values) lm_free(bound->values);
}

// Each parameter lets go of what the body left in it, as a call's own
// copies would, and holds the caller's value again.
template <unsigned count>
_LM_INLINE static inline void _unbind_in_place(lm_interpreter_t* s, _var_t* const* vars,
                                               const _caller_values_t* caller) {
    for (unsigned index = 0; index < count; ++index) {
        _reset_parameter(s, vars[index]);
        _store_plain_number(&caller->parameters[index], vars[index]->data);
    }
}

// A recursive call from the activation whose scope is on top, of a routine
// that runs in place (_learn_in_place) with count parameters: the call runs
// its body in that same scope, the caller's values kept aside meanwhile.
// Nothing in such a body makes a name in the scope or lets anything keep
// it, so every name means what it would from a scope of the call's own,
// and every name's memory holds across the call. The result replaces the
// caller's value in the scope's slot, as handing it over would; a failed
// call's is dropped and the caller's value stays.
// The arguments are bound by bind, which keeps the caller's values aside.
template <unsigned count, typename Bind>
_LM_INLINE static inline int _invoke_in_place(lm_interpreter_t* s, _routine_t* r, _var_t* const* vars,
                                              _ls_node_t* extra, _ls_node_t* return_point, Bind bind) {
    _running_context_t* scope = r->scope;
    lm_value_t* slot = &scope->intermediate_value;
    _caller_values_t caller;
    memcpy(caller.slot, slot, _NUMBER_VALUE_BYTES);
    memset(slot, 0, _NUMBER_VALUE_BYTES);
    _call_saves_t saved = _begin_activation(s, r, extra, return_point);
    unsigned depth = s->sub_stack.count;
    bind(&caller);
    int result = _run_body<false, true>(s, r, return_point);
    _drop_return_points(s, depth);
    _pop_scopes_above(s, scope);
    _unbind_in_place<count>(s, vars, &caller);
    if (result != LM_FUNC_OK) {
        _assign_public_value_purge(slot, true);
        memcpy(slot, caller.slot, _NUMBER_VALUE_BYTES);
    }
    _end_activation(s, saved);
    return result;
}

_LM_INLINE static inline int _invoke(lm_interpreter_t* s, _routine_t* r, _bound_args_t* bound, _ls_node_t* return_point,
                                     lm_value_t* out) {
    if (r->type == _ROUTINE_LAMBDA) return _invoke_as<true>(s, r, bound, return_point, out);
    return _invoke_as<false>(s, r, bound, return_point, out);
}

// Calls from the text.

// A call is refused before anything else without a routine, without the
// native function or the body it runs, and for a lambda that may not run
// now.
_LM_INLINE static inline bool _call_refused(lm_interpreter_t* s, _routine_t* r) {
    if (!r) return true;
    if (r->type == _ROUTINE_SCRIPT) return !r->entry;
    if (r->type == _ROUTINE_LAMBDA) return !r->entry || _lambda_call_refused(s, r);
    return r->type != _ROUTINE_NATIVE || !r->native;
}

// Every call, from the text, a native function or the host, may be refused
// before it starts: by the native stack, which a script must never exhaust,
// and by the wrapper's call handlers and depth limit, which hear the depth
// the call trace has now. So recursion through routines, lambdas and
// methods alike ends with an error.
// Inline where calls from the text come in, so that the native stack is
// measured in the frame that makes the call.
_LM_INLINE static inline int _enter_text_call(lm_interpreter_t* s, _ls_node_t* at, _routine_t* r) {
    if (_call_refused(s, r)) return _handle_error_at_node(s, LM_INVALID_ROUTINE, at, LM_FUNC_ERR);
    if (_call_stack_low(s)) return lmp_on_call_stack_overflow(s, (void**)&at);
    return lmp_hear_prev_call(s, (void**)&at, r, s->call_trace.count);
}

static int _enter_call(lm_interpreter_t* s, _ls_node_t* at, _routine_t* r) { return _enter_text_call(s, at, r); }

// The wrapper's answer after the call replaces the call's own when it is
// not 0; inline, as the hook's own answers are read in place.
_LM_INLINE static inline int _leave_call(lm_interpreter_t* s, _ls_node_t* at, _routine_t* r, int result) {
    int answer = lmp_hear_post_call(s, (void**)&at, r);
    return answer ? answer : result;
}

// The general collection, which leaves nothing bound when it fails.
static int _collect_from_text(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r, bool bracketed,
                              _bound_args_t* bound) {
    _ls_node_t* site = *l;
    int result = bracketed ? _open_call_bracket(s, l) : LM_FUNC_OK;
    if (result != LM_FUNC_OK) return result;
    unsigned shape = _node_object(site)->call_shape;
    bool evaluate_first = bracketed && (shape == _SHAPE_EVALUATED_FIRST || shape == _SHAPE_PLANNED_ONE);
    result = _collect_args(s, l, r, bound, evaluate_first);
    int closed = bracketed ? _close_call_bracket(s, l) : LM_FUNC_OK;
    if (result == LM_FUNC_OK) result = closed;
    if (result != LM_FUNC_OK) {
        _drop_bound(bound);
        return result;
    }
    if (bracketed) _learn_call_shape(s, site);
    return LM_FUNC_OK;
}

// A lambda whose arguments only an evaluation reads is held from before they
// are read to the end of its call: an argument may let go of the last
// variable that held it (g(other()) where other sets g = 0). Arguments its
// site's shape binds are numbers that nothing but reading made, which can
// let go of nothing.
_LM_OUT_OF_LINE static int _call_lambda_from_text(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r, bool bracketed,
                                                  _bound_args_t* bound) {
    _gc_hold_running_lambda(s, r);
    _ls_node_t* ast = *l;
    int result = _collect_from_text(s, &ast, r, bracketed, bound);
    if (result == LM_FUNC_OK) result = _invoke_as<true>(s, r, bound, ast ? ast : r->entry, nullptr);
    *l = ast;
    _gc_release_running_lambda(s, r);
    return result;
}

// Arguments come from the text at *l: after the routine's token between
// brackets, or, inline, as the rest of a built-in's argument list. On return
// *l is the node after them and the result is the current scope's value.
_LM_INLINE static inline int _call_from_text(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r, bool bracketed) {
    _ls_node_t* ast = *l;
    _bound_args_t bound;
    _start_bound(&bound);
    int result = bracketed ? _bind_by_shape(s, ast, r, &bound, &ast) : _DECLINED;
    if (result == _DECLINED) {
        if (r->type == _ROUTINE_LAMBDA) return _call_lambda_from_text(s, l, r, bracketed, &bound);
        result = _collect_from_text(s, &ast, r, bracketed, &bound);
    }
    if (result != LM_FUNC_OK) {
        *l = ast;
        return result;
    }
    // The arguments are read by now, which may have left the caller's
    // values anything.
    _ls_node_t* return_point = ast ? ast : r->entry;
    result = _invoke(s, r, &bound, return_point, nullptr);
    *l = ast;
    return result;
}

// A method's instance is held from the call's start to its end: the method
// may let go of the last variable that holds it (a = NIL inside a.bump()),
// and the method's own record, which the hooks after the call are given,
// belongs to the instance.
_LM_OUT_OF_LINE [[gnu::cold]] static void _hold_instance_of(_class_t* instance) { _ref(&instance->ref, instance); }

_LM_OUT_OF_LINE [[gnu::cold]] static void _release_instance_of(_class_t* instance) {
    _unref_keeping_candidate(&instance->ref, instance);
}

// Calls from natives and the host.

// The instance is read before the call: a lambda that let go of itself is
// gone once its call is over.
_LM_INLINE static inline _class_t* _hold_instance(const _routine_t* r) {
    _class_t* instance = r->instance;
    if (instance) [[unlikely]]
        _hold_instance_of(instance);
    return instance;
}

_LM_INLINE static inline void _release_instance(_class_t* instance) {
    if (instance) [[unlikely]]
        _release_instance_of(instance);
}

// The body's expressions nest afresh: the depth of routine calls bounds the
// native stack across calls.
_LM_INLINE static inline int _guarded_text_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r, bool bracketed) {
    _ls_node_t* at = *l;
    int entered = _enter_text_call(s, at, r);
    if (entered != LM_FUNC_OK) return entered;
    _running_context_t* caller = s->running_context;
    int calc_depth = caller->calc_depth;
    caller->calc_depth = -1;
    int eval_depth = s->eval_depth;
    s->eval_depth = 0;
    _class_t* instance = _hold_instance(r);
    int result =
        r->type == _ROUTINE_NATIVE ? _call_native_routine(s, l, nullptr, 0, r) : _call_from_text(s, l, r, bracketed);
    s->eval_depth = eval_depth;
    caller->calc_depth = calc_depth;
    result = _leave_call(s, at, r, result);
    _release_instance(instance);
    return result;
}

// A call that runs in place when its caller's values are plain, anything
// else the general way, out of line, so that the copy keeps its registers
// and its native frame for the call in place.
_LM_OUT_OF_LINE static int _invoke_script(lm_interpreter_t* s, _routine_t* r, _bound_args_t* bound,
                                          _ls_node_t* return_point) {
    return _invoke_as<false>(s, r, bound, return_point, nullptr);
}

// The one argument a plan made (made) binds straight from its number.
_LM_INLINE static inline int _call_in_place_with_number(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r,
                                                        _ls_node_t* ast, int made, const _number_t* number) {
    *l = ast;
    if (made != LM_FUNC_OK) return made;
    _ls_node_t* return_point = ast ? ast : r->entry;
    _var_t* var;
    _in_place_vars<1>(r, &var);
    if (_caller_holds_plain<1>(r, &var)) {
        return _invoke_in_place<1>(s, r, &var, nullptr, return_point, [&](_caller_values_t* caller) {
            _object_t* held = var->data;
            caller->parameters[0] = _plain_number_of(held);
            _clear_plain_object(held);
            _store_plain_number(number, held);
        });
    }
    _bound_args_t bound;
    _start_bound(&bound);
    _bind_planned_number(&bound, number);
    return _invoke_script(s, r, &bound, return_point);
}

// The arguments come from the text between the brackets after the
// routine's token, as for any call of a script routine; one that a plan
// makes for a routine of one parameter, the commonest, is bound as a
// number.
template <unsigned count>
_LM_INLINE static inline int _call_in_place_from_text(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    _ls_node_t* ast = *l;
    if constexpr (count == 1) {
        if (_node_object(ast)->call_shape == _SHAPE_PLANNED_ONE && !s->pending_argument) {
            _number_t number;
            int made = _calc_planned_argument(s, ast, &number, &ast);
            if (made != _DECLINED) return _call_in_place_with_number(s, l, r, ast, made, &number);
        }
    }
    _bound_args_t bound;
    _start_bound(&bound);
    int result = _bind_by_shape(s, ast, r, &bound, &ast);
    if (result == _DECLINED) result = _collect_from_text(s, &ast, r, true, &bound);
    if (result != LM_FUNC_OK) {
        *l = ast;
        return result;
    }
    // The arguments are read by now, which may have left the caller's
    // values anything.
    _ls_node_t* return_point = ast ? ast : r->entry;
    _var_t* vars[count ? count : 1];
    _in_place_vars<count>(r, vars);
    if (_caller_holds_plain<count>(r, vars)) {
        result = _invoke_in_place<count>(s, r, vars, bound.extra, return_point, [&](_caller_values_t* caller) {
            _bind_in_place<count>(vars, &bound, caller);
        });
    } else {
        result = _invoke_script(s, r, &bound, return_point);
    }
    *l = ast;
    return result;
}

// A call that may run in place has a copy of the call of its own for each
// count of parameters, so that every other call's copy keeps its registers
// and native frame as they were. Its routine is a script routine of no
// instance, as it was defined, so only the checks that may answer
// otherwise from call to call are made.
template <unsigned count>
_LM_OUT_OF_LINE static int _eval_in_place_copy(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    _ls_node_t* at = *l;
    if (!r->entry) return _handle_error_at_node(s, LM_INVALID_ROUTINE, at, LM_FUNC_ERR);
    if (_call_stack_low(s)) return lmp_on_call_stack_overflow(s, (void**)&at);
    int entered = lmp_hear_prev_call(s, (void**)&at, r, s->call_trace.count);
    if (entered != LM_FUNC_OK) return entered;
    _running_context_t* caller = s->running_context;
    int calc_depth = caller->calc_depth;
    caller->calc_depth = -1;
    int eval_depth = s->eval_depth;
    s->eval_depth = 0;
    int result = _call_in_place_from_text<count>(s, l, r);
    s->eval_depth = eval_depth;
    caller->calc_depth = calc_depth;
    return _leave_call(s, at, r, result);
}

// Either copy is reached in tail position from a function with no frame of
// its own, so a recursion's native stack per depth is one copy's frame.
_LM_OUT_OF_LINE int _eval_call_in_place(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    if (r->in_place != _IN_PLACE_YES || s->running_context != r->scope) return _eval_routine_call(s, l, r);
    switch (r->named_parameters) {
    case 0: return _eval_in_place_copy<0>(s, l, r);
    case 1: return _eval_in_place_copy<1>(s, l, r);
    case 2: return _eval_in_place_copy<2>(s, l, r);
    default: return _eval_in_place_copy<_IN_PLACE_PARAMETERS>(s, l, r);
    }
}

_LM_OUT_OF_LINE int _eval_routine_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    return _guarded_text_call(s, l, r, true);
}

// A lean call.

// Whether a call of lambda r at site may take the lean way: r captured
// nothing and stands in no class, its own scope is off every chain (so the
// call is not refused) and holds nothing but what a call leaves blank, it
// takes one parameter that holds nil or a number, and the site gives it one
// lone token; nothing is pending, no call handler listens and neither the
// depth limit nor the native stack refuses the call. So the hooks before the
// call, the instance's hold, the captured chain, the variadic tail and the
// general binding all have nothing to do. Asked before anything changes.
_LM_INLINE static inline bool _lean_lambda_call_fits(lm_interpreter_t* s, _ls_node_t* site, _routine_t* r) {
    _running_context_t* scope = r->scope;
    if (r->type != _ROUTINE_LAMBDA || r->outer_scope || r->instance || !r->entry) return false;
    if (scope->prev || scope->reached_unlinked || scope->meta == _SCOPE_REF || scope->referred_lambdas) return false;
    if (r->named_parameters != 1 || r->variadic || s->pending_argument || s->var_args) return false;
    if (_node_object(site)->call_shape != 1 + _SHAPE_LONE) return false;
    if (!_owns_nothing(((_var_t*)r->parameters->next->data)->data)) return false;
    const _wrapper_watch_t* watch = s->wrapper_watch;
    if (!watch || watch->sole_call_handler || watch->several_call_handlers) return false;
    unsigned threshold = watch->call_stack_threshold;
    if (threshold && (unsigned long long)s->call_trace.count + 1 > threshold) return false;
    return !_call_stack_low(s);
}

// A lambda's body that is a line end and a RETURN of an expression, as a
// lambda of one expression nearly always is, runs as the body's loop would
// run it: the RETURN is a keyword of the flow, which answers anything but
// going on, so the loop would end after it. In the lambda's own activation
// the RETURN goes _return_expression's way.
_LM_INLINE static inline bool _is_lean_body(lm_interpreter_t* s, _ls_node_t* entry) {
    if (!_is_token_line_end(entry) || s->schedule_suspend || !entry->next) return false;
    _object_t* keyword = _node_object(entry->next);
    return _is_func(keyword, _core_return) && keyword->return_shape == _RETURN_SHAPE_EXPRESSION;
}

_LM_INLINE static inline int _run_lean_body(lm_interpreter_t* s, _routine_t* r, _ls_node_t* return_point) {
    _ls_node_t* entry = r->entry;
    if (!_is_lean_body(s, entry)) return _run_body<true>(s, r, return_point);
    _ls_node_t* ast = entry;
    int result = _step_past_line_end(s, &ast, entry);
    if (result != LM_FUNC_OK) return _body_result(s, result, entry);
    _ls_node_t* before = ast;
    return _body_result(s, _run_body_flow_statement_by(s, &ast, _return_expression), before);
}

// A plain object's compact bytes cleared in halves: one clear of them all
// comes out in the lean call's frame as a string store, which costs a step
// per four bytes.
_LM_INLINE static inline void _clear_plain_halves(_object_t* obj) {
    constexpr size_t half = _COMPACT_OBJECT_BYTES / 2;
    memset(obj, 0, half);
    memset((char*)obj + half, 0, _COMPACT_OBJECT_BYTES - half);
}

// The lean call proper, its argument a number read at the site: the steps
// _guarded_text_call and _invoke_as<true> take for such a call, and only
// those, in the same order; the body runs as any lambda's does, so the host
// steps, the RETURN and whatever the body meets go as they would.
_LM_INLINE static inline int _invoke_lean_lambda(lm_interpreter_t* s, _routine_t* r, _object_t* argument,
                                                 _ls_node_t* return_point) {
    _running_context_t* scope = r->scope;
    _var_t* parameter = (_var_t*)r->parameters->next->data;
    _object_t* held = parameter->data;
    _gc_hold_running_lambda(s, r);
    _class_t* saved_class = s->current_class;
    _routine_t* saved_routine = s->last_routine;
    s->last_routine = r;
    _ps_push(&s->call_trace, r->name);
    _ps_push(&s->sub_stack, return_point);
    unsigned depth = s->sub_stack.count;
    _enter_own_scope(s, scope);
    _clear_plain_halves(held);
    _bind_number(held, argument);
    int result = _run_lean_body(s, r, return_point);
    _drop_return_points(s, depth);
    if (scope->referred_lambdas) _capture_for_lambdas(s, scope, nullptr);
    // The body may have left the parameter anything.
    if (_holds_plain(parameter)) _clear_plain_halves(parameter->data);
    else _reset_parameter(s, parameter);
    _pop_scopes_above(s, scope);
    _pop_scope(s, !_holds_only_parameters(r, scope));
    s->current_class = saved_class;
    _hand_over_result(s, result, nullptr, &scope->intermediate_value);
    _ps_pop_above(&s->call_trace, 0);
    _free_var_args(s->var_args);
    s->var_args = nullptr;
    s->last_routine = saved_routine;
    _gc_release_running_lambda(s, r);
    return result;
}

// A remembered call assignment's call of the routine its variable holds:
// a lambda that fits goes the lean way, anything else the general one.
_LM_OUT_OF_LINE int _eval_remembered_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    _ls_node_t* site = *l;
    if (!_lean_lambda_call_fits(s, site, r)) return _eval_routine_call(s, l, r);
    _running_context_t* caller = s->running_context;
    int calc_depth = caller->calc_depth;
    int eval_depth = s->eval_depth;
    caller->calc_depth = -1;
    s->eval_depth = 0;
    _ls_node_t* token = site->next->next;
    _object_t* argument = _lone_number_within_limits<true>(s, _node_object(token));
    if (!argument) {
        s->eval_depth = eval_depth;
        caller->calc_depth = calc_depth;
        return _eval_routine_call(s, l, r);
    }
    _ls_node_t* after = token->next->next;
    int result = _invoke_lean_lambda(s, r, argument, after ? after : r->entry);
    *l = after;
    s->eval_depth = eval_depth;
    caller->calc_depth = calc_depth;
    return _leave_call(s, site, r, result);
}

int _eval_routine_inline(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    return _guarded_text_call(s, l, r, false);
}

// A value handed to a routine holds its own copy of a text and one holder of
// a counted payload, as a popped argument does.
static void _hold_value(lm_value_t* dst, const lm_value_t* src) {
    memcpy(dst, src, sizeof(lm_value_t));
    _object_t shown;
    memset(&shown, 0, sizeof(shown));
    _public_value_to_internal_object(dst, &shown);
    switch (shown.type) {
    case _KIND_STRING: dst->value.string = lm_strdup(_string_text(src->value.string)); break;
    case _KIND_USERTYPE_REF: _ref(&shown.data.usertype_ref->ref, shown.data.usertype_ref); break;
    case _KIND_ARRAY: _ref(&shown.data.array->ref, shown.data.array); break;
    case _KIND_LIST: _ref(&shown.data.list->ref, shown.data.list); break;
    case _KIND_DICT: _ref(&shown.data.dict->ref, shown.data.dict); break;
    case _KIND_CLASS: _ref(&shown.data.instance->ref, shown.data.instance); break;
    case _KIND_ROUTINE:
        if (shown.data.routine->type == _ROUTINE_LAMBDA) _ref(&shown.data.routine->ref, shown.data.routine);
        break;
    default: break;
    }
}

static void _bind_values(_routine_t* r, const lm_value_t* args, unsigned argc, _bound_args_t* bound) {
    unsigned named = r->named_parameters;
    _reserve_values(bound, named);
    unsigned i = 0;
    for (; i < argc && i < named; ++i) {
        lm_value_t held;
        _hold_value(&held, &args[i]);
        _value_as_argument(&held, &bound->values[bound->count++]);
    }
    if (!r->variadic) return;
    bound->extra = _ls_create();
    for (; i < argc; ++i) {
        lm_value_t held;
        _hold_value(&held, &args[i]);
        _object_t arg;
        _value_as_argument(&held, &arg);
        _push_extra(bound, &arg);
    }
}

// The result goes to ret, or to the current scope's value when ret is null.
int _eval_routine_values(lm_interpreter_t* s, _routine_t* r, const lm_value_t* args, unsigned argc, lm_value_t* ret) {
    if (ret) memset(ret, 0, sizeof(lm_value_t));
    _ls_node_t* at = r ? r->entry : nullptr;
    int entered = _enter_call(s, at, r);
    if (entered != LM_FUNC_OK) return entered;
    int calc_depth = s->running_context->calc_depth;
    s->running_context->calc_depth = -1;
    int eval_depth = s->eval_depth;
    s->eval_depth = 0;
    _class_t* instance = _hold_instance(r);
    int result;
    if (r->type == _ROUTINE_NATIVE) {
        _ls_node_t* cursor = at;
        result = _call_native_routine(s, &cursor, (lm_value_t*)args, argc, r);
        if (ret) _swap_public_value(ret, &s->running_context->intermediate_value);
    } else {
        _bound_args_t bound;
        _start_bound(&bound);
        _bind_values(r, args, argc, &bound);
        // A host call made outside any statement has no node to come back
        // to; the program list itself stands for one, as ENDDEF needs a point.
        result = _invoke(s, r, &bound, r->entry ? r->entry : s->program, ret);
    }
    s->eval_depth = eval_depth;
    s->running_context->calc_depth = calc_depth;
    result = _leave_call(s, at, r, result);
    _release_instance(instance);
    return result;
}

// A host's argument array is only lent, and an iterator in it stays the
// host's: it is refused rather than bound.
int _eval_routine(lm_interpreter_t* s, _ls_node_t** l, lm_value_t* va, unsigned ca, _routine_t* r) {
    if (!va) return _eval_routine_call(s, l, r);
    for (unsigned i = 0; i < ca; ++i)
        if (va[i].type == LM_TYPE_LIST_ITERATOR || va[i].type == LM_TYPE_DICT_ITERATOR)
            return _handle_error_on_obj(s, LM_INVALID_ITERATOR, s->source_file, nullptr, LM_FUNC_ERR);
    return _eval_routine_values(s, r, va, ca, nullptr);
}

// A parameterless routine whose last statement is a call of itself starts
// its body again in place: no scope, no return point, no native stack.
static bool _is_tail_call(lm_interpreter_t* s, _ls_node_t* at, _routine_t* r) {
    if (s->last_routine != r || !r->entry || (r->parameters && !_ls_empty(r->parameters))) return false;
    _ls_node_t* open = at->next;
    if (!open || !_is_func(_node_object(open), _core_open_bracket)) return false;
    _ls_node_t* close = open->next;
    if (!close || !_is_func(_node_object(close), _core_close_bracket)) return false;
    _ls_node_t* end = close->next;
    if (!end || !(_is_eol(_node_object(end)) || _is_separator(_node_object(end), ':'))) return false;
    _ls_node_t* next = end->next;
    while (next && _is_eol(_node_object(next))) next = next->next;
    return next && _is_func(_node_object(next), _core_enddef);
}

// A call of the routine running, which may be a tail call; out of line, so
// that every other call statement goes straight on to the call.
_LM_OUT_OF_LINE static int _eval_call_of_running(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    if (r->type == _ROUTINE_SCRIPT && _is_tail_call(s, *l, r)) {
        _ls_node_t* at = *l;
        if (int refused = _enter_call(s, at, r)) return refused;
        *l = r->entry;
        return _leave_call(s, at, r, LM_FUNC_OK);
    }
    return _eval_routine_call(s, l, r);
}

// The call is the whole statement: only here may it be a tail call.
int _eval_routine_statement(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    if (r && s->last_routine == r) return _eval_call_of_running(s, l, r);
    return _eval_routine_call(s, l, r);
}
