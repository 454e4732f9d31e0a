// Loops: FOR over a range, FOR ... IN, WHILE and DO, their NEXT and EXIT,
// and the loop body they share with its watch, which learns how the body's
// first statement runs.
//
// Sections: the loop body and its watch; FOR over a range; FOR ... IN;
// NEXT, EXIT, WHILE and DO.
#include <cstring>

#include "lm_eval_numbers.h"
#include "lm_statements.h"

// The loop body and its watch.

// Skips the rest of a loop body after EXIT or a NEXT of an outer loop.
static int _leave_loop(lm_interpreter_t* s, _ls_node_t** ast, lm_func_t open_fn, lm_func_t close_fn, int result) {
    _ls_node_t* at = *ast ? *ast : _ls_back(s->program);
    int skipped = _skip_struct(s, &at, open_fn, nullptr, close_fn);
    if (skipped != LM_FUNC_OK) return skipped;
    at = at->next;
    if (at && _node_object(at)->type == _KIND_VAR) at = at->next;
    *ast = _to_statement_end(at);
    return result;
}

// What a loop's tokens fix for all its passes, worked out once: the line
// end that closes its head, when a statement (not the NEXT) follows it on
// the next line (head_end, null otherwise); the NEXT a pass has reached
// (next_at), and the line end on its own before it (tail_end), as after a
// block that ends the body. A pass that comes to one of these nodes takes
// the step the tokens decide without looking at them again; any other node
// is looked at. The statement after the head is watched for its first few
// passes (watch_passes); from then on it runs as any statement (run_first
// says how), or as a fused assignment when it came to be remembered as one:
// its line end is then fused_head_end instead, which a pass's start asks
// about after head_end, so that a loop of any other statement pays nothing
// for it. Its token and plan (fused_token, fused_plan) stay the same from
// pass to pass; whether the plan is still the token's is asked on each.
// Every pass runs it at the depth, in the scope and on the native frame the
// loop's head found, so the head tells once whether those are within the
// limits of a fused assignment (fused_at_depths); the margin the fused stack
// floor keeps is far wider than the frames between the head and the run. An
// array's element taking a lone number (a(i) = v) has its line end in
// element_head_end, asked about last, and is stored in the pass's own frame
// too, where the same answer stands for the limits its reading keeps.
enum { _FUSE_WATCH_PASSES = 4 };

struct _loop_body_t;
typedef int (*_first_runner_t)(lm_interpreter_t* s, _ls_node_t** ast, struct _loop_body_t* body);

typedef struct _loop_body_t {
    _ls_node_t* head_end;
    _ls_node_t* next_at;
    _ls_node_t* tail_end;
    _ls_node_t* fused_head_end;
    _ls_node_t* element_head_end;
    _object_t* fused_token;
    const _expr_plan_t* fused_plan;
    bool fused_at_depths;
    _first_runner_t run_first;
    unsigned watch_passes;
} _loop_body_t;

static int _run_first_as_statement(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    (void)body;
    return _run_statement(s, ast, false, false);
}

// Steps over a line end on its own, as the statement step would, to the
// token known to follow it: the line end runs nothing, yet counts as a step.
_LM_INLINE static inline int _step_over_known_line_end(lm_interpreter_t* s, _ls_node_t** ast) {
    *ast = (*ast)->next;
    _destroy_temporary_objects(s);
    return _step_at_token(s, *ast);
}

// A first statement's ending, as the statement step would end it; the line
// end before the NEXT, known from an earlier pass, is stepped over without
// a look at its token, and what follows it ends the pass (reached_next).
_LM_INLINE static inline int _end_first_statement(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* at,
                                                  const _loop_body_t* body, int result, bool* reached_next) {
    if (result != LM_FUNC_OK || at != body->tail_end || !at || s->schedule_suspend)
        return _end_ran_statement(s, ast, at, result);
    *ast = at;
    *reached_next = true;
    return _step_over_known_line_end(s, ast);
}

// A block IF ends on its ENDIF, which the statement step steps over as it
// steps over a line end: to the line end before the NEXT, when nothing else
// follows the block, which then ends the statement as any other.
_LM_INLINE static inline int _end_first_block(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* at,
                                              const _loop_body_t* body, int result, bool* reached_next) {
    if (result == LM_FUNC_OK && at && at->next == body->tail_end && !s->schedule_suspend &&
        _is_node_func(at, _core_endif)) {
        *ast = at;
        int stepped = _step_over_known_line_end(s, ast);
        if (stepped != LM_FUNC_OK || s->schedule_suspend) return stepped;
        at = *ast;
    }
    return _end_first_statement(s, ast, at, body, result, reached_next);
}

// Runs a first statement the way the statement step would dispatch it
// (dispatch), known from the watch without asking again what it starts
// with: the lexer gave its token its kind, and the token its neighbour, for
// good. Only a keyword of the flow (flow) may end on an ENDIF.
template <bool flow, typename Dispatch>
_LM_INLINE static inline int _run_first_known(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body,
                                              Dispatch dispatch) {
    _ls_node_t* at = *ast;
    int result = _run_releasing_popped(s, [&] { return dispatch(&at); });
    // The loop finds the NEXT at the node it comes to.
    bool reached_next;
    if (flow) return _end_first_block(s, ast, at, body, result, &reached_next);
    return _end_first_statement(s, ast, at, body, result, &reached_next);
}

// A plain variable's statement: an assignment no plan fused (of a call's
// result, of a text).
static int _run_first_assigned(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    _object_t* first = (_object_t*)(*ast)->data;
    return _run_first_known<false>(s, ast, body,
                                   [&](_ls_node_t** at) { return _plain_variable_statement(s, at, first); });
}

// An array's element taking a value.
static int _run_first_element(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    return _run_first_known<false>(s, ast, body, [&](_ls_node_t** at) { return _assign_array_element(s, at); });
}

// A keyword of the flow: IF, a loop of its own.
static int _run_first_flow(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    lm_func_t keyword = ((_object_t*)(*ast)->data)->data.func->pointer;
    return _run_first_known<true>(s, ast, body, [&](_ls_node_t** at) { return keyword(s, (void**)at); });
}

// An IF known to open a block, judged by its ready plan, goes on from its
// THEN as the IF would; a false condition whose branch the IF's scan found
// to end at the ENDIF is left there with nothing called. Any other IF runs
// as any, and so does one whose plan declined, which changed nothing.
// A block IF's condition judged (result), the cursor (ast) on its last node.
_LM_INLINE static inline int _go_on_from_condition(lm_interpreter_t* s, _ls_node_t** at, _ls_node_t* ast, int result,
                                                   bool truth) {
    if (result == LM_FUNC_OK) {
        ast = ast->next;
        _object_t* opening = _node_object(ast);
        _ls_node_t* end = !truth && _is_eol(opening) ? opening->data.branch_end : nullptr;
        if (end && _is_node_func(end, _core_endif)) ast = end;
        else result = _if_block(s, &ast, *at, truth);
    }
    *at = ast;
    return result;
}

_LM_INLINE static inline int _run_body_if(lm_interpreter_t* s, _ls_node_t** at) {
    if (_node_object(*at)->if_shape != _IF_SHAPE_BLOCK) return _core_if(s, (void**)at);
    _ls_node_t* ast = (*at)->next;
    bool truth = false;
    int result = _judge_by_plan(s, &ast, &truth);
    if (result == _DECLINED) return _core_if(s, (void**)at);
    return _go_on_from_condition(s, at, ast, result, truth);
}

// An IF, the commonest of them, called by name rather than through its
// token.
static int _run_first_if(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    return _run_first_known<true>(s, ast, body, [&](_ls_node_t** at) { return _run_body_if(s, at); });
}

// How the statement after the head runs once the watch is over: by its
// kind, as the statement step dispatches the commonest ones.
static _first_runner_t _known_first_runner(_ls_node_t* first_at) {
    _object_t* first = _node_object(first_at);
    if (first->type == _KIND_VAR) return _opens_bracket_after(first_at) ? _run_first_as_statement : _run_first_assigned;
    if (_is_func(first, _core_if)) return _run_first_if;
    if (_is_flow_keyword(first)) return _run_first_flow;
    if (first->type == _KIND_ARRAY) return _run_first_element;
    return _run_first_as_statement;
}

// A statement is remembered as fused after a couple of general runs that
// found the same names.
static int _run_first_watched(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    _object_t* first = _node_object(*ast);
    const _expr_plan_t* plan = first->fused_hint == _FUSED_NUMBER ? _assigned_plan_at(*ast) : nullptr;
    if (plan) {
        body->fused_token = first;
        body->fused_plan = plan;
        body->fused_head_end = body->head_end;
        body->head_end = nullptr;
    } else if (!--body->watch_passes) {
        // One not remembered by the end of the watch is taken as one that
        // will not be, and costs no more questions.
        body->run_first = _known_first_runner(*ast);
        if (_node_object(*ast)->type == _KIND_ARRAY && _is_lone_element_store(*ast)) {
            body->element_head_end = body->head_end;
            body->head_end = nullptr;
        }
    }
    return _run_statement(s, ast, false, false);
}

// Only a variable's token is ever marked as fused. A fused assignment pops
// nothing, so it runs in the loop's own frame, without the statement step's.
_LM_INLINE static inline int _run_first_fused(lm_interpreter_t* s, _ls_node_t** ast, const _loop_body_t* body,
                                              bool* reached_next) {
    _ls_node_t* at = *ast;
    const _expr_plan_t* plan = body->fused_plan;
    bool fused =
        plan->fused_token == body->fused_token &&
        (body->fused_at_depths ? _assign_fused_number_at_depths(s, &at, plan) : _assign_fused_number(s, &at, plan));
    if (!fused) return _run_statement(s, ast, false, false);
    return _end_first_statement(s, ast, at, body, LM_FUNC_OK, reached_next);
}

// An array's element taking a lone number pops nothing either; anything
// else goes the way of any element.
_LM_INLINE static inline int _run_first_lone_element(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body,
                                                     bool* reached_next) {
    _ls_node_t* at = *ast;
    bool stored = body->fused_at_depths ? _store_lone_element<true>(s, &at) : _store_lone_element(s, &at);
    if (!stored) return _run_first_element(s, ast, body);
    return _end_first_statement(s, ast, at, body, LM_FUNC_OK, reached_next);
}

// In plain mode no body is watched: every pass steps its statements as any
// others, and so does a body that starts with a lambda's closing bracket,
// which the pass asks about.
static _loop_body_t _find_loop_body(lm_interpreter_t* s, _ls_node_t* head_end) {
    _loop_body_t body = {
        nullptr,           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, _run_first_as_statement,
        _FUSE_WATCH_PASSES};
    if (s->plain || !head_end || !_is_eol(_node_object(head_end))) return body;
    _object_t* first = _node_object(head_end->next);
    if (!first || _is_eol(first) || _is_func(first, _core_next) || _is_func(first, _core_close_bracket)) return body;
    body.head_end = head_end;
    body.fused_at_depths = _lone_reading_allowed(s) && !_fused_stack_low(s);
    body.run_first = _run_first_watched;
    return body;
}

static void _keep_loop_next(_loop_body_t* body, _ls_node_t* next_at) {
    body->next_at = next_at;
    _ls_node_t* before = next_at->prev;
    if (before && _is_eol(_node_object(before))) body->tail_end = before;
}

// A pass starts at the line end that closes the loop's head, where the
// first statement runs the way the body decides; LM_FUNC_OK, with nothing
// done, for a pass that starts elsewhere or has a suspension to take, which
// the rest of the pass steps as any other node. A fused first statement or
// a lone element store closed by the line end before the NEXT has ended the
// pass (reached_next).
_LM_INLINE static inline int _start_pass(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body,
                                         bool* reached_next) {
    if (!*ast || s->schedule_suspend) return LM_FUNC_OK;
    if (*ast == body->head_end) {
        int result = _step_over_known_line_end(s, ast);
        return result == LM_FUNC_OK ? body->run_first(s, ast, body) : result;
    }
    if (*ast == body->fused_head_end) {
        int result = _step_over_known_line_end(s, ast);
        return result == LM_FUNC_OK ? _run_first_fused(s, ast, body, reached_next) : result;
    }
    if (*ast == body->element_head_end) {
        int result = _step_over_known_line_end(s, ast);
        return result == LM_FUNC_OK ? _run_first_lone_element(s, ast, body, reached_next) : result;
    }
    return LM_FUNC_OK;
}

// The FOR whose pass starts at pass_start: the nearest before it, since
// nothing between a FOR and its body is a FOR.
static _ls_node_t* _for_head(_ls_node_t* pass_start) {
    while (!_is_node_func(pass_start, _core_for)) pass_start = pass_start->prev;
    return pass_start;
}

// Runs a pass from its start to the NEXT that ends it. Past the pass's first
// statement, the head's line end is any node: coming to it again (a jump
// back) steps over it and runs the statement after it as the statement step
// would. A lambda's closing bracket met in the pass, which would return as a
// RETURN, fails the call instead: the loop is still open at the body's end.
template <typename Start>
_LM_INLINE static inline int _common_keep_looping(lm_interpreter_t* s, _ls_node_t** l, _var_t* var,
                                                  _loop_body_t* body, Start start) {
    _ls_node_t* ast = *l;
    unsigned depth = s->sub_stack.count;
    bool reached_next = false;
    int result = start(&ast, &reached_next);
    if (reached_next && result == LM_FUNC_OK) {
        *l = ast;
        return LM_FUNC_OK;
    }
    for (;;) {
        if (result == LM_FUNC_OK) {
            if (ast == body->next_at && ast) {
                *l = ast;
                return LM_FUNC_OK;
            }
            if (ast == body->tail_end && ast && !s->schedule_suspend) {
                result = _step_over_known_line_end(s, &ast);
                if (result == LM_FUNC_OK) {
                    *l = ast;
                    return LM_FUNC_OK;
                }
            } else {
                if (!ast) return _handle_error_on_obj(s, LM_NEXT_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
                if (_is_node_func(ast, _core_next)) {
                    _keep_loop_next(body, ast);
                    *l = ast;
                    return LM_FUNC_OK;
                }
                if (_is_node_func(ast, _core_close_bracket) && _in_lambda_body(s))
                    return _block_open_at_body_end(s, _for_head(*l));
                result = _run_statement_at(s, &ast, false, true);
                if (result == LM_FUNC_OK) continue;
            }
        }
        if (result == LM_LOOP_CONTINUE) {
            _var_t* named = s->running_context->next_loop_var;
            s->running_context->next_loop_var = nullptr;
            if (!named || named == var) {
                *l = ast;
                return LM_FUNC_OK;
            }
            s->running_context->next_loop_var = named;
            result = _leave_loop(s, &ast, _core_for, _core_next, LM_LOOP_CONTINUE);
            *l = ast;
            return result;
        }
        if (result == LM_LOOP_BREAK) {
            result = _leave_loop(s, &ast, _core_for, _core_next, LM_LOOP_BREAK);
            *l = ast;
            return result;
        }
        if (_returned_inside(s, result, depth)) {
            result = LM_FUNC_OK;
            continue;
        }
        if (result == LM_SUB_RETURN && ast) ast = ast->prev;
        *l = ast;
        return result;
    }
}

// FOR over a range.

static double _number_value(_object_t* obj) {
    obj = _follow_var(obj);
    return obj->type == _KIND_INTEGER ? (double)obj->data.integer : (double)obj->data.real;
}

// Mixed pairs compare exactly, so a loop up to the largest integer ends.
static int _compare_numbers(_object_t* a, _object_t* b) {
    double x = _number_value(a), y = _number_value(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

static int _skip_for_body(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* from) {
    _ls_node_t* at = from ? from->prev : _ls_back(s->program);
    int skipped = _skip_struct(s, &at, _core_for, nullptr, _core_next);
    if (skipped != LM_FUNC_OK) return skipped;
    at = at->next;
    if (at && _node_object(at)->type == _KIND_VAR) at = at->next;
    *ast = _to_statement_end(at);
    return LM_FUNC_OK;
}

// var = var + step under the number model: an integer sum that overflows
// becomes the real sum; a whole real sum becomes an integer again. A loop
// without STEP (by_one) adds the integer one, which an integer short of the
// largest takes as it is.
_LM_INLINE static inline void _step_loop_var(_object_t* value, _object_t* step, bool by_one) {
    if (by_one && value && value->type == _KIND_INTEGER && value->data.integer < INT32_MAX) {
        ++value->data.integer;
        return;
    }
    _object_t* inc = _follow_var(step);
    if (!value || !inc) return;
    // Two integers, the commonest pair, are told first.
    if (value->type == _KIND_INTEGER && inc->type == _KIND_INTEGER) {
        int64_t sum = (int64_t)value->data.integer + inc->data.integer;
        if (sum >= INT32_MIN && sum <= INT32_MAX) {
            value->data.integer = (int)sum;
        } else {
            value->type = _KIND_REAL;
            value->data.real = (float)sum;
        }
        return;
    }
    // A body that gave the variable another kind of value ends the loop at
    // its next test; stepping would overwrite what the variable owns.
    if (!_is_number_kind(value->type) || !_is_number_kind(inc->type)) return;
    float sum = (float)_number_value(value) + (float)_number_value(inc);
    int whole = _real_to_int(sum);
    if (sum == sum && (float)whole == sum) {
        value->type = _KIND_INTEGER;
        value->data.integer = whole;
    } else {
        value->type = _KIND_REAL;
        value->data.real = sum;
    }
}

typedef struct _for_bounds_t {
    _object_t* end;
    _object_t* step;
} _for_bounds_t;

// A number read where it stands goes into an object that keeps nothing
// but a number then.
static void _hold_number(_object_t* bound, _object_t* value) {
    if (bound->type != _KIND_INTEGER && bound->type != _KIND_REAL) _dispose_object(bound);
    bound->type = value->type;
    if (value->type == _KIND_INTEGER) bound->data.integer = value->data.integer;
    else bound->data.real = value->data.real;
}

// A bound one variable or number makes is read as it stands.
static int _eval_for_bound(lm_interpreter_t* s, _ls_node_t** ast, _object_t** out) {
    _object_t* value = _lone_number_at(s, *ast);
    if (!value) return _calc_expression(s, ast, out);
    _hold_number(*out, value);
    *ast = (*ast)->next;
    return LM_FUNC_OK;
}

// The step a loop without STEP takes; a number left from the last pass
// owns nothing and is overwritten.
static void _step_by_one(_object_t* step) {
    if (step->type != _KIND_INTEGER) _dispose_object(step);
    step->type = _KIND_INTEGER;
    step->data.integer = 1;
}

static int _eval_for_bounds(lm_interpreter_t* s, _ls_node_t** ast, _for_bounds_t* bounds) {
    // The bounds are read again on every pass, so that a body that changes
    // them moves the loop's end.
    int result = _eval_for_bound(s, ast, &bounds->end);
    if (result != LM_FUNC_OK) return result;
    if (_is_node_func(*ast, _core_step)) {
        *ast = (*ast)->next;
        if (!*ast) return _handle_error_on_obj(s, LM_SYNTAX_ERROR, s->source_file, nullptr, LM_FUNC_ERR);
        return _eval_for_bound(s, ast, &bounds->step);
    }
    _step_by_one(bounds->step);
    return LM_FUNC_OK;
}

// Whether value has gone past end, the number the end bound came to. A
// loop without STEP (by_one) steps by the integer one on every pass, so an
// integer variable and end are told without a look at the step.
_LM_INLINE static inline bool _for_finished(_object_t* value, _object_t* end, _object_t* step_bound, bool by_one) {
    if (by_one && value->type == _KIND_INTEGER && end->type == _KIND_INTEGER)
        return value->data.integer > end->data.integer;
    _object_t* step = _follow_var(step_bound);
    if (value->type == _KIND_INTEGER && end->type == _KIND_INTEGER && step->type == _KIND_INTEGER) {
        if (step->data.integer > 0) return value->data.integer > end->data.integer;
        if (step->data.integer < 0) return value->data.integer < end->data.integer;
        return false;
    }
    if (!_is_number(value) || !_is_number(end) || !_is_number(step)) return true;
    double direction = _number_value(step);
    if (direction > 0) return _compare_numbers(value, end) > 0;
    if (direction < 0) return _compare_numbers(value, end) < 0;
    return false;
}

// Where a loop's head has bounds of one token each, which a pass reads
// where they stand: the node after a lone end (null when the end is longer),
// and for "STEP step" the step's token and the node after it (null when the
// step is longer). The tokens stay as they are from pass to pass, so this is
// worked out once, and so is how each token is read (end, step; no token
// when the bounds cannot be read in place); the values are read on every
// pass all the same. So are the depth checks a read in place makes: every
// pass reads its bounds at the depth, in the scope and on the native frame
// the loop's head found.
typedef struct _lone_bound_t {
    _object_t* token;
    // Read through its name: a variable, where the depth checks allow it.
    bool named;
    // What a plain name named on an earlier pass, and the stamp, scope and
    // routine it was found under: while these hold, looking the name up
    // again finds the same (found null: nothing remembered yet). A
    // variable's object names the same variable for good (found_var), which
    // may be the token's own (own_var).
    _object_t* found;
    _var_t* found_var;
    bool own_var;
    uint64_t stamp;
    _running_context_t* scope;
    _routine_t* routine;
} _lone_bound_t;

typedef struct _lone_bounds_t {
    _ls_node_t* after_end;
    _ls_node_t* step_at;
    _ls_node_t* after_step;
    _lone_bound_t end;
    _lone_bound_t step;
} _lone_bounds_t;

static _lone_bound_t _lone_bound(_ls_node_t* at, bool allowed) {
    _object_t* token = _node_object(at);
    return {token, allowed && token->type == _KIND_VAR, nullptr, nullptr, false, 0, nullptr, nullptr};
}

_LM_INLINE static inline _lone_bounds_t _find_lone_bounds(lm_interpreter_t* s, _ls_node_t* to_node) {
    _lone_bounds_t lone = {nullptr, nullptr, nullptr, {}, {}};
    _ls_node_t* after = to_node->next;
    if (!_ends_after_operand(_node_object(after))) return lone;
    lone.after_end = after;
    bool allowed = _lone_reading_allowed(s);
    if (!_is_node_func(after, _core_step)) {
        lone.end = _lone_bound(to_node, allowed);
        return lone;
    }
    lone.step_at = after->next;
    if (!lone.step_at || !_ends_after_operand(_node_object(lone.step_at->next))) return lone;
    lone.after_step = lone.step_at->next;
    lone.end = _lone_bound(to_node, allowed);
    lone.step = _lone_bound(lone.step_at, allowed);
    return lone;
}

// Whether the stamp, scope and routine a bound's name was found under are
// those of now.
_LM_INLINE static inline bool _lone_bound_current(lm_interpreter_t* s, const _lone_bound_t* bound) {
    return bound->stamp == _name_generation_now() && bound->scope == s->running_context &&
           bound->routine == s->last_routine;
}

// Whether what a bound's name named on the last pass is what it names now.
_LM_INLINE static inline bool _lone_bound_found(lm_interpreter_t* s, const _lone_bound_t* bound) {
    return bound->found && _lone_bound_current(s, bound);
}

// What a bound's name names now, looked up, and remembered when a plain
// name's memory holds.
static _object_t* _look_up_lone_bound(lm_interpreter_t* s, _lone_bound_t* bound) {
    _object_t* named = _resolve_name_token(s, bound->token);
    const _var_t* var = bound->token->data.variable;
    if (_is_plain_name(var) && !var->cache.via && _name_cache_current(s, &var->cache)) {
        _var_t* named_var = named->type == _KIND_VAR ? named->data.variable : nullptr;
        bool own = named_var == var;
        *bound = {bound->token,       true,           named, named_var, own, var->cache.generation,
                  s->running_context, s->last_routine};
    }
    return named;
}

// What a bound's name comes to now: while the stamp, scope and routine are
// those of the last pass, what the variable it named then holds.
_LM_INLINE static inline _object_t* _lone_bound_value(lm_interpreter_t* s, _lone_bound_t* bound) {
    if (!_lone_bound_found(s, bound)) return _follow_var(_look_up_lone_bound(s, bound));
    if (!bound->found_var || !bound->found_var->data) return _follow_var(bound->found);
    // What a variable holds is nearly always its value itself, a number,
    // which needs no following.
    _object_t* held = bound->found_var->data;
    return held->type == _KIND_VAR ? _follow_var(held) : held;
}

// The number a lone bound's token comes to, or null when the evaluator has
// to work it out: any token but a variable is a number where it stands once
// the evaluator has marked it constant. The token's own variable holding a
// number, as a loop's end nearly always is, tells that the token names no
// array, with nothing more to look at.
_LM_INLINE static inline _object_t* _lone_bound_number(lm_interpreter_t* s, _lone_bound_t* bound) {
    if (!bound->named) return bound->token->is_const ? bound->token : nullptr;
    if (bound->own_var && _lone_bound_found(s, bound)) {
        _object_t* held = bound->found_var->data;
        if (held && _is_number_kind(held->type)) return held;
    }
    if (_is_array_var_token(bound->token)) return nullptr;
    _object_t* value = _lone_bound_value(s, bound);
    return _is_number_kind(value->type) ? value : nullptr;
}

// Reads the bounds with lone tokens where they stand: the end's number into
// *end, the step's into the step bound (a loop without STEP keeps its one).
static bool _read_lone_bounds(lm_interpreter_t* s, _ls_node_t** ast, _lone_bounds_t* lone, _for_bounds_t* bounds,
                              _object_t** end) {
    if (!lone->end.token) return false;
    _object_t* value = _lone_bound_number(s, &lone->end);
    if (!value) return false;
    if (lone->step.token) {
        _object_t* step = _lone_bound_number(s, &lone->step);
        if (!step) return false;
        _hold_number(bounds->step, step);
        *ast = lone->after_step;
    } else {
        *ast = lone->after_end;
    }
    *end = value;
    return true;
}

// Reads the bounds for a pass, leaving in *end the number the end bound
// came to.
static int _read_for_bounds(lm_interpreter_t* s, _ls_node_t** ast, _lone_bounds_t* lone, _for_bounds_t* bounds,
                            _object_t** end) {
    if (_read_lone_bounds(s, ast, lone, bounds, end)) return LM_FUNC_OK;
    int result = _eval_for_bounds(s, ast, bounds);
    *end = _follow_var(bounds->end);
    return result;
}

// The integer object a lone bound's token stands for with nothing looked
// up: a constant integer, or the integer its own variable holds under the
// names the bound remembers; null for anything else, which the general
// reading reads.
_LM_INLINE static inline _object_t* _lone_bound_integer(lm_interpreter_t* s, const _lone_bound_t* bound) {
    _object_t* held = nullptr;
    if (!bound->named) held = bound->token->is_const ? bound->token : nullptr;
    // Only a name found once names its own variable.
    else if (bound->own_var && _lone_bound_current(s, bound)) held = bound->found_var->data;
    return held && held->type == _KIND_INTEGER ? held : nullptr;
}

// Whether a pass whose variable (value) and lone bounds are all integers,
// the commonest loop of all, has gone past its end, told with no other kind
// of number in view; false, with nothing read, for any other pass, which the
// general reading and test tell. The cursor and the step bound are left as
// the general reading leaves them.
_LM_INLINE static inline bool _told_by_integers(lm_interpreter_t* s, _ls_node_t** ast, const _lone_bounds_t* lone,
                                                _for_bounds_t* bounds, const _object_t* value, bool by_one,
                                                bool* finished) {
    if (value->type != _KIND_INTEGER || !lone->end.token) return false;
    _object_t* end = _lone_bound_integer(s, &lone->end);
    if (!end) return false;
    int step = 1;
    if (!by_one) {
        _object_t* step_bound = lone->step.token ? _lone_bound_integer(s, &lone->step) : nullptr;
        if (!step_bound) return false;
        _hold_number(bounds->step, step_bound);
        step = step_bound->data.integer;
    }
    *ast = by_one ? lone->after_end : lone->after_step;
    int at = value->data.integer;
    *finished = step > 0 ? at > end->data.integer : step < 0 && at < end->data.integer;
    return true;
}

// The names a loop's lone bounds are read under now, looked at once for
// both bounds.
typedef struct _names_now_t {
    uint64_t stamp;
    _running_context_t* scope;
    _routine_t* routine;
} _names_now_t;

_LM_INLINE static inline _object_t* _lone_bound_integer_under(const _lone_bound_t* bound, const _names_now_t* now) {
    _object_t* held = nullptr;
    if (!bound->named) held = bound->token->is_const ? bound->token : nullptr;
    else if (bound->own_var && bound->stamp == now->stamp && bound->scope == now->scope &&
             bound->routine == now->routine)
        held = bound->found_var->data;
    return held && held->type == _KIND_INTEGER ? held : nullptr;
}

// _told_by_integers for a loop that keeps the pass's step in *step itself
// rather than in the step bound, which the loop's own step then takes.
_LM_INLINE static inline bool _told_by_integers_kept(lm_interpreter_t* s, _ls_node_t** ast,
                                                     const _lone_bounds_t* lone, const _object_t* value, bool by_one,
                                                     int* step, bool* finished) {
    if (value->type != _KIND_INTEGER) return false;
    _names_now_t now = {_name_generation_now(), s->running_context, s->last_routine};
    _object_t* end = _lone_bound_integer_under(&lone->end, &now);
    if (!end) return false;
    *step = 1;
    if (!by_one) {
        _object_t* step_bound = lone->step.token ? _lone_bound_integer_under(&lone->step, &now) : nullptr;
        if (!step_bound) return false;
        *step = step_bound->data.integer;
    }
    *ast = by_one ? lone->after_end : lone->after_step;
    int at = value->data.integer;
    *finished = *step > 0 ? at > end->data.integer : *step < 0 && at < end->data.integer;
    return true;
}

// var = var + step for a step kept as an integer: the sum of two integers
// within range as it stands, anything else as the step bound holding it
// would step.
_LM_INLINE static inline void _step_loop_var_by(_object_t* value, _object_t* step_bound, int step) {
    if (value && value->type == _KIND_INTEGER) {
        int64_t sum = (int64_t)value->data.integer + step;
        if (sum >= INT32_MIN && sum <= INT32_MAX) {
            value->data.integer = (int)sum;
            return;
        }
    }
    _object_t held;
    held.type = _KIND_INTEGER;
    held.data.integer = step;
    _hold_number(step_bound, &held);
    _step_loop_var(value, step_bound, false);
}

// What a loop steps: the variable the loop's name names in the running
// activation, as the body's statements find it (a recursive activation's
// own parameter, a lambda's parameter), not the one the text was read with.
// A NEXT inside the body still names the loop by the text's variable. A
// dotted name keeps the text's variable: the instance along its path may go
// while the loop runs, and the variable with it.
static _var_t* _loop_variable(lm_interpreter_t* s, _object_t* token) {
    if (token->data.variable->dots) return token->data.variable;
    _object_t* found = _look_up_var_name(s, token->data.variable, 1);
    return found && found->type == _KIND_VAR ? found->data.variable : token->data.variable;
}

// A loop whose body is one lone element store, "a(i) = v", on the line
// after its head, with the NEXT on the line after it, as a sieve's inner
// loop is. The watch would come to run such a body as a lone element store
// from its tokens alone, so the loop runs it so from its first pass: the
// array and the two tokens (store), and where the NEXT stands, are known
// from the head. Each pass still asks all the store asks of them.
typedef struct _element_loop_t {
    _array_t* arr;
    _object_t* subscript_token;
    _object_t* value_token;
    _ls_node_t* store_end;
} _element_loop_t;

// The line end after the store, when the body is such a store whose
// reading limits hold for all its passes; null otherwise.
_LM_INLINE static inline _ls_node_t* _element_store_end(const _loop_body_t* body) {
    _ls_node_t* head_end = body->head_end;
    if (!head_end || !body->fused_at_depths) return nullptr;
    _ls_node_t* first = head_end->next;
    if (_node_object(first)->type != _KIND_ARRAY || !_is_lone_element_store(first)) return nullptr;
    _ls_node_t* store_end = first->next->next->next->next->next->next;
    if (!_is_eol(_node_object(store_end)) || !_is_node_func(store_end->next, _core_next)) return nullptr;
    return store_end;
}

// Takes the body as the watch's end would take such a store.
static _element_loop_t _take_element_loop(_loop_body_t* body, _ls_node_t* store_end) {
    _ls_node_t* first = body->head_end->next;
    _ls_node_t* subscript_at = first->next->next;
    body->element_head_end = body->head_end;
    body->head_end = nullptr;
    body->run_first = _run_first_element;
    _keep_loop_next(body, store_end->next);
    return {_node_object(first)->data.array, _node_object(subscript_at), _node_object(store_end->prev), store_end};
}

// The integer a subscript comes to when its name's memory answers with the
// loop's own variable (counter) holding an integer, as the counter nearly
// always does: what _remembered_plain_number finds, with nothing more to
// follow; null, with nothing read, for anything else.
_LM_INLINE static inline _object_t* _counter_subscript(lm_interpreter_t* s, _object_t* token, _var_t* counter) {
    if (token->type != _KIND_VAR || token->is_const) return nullptr;
    _var_t* var = token->data.variable;
    if (var->is_me || var->cache.via || !_name_cache_current_inline(s, &var->cache)) return nullptr;
    _object_t* found = var->cache.found;
    if (!found || found->type != _KIND_VAR || found->data.variable != counter || _is_array_var_token(token))
        return nullptr;
    _object_t* value = counter->data;
    return value && value->type == _KIND_INTEGER ? value : nullptr;
}

// The store of a pass: one that subscripts by the counter stores as the
// general store would, read from the counter; any other goes the general
// store's way.
_LM_INLINE static inline bool _store_loop_element(lm_interpreter_t* s, const _element_loop_t* store,
                                                  _var_t* counter) {
    _array_t* arr = store->arr;
    _object_t* subscript = _counter_subscript(s, store->subscript_token, counter);
    if (!subscript || !arr->raw || arr->dimension_count < 1 || !_is_number_kind(arr->type) ||
        subscript->data.integer < 0 || subscript->data.integer >= arr->dimensions[0])
        return _store_number_element<true>(s, arr, store->subscript_token, store->value_token);
    _object_t* value = _lone_number_within_limits(s, store->value_token);
    if (!value) return false;
    _set_number_cell(arr->type, arr->raw, (unsigned)subscript->data.integer, &value->data, value->type);
    return true;
}

// A pass of such a loop, as _start_pass would start it once the watch is
// over: the store's line end is the one before the NEXT.
_LM_INLINE static inline int _start_element_pass(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body,
                                                 const _element_loop_t* store, _var_t* counter,
                                                 bool* reached_next) {
    if (*ast != body->element_head_end || s->schedule_suspend) return LM_FUNC_OK;
    int result = _step_over_known_line_end(s, ast);
    if (result != LM_FUNC_OK) return result;
    if (!_store_loop_element(s, store, counter)) return _run_first_element(s, ast, body);
    if (s->schedule_suspend) return _end_ran_statement(s, ast, store->store_end, LM_FUNC_OK);
    *ast = store->store_end;
    *reached_next = true;
    return _step_over_known_line_end(s, ast);
}

// The passes of a counted loop of a body known from its head, from its
// first test to its end, each started by start.
template <typename Start>
_LM_INLINE static inline int _run_known_loop(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* var_node,
                                             _var_t* named, _var_t* var, _lone_bounds_t* lone,
                                             _for_bounds_t* bounds, bool by_one, _loop_body_t* body, Start start) {
    _ls_node_t* to_node = *l;
    _ls_node_t* ast;
    int result;
    for (;;) {
        ast = to_node;
        if ((result = _step_loop(s, var_node)) != LM_FUNC_OK) break;
        bool finished;
        // The step a pass told by integers keeps (kept), which no bound holds.
        int step = 1;
        bool kept = _told_by_integers_kept(s, &ast, lone, _follow_var(var->data), by_one, &step, &finished);
        if (!kept) {
            _object_t* end = nullptr;
            result = _read_for_bounds(s, &ast, lone, bounds, &end);
            if (result != LM_FUNC_OK) break;
            finished = _for_finished(_follow_var(var->data), end, bounds->step, by_one);
        }
        if (finished) {
            result = _skip_for_body(s, &ast, ast);
            break;
        }
        if (!ast) break;
        result = _common_keep_looping(s, &ast, named, body, start);
        if (result == LM_LOOP_BREAK) {
            result = LM_FUNC_OK;
            break;
        }
        if (result != LM_FUNC_OK) break;
        if (kept) _step_loop_var_by(_follow_var(var->data), bounds->step, step);
        else _step_loop_var(_follow_var(var->data), bounds->step, by_one);
    }
    *l = ast;
    return result;
}

static int _run_element_passes(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* var_node, _var_t* named,
                               _var_t* var, _lone_bounds_t* lone, _for_bounds_t* bounds, bool by_one,
                               _loop_body_t* body, _ls_node_t* store_end) {
    _element_loop_t store = _take_element_loop(body, store_end);
    return _run_known_loop(s, l, var_node, named, var, lone, bounds, by_one, body,
                           [&](_ls_node_t** at, bool* reached_next) {
                               return _start_element_pass(s, at, body, &store, var, reached_next);
                           });
}

// A body whose first statement is an IF, which the watch would come to
// run as _run_first_if runs it: so from the first pass, called in the
// loop's own frame.
_LM_INLINE static inline bool _is_if_loop(const _loop_body_t* body) {
    return body->head_end && _is_func(_node_object(body->head_end->next), _core_if);
}

// A first IF's condition that compares the element of an array at the
// loop's own counter with an integer literal, as its plan has it: its
// subscript's name found to name the counter, which holds while no name is
// bound anew (generation). Found again once the plan is made (settled) and
// after any binding; a null plan leaves the condition to its plan's runner.
typedef struct _counter_element_t {
    _ls_node_t* condition;
    const _expr_plan_t* plan;
    uint64_t generation;
    bool settled;
} _counter_element_t;

static bool _is_counter_element(lm_interpreter_t* s, const _expr_plan_t* plan, _var_t* var) {
    if (!plan || !_is_element_with_literal(plan)) return false;
    const _number_code_t* code = plan->number_code;
    unsigned compared = (unsigned)code[2].op - _NUMBER_OP_EQ;
    if (code[0].literal.type != _KIND_INTEGER || compared > _CMP_GE) return false;
    if (code[1].token->type != _KIND_ARRAY || code[1].negated) return false;
    return _remembered_plain_number(s, code[1].subscript) == _follow_var(var->data);
}

static void _find_counter_element(lm_interpreter_t* s, _counter_element_t* judge, _var_t* var) {
    const _expr_plan_t* plan = _plan_at(judge->condition);
    judge->generation = _name_generation_now();
    judge->settled = plan != nullptr;
    judge->plan = _is_counter_element(s, plan, var) ? plan : nullptr;
}

// An integer literal compared by op with a real array's element, on the
// left or the right, by the real views as the plan's runner compares them.
_LM_INLINE static inline bool _compares_with_literal(_number_op_e op, bool literal_left, int literal, const _array_t* arr,
                                                     int index) {
    float element = ((const float*)arr->raw)[index], real = _int_to_real(literal);
    _cmp_e compared = (_cmp_e)((unsigned)op - _NUMBER_OP_EQ);
    return literal_left ? _holds(compared, real, element) : _holds(compared, element, real);
}

// The truth of the condition judge found, read straight from the array at
// the counter; false, with nothing read, for whatever its plan's runner
// tells otherwise: another generation's names, a counter that is no
// integer within the first dimension, an array of integers a host made, the
// reading's limits, a number the scope's slot shows.
_LM_INLINE static inline bool _judge_counter_element(lm_interpreter_t* s, _counter_element_t* judge, _var_t* var,
                                                     bool* truth) {
    if (!judge->settled || judge->generation != _name_generation_now()) _find_counter_element(s, judge, var);
    const _expr_plan_t* plan = judge->plan;
    if (!plan) return false;
    const _number_code_t* code = plan->number_code;
    _array_t* arr = code[1].token->data.array;
    _object_t* counter = _follow_var(var->data);
    int index = counter->data.integer;
    if (counter->type != _KIND_INTEGER || arr->type != _KIND_REAL || !arr->raw || arr->dimension_count < 1 ||
        index < 0 || index >= arr->dimensions[0])
        return false;
    _running_context_t* scope = s->running_context;
    if (s->eval_depth + 1 >= _MAX_EVAL_DEPTH || scope->calc_depth != -1 || _native_stack_low(s) ||
        _slot_holds_number(scope))
        return false;
    const _number_code_t* apply = &code[2];
    *truth = _compares_with_literal((_number_op_e)apply->op, apply->left == 0, code[0].literal.data.integer, arr,
                                    index);
    return true;
}

// A first IF whose condition judge reads goes on from its THEN as
// _run_body_if would; any other runs as _run_body_if runs it.
_LM_INLINE static inline int _run_counter_judged_if(lm_interpreter_t* s, _ls_node_t** at, _counter_element_t* judge,
                                                    _var_t* var) {
    bool truth = false;
    if (_node_object(*at)->if_shape != _IF_SHAPE_BLOCK || !_judge_counter_element(s, judge, var, &truth))
        return _run_body_if(s, at);
    return _go_on_from_condition(s, at, judge->plan->end, LM_FUNC_OK, truth);
}

static int _run_if_passes(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* var_node, _var_t* named, _var_t* var,
                          _lone_bounds_t* lone, _for_bounds_t* bounds, bool by_one, _loop_body_t* body) {
    body->run_first = _run_first_if;
    _counter_element_t judge = {body->head_end->next->next, nullptr, 0, false};
    return _run_known_loop(s, l, var_node, named, var, lone, bounds, by_one, body,
                           [&](_ls_node_t** at, bool*) -> int {
                               if (*at != body->head_end || s->schedule_suspend) return LM_FUNC_OK;
                               int result = _step_over_known_line_end(s, at);
                               if (result != LM_FUNC_OK) return result;
                               return _run_first_known<true>(s, at, body, [&](_ls_node_t** first) {
                                   return _run_counter_judged_if(s, first, &judge, var);
                               });
                           });
}

// Whether the head knows the loop's body, as one element store or a first
// IF.
_LM_INLINE static inline bool _body_known(const _lone_bounds_t* lone, const _loop_body_t* body) {
    return lone->end.token && (_element_store_end(body) || _is_if_loop(body));
}

// The passes of a loop whose body the head knows, in a frame of their own
// that finds the loop's records again, the same as nothing changed since:
// the general loop's frame keeps no copy of them for this call, and no call
// can be taken to change its own behind its back. Only the native stack is
// deeper here, so the head's answer about the body's limits
// (fused_at_depths) is kept, and with it the head's choice of the body.
_LM_OUT_OF_LINE static int _run_known_body(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* var_node,
                                           _var_t* named, _var_t* var, _for_bounds_t bounds, bool by_one,
                                           bool fused_at_depths) {
    _lone_bounds_t lone = _find_lone_bounds(s, *l);
    _loop_body_t body = _find_loop_body(s, lone.step_at ? lone.after_step : lone.after_end);
    body.fused_at_depths = fused_at_depths;
    if (_ls_node_t* store_end = _element_store_end(&body))
        return _run_element_passes(s, l, var_node, named, var, &lone, &bounds, by_one, &body, store_end);
    return _run_if_passes(s, l, var_node, named, var, &lone, &bounds, by_one, &body);
}

static int _counted_for(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* var_node) {
    _var_t* named = _node_object(var_node)->data.variable;
    _ls_node_t* ast = var_node;
    int result = _core_let(s, (void**)&ast);
    if (result != LM_FUNC_OK) {
        *l = ast;
        return result;
    }
    _var_t* var = _loop_variable(s, _node_object(var_node));
    if (!_is_node_func(ast, _core_to)) {
        *l = ast;
        return _handle_error_at_node(s, LM_TO_EXPECTED, ast, LM_FUNC_ERR);
    }
    _ls_node_t* to_node = ast->next;
    if (!to_node) return _handle_error_on_obj(s, LM_SYNTAX_ERROR, s->source_file, nullptr, LM_FUNC_ERR);
    _object_t end_held, step_held;
    memset(&end_held, 0, sizeof(end_held));
    memset(&step_held, 0, sizeof(step_held));
    _for_bounds_t bounds = {&end_held, &step_held};
    _lone_bounds_t lone = _find_lone_bounds(s, to_node);
    // Without STEP the step is one on every pass.
    bool by_one = lone.after_end && !lone.step_at;
    if (by_one) _step_by_one(bounds.step);
    _loop_body_t body = _find_loop_body(s, lone.step_at ? lone.after_step : lone.after_end);
    if (_body_known(&lone, &body)) {
        *l = to_node;
        result = _run_known_body(s, l, var_node, named, var, bounds, by_one, body.fused_at_depths);
        _dispose_object(bounds.end);
        _dispose_object(bounds.step);
        return result;
    }
    for (;;) {
        ast = to_node;
        if ((result = _step_loop(s, var_node)) != LM_FUNC_OK) break;
        bool finished;
        if (!_told_by_integers(s, &ast, &lone, &bounds, _follow_var(var->data), by_one, &finished)) {
            _object_t* end = nullptr;
            result = _read_for_bounds(s, &ast, &lone, &bounds, &end);
            if (result != LM_FUNC_OK) break;
            finished = _for_finished(_follow_var(var->data), end, bounds.step, by_one);
        }
        if (finished) {
            result = _skip_for_body(s, &ast, ast);
            break;
        }
        if (!ast) break;
        result = _common_keep_looping(s, &ast, named, &body, [&](_ls_node_t** at, bool* reached_next) {
            return _start_pass(s, at, &body, reached_next);
        });
        if (result == LM_LOOP_BREAK) {
            result = LM_FUNC_OK;
            break;
        }
        if (result != LM_FUNC_OK) break;
        _step_loop_var(_follow_var(var->data), bounds.step, by_one);
    }
    _dispose_object(bounds.end);
    _dispose_object(bounds.step);
    *l = ast;
    return result;
}

// FOR ... IN.

typedef struct _ranged_t {
    _list_it_t* list_it;
    _dict_it_t* dict_it;
    // A user-type reference or an instance iterates through its overrides:
    // the value its ITERATOR override gave, holding one reference for the
    // loop. A reference whose override answered with no value (BYTES) has
    // nothing to step: its loop ends at once.
    lm_value_t user_it;
    bool by_override;
} _ranged_t;

static bool _overridable(const lm_value_t* value) {
    return (value->type == LM_TYPE_USERTYPE_REF && value->value.usertype_ref) ||
           (value->type == LM_TYPE_CLASS && value->value.instance);
}

// Asks a referenced value's override, or an instance's "_NAME" method, and
// takes what it pushed (with the holder the push made); the scope's own
// result is kept aside meanwhile.
static int _ask_override(lm_interpreter_t* s, _ls_node_t** l, lm_value_t target, bool collection, const char* name,
                         lm_value_t* answer) {
    memset(answer, 0, sizeof(*answer));
    int status = 0;
    if (target.type == LM_TYPE_CLASS && target.value.instance) {
        status = _ask_class_override(s, target.value.instance, name, answer);
    } else {
        _usertype_ref_t* ref = target.type == LM_TYPE_USERTYPE_REF ? target.value.usertype_ref : nullptr;
        lm_meta_func_t fn = ref ? (collection ? ref->coll_func : ref->generic_func) : nullptr;
        if (!fn) return 0;
        _running_context_t* scope = s->running_context;
        lm_value_t kept;
        memset(&kept, 0, sizeof(kept));
        _swap_public_value(&kept, &scope->intermediate_value);
        status = fn(s, (void**)l, &target, name);
        _swap_public_value(answer, &scope->intermediate_value);
        _swap_public_value(&kept, &scope->intermediate_value);
    }
    if (answer->type == LM_TYPE_STRING) answer->value.string = lm_strdup(_string_text(answer->value.string));
    return status;
}

static void _drop_answer(lm_value_t* answer) {
    if (answer->type == LM_TYPE_STRING) lm_free(answer->value.string);
    else _assign_public_value(answer, nullptr);
    memset(answer, 0, sizeof(*answer));
}

static bool _start_iteration(lm_interpreter_t* s, _ls_node_t** l, _object_t* coll, _ranged_t* it) {
    _object_t* value = _follow_var(coll);
    if (value->type == _KIND_LIST) it->list_it = _create_list_it(value->data.list, true);
    else if (value->type == _KIND_DICT) it->dict_it = _create_dict_it(value->data.dict, true);
    if (value->type == _KIND_USERTYPE_REF || value->type == _KIND_CLASS) {
        lm_value_t target;
        _internal_object_to_public_value(value, &target);
        int status = _ask_override(s, l, target, true, "ITERATOR", &it->user_it);
        it->by_override = _overridable(&it->user_it) || (value->type == _KIND_USERTYPE_REF && status != 0);
        if (it->by_override) return true;
        _drop_answer(&it->user_it);
    }
    return it->list_it || it->dict_it;
}

// MOVE_NEXT steps the user iterator (on while it answers a non-zero
// integer) and GET gives the element, whose holder the variable takes.
static int _iterate_user(lm_interpreter_t* s, _ls_node_t** l, _ranged_t* it, _var_t* var, bool* more) {
    lm_value_t moved;
    _ask_override(s, l, it->user_it, true, "MOVE_NEXT", &moved);
    *more = moved.type == LM_TYPE_INTEGER && moved.value.integer != 0;
    _drop_answer(&moved);
    if (s->last_error != LM_SUCCESS) return LM_FUNC_ERR;
    if (!*more) return LM_FUNC_OK;
    lm_value_t element;
    _ask_override(s, l, it->user_it, false, "GET", &element);
    _dispose_object(var->data);
    _public_value_to_internal_object(&element, var->data);
    if (element.type == LM_TYPE_STRING) var->data->is_ref = 0;
    return s->last_error != LM_SUCCESS ? LM_FUNC_ERR : LM_FUNC_OK;
}

// Moves to the next element and shows it in the loop variable; a change to
// the collection under the loop is reported instead.
static int _iterate(lm_interpreter_t* s, _ls_node_t** l, _ranged_t* it, _var_t* var, _object_t* at, bool* more) {
    if (it->by_override) return _iterate_user(s, l, it, var, more);
    int16_t lock;
    // What the variable is to show: an element or key the locked collection
    // keeps while the variable lets go of the one before, or a range's
    // integer.
    _object_t* shown = nullptr;
    _object_t ranged;
    if (it->list_it) {
        *more = _move_list_it_next(it->list_it) != nullptr;
        lock = it->list_it->list->lock;
        if (lock < 1) return _handle_error_on_obj(s, LM_INVALID_ITERATOR, s->source_file, at, LM_FUNC_ERR);
        if (*more && it->list_it->list->range) {
            memset(&ranged, 0, sizeof(ranged));
            ranged.type = _KIND_INTEGER;
            ranged.data.integer = it->list_it->curr.ranging;
            shown = &ranged;
        } else if (*more) {
            shown = (_object_t*)it->list_it->curr.node->data;
        }
    } else {
        *more = _move_dict_it_next(it->dict_it) != nullptr;
        lock = it->dict_it->dict->lock;
        if (lock < 1) return _handle_error_on_obj(s, LM_INVALID_ITERATOR, s->source_file, at, LM_FUNC_ERR);
        if (*more) shown = (_object_t*)it->dict_it->curr_node->extra;
    }
    if (lock < 1) return _handle_error_on_obj(s, LM_INVALID_ITERATOR, s->source_file, at, LM_FUNC_ERR);
    if (!*more) return LM_FUNC_OK;
    _dispose_object(var->data);
    _copy_borrowed(shown, var->data);
    return LM_FUNC_OK;
}

static void _end_iteration(_ranged_t* it) {
    if (it->list_it) _destroy_list_it(it->list_it);
    if (it->dict_it) _destroy_dict_it(it->dict_it);
    _drop_answer(&it->user_it);
}

// FOR ... IN: the loop variable's own value is set aside for the loop and
// comes back afterwards.
static int _ranged_for(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* var_node) {
    _var_t* named = _node_object(var_node)->data.variable;
    _ls_node_t* ast = var_node->next->next;
    if (!ast) return _handle_error_at_node(s, LM_SYNTAX_ERROR, var_node->next, LM_FUNC_ERR);
    _object_t* coll = _create_object();
    _object_t* at = _node_object(ast);
    int result = _calc_expression(s, &ast, &coll);
    _ranged_t it;
    memset(&it, 0, sizeof(it));
    if (result == LM_FUNC_OK && !_start_iteration(s, &ast, coll, &it))
        result = _handle_error_on_obj(s, LM_ITERABLE_EXPECTED, s->source_file, at, LM_FUNC_ERR);
    _var_t* var = _loop_variable(s, _node_object(var_node));
    _object_t* saved = var->data;
    var->data = _create_object();
    _gc_hold_root(s, coll);
    _gc_hold_root(s, saved);
    _ls_node_t* body = ast;
    _loop_body_t known = _find_loop_body(s, body);
    while (result == LM_FUNC_OK && (result = _step_loop(s, var_node)) == LM_FUNC_OK) {
        bool more = false;
        result = _iterate(s, &ast, &it, var, at, &more);
        if (result != LM_FUNC_OK) break;
        if (!more) {
            result = _skip_for_body(s, &ast, body);
            break;
        }
        ast = body;
        result = _common_keep_looping(s, &ast, named, &known, [&](_ls_node_t** at, bool* reached_next) {
            return _start_pass(s, at, &known, reached_next);
        });
        if (result == LM_LOOP_BREAK) {
            result = LM_FUNC_OK;
            break;
        }
        if (result != LM_FUNC_OK) break;
    }
    _end_iteration(&it);
    _gc_release_root(s, saved);
    _gc_release_root(s, coll);
    _destroy_object(var->data, nullptr);
    var->data = saved;
    _destroy_object(coll, nullptr);
    *l = ast;
    return result;
}

// FOR: the cursor is left after the loop's NEXT (or where an error or a
// jump out stopped it); the loop variable keeps its last value; the bounds,
// read again on every pass, are held by the loop until it ends, and a FOR
// ... IN holds its collection as a root meanwhile.
int _core_for(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = ((_ls_node_t*)*l)->next;
    _object_t* obj = _node_object(ast);
    if (!obj || obj->type != _KIND_VAR) {
        *l = ast;
        return _handle_error_on_obj(s, LM_LOOP_VAR_EXPECTED, s->source_file, obj, LM_FUNC_ERR);
    }
    if (_is_node_func(ast->next, _core_in)) return _ranged_for(s, (_ls_node_t**)l, ast);
    return _counted_for(s, (_ls_node_t**)l, ast);
}

// NEXT, EXIT, WHILE and DO.

// NEXT ends a pass (LM_LOOP_CONTINUE) with the cursor after it, naming the
// loop variable it closes, if any, on the scope for the loop to check.
int _core_next(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    _object_t* named = _node_object(ast->next);
    if (named && named->type == _KIND_VAR) s->running_context->next_loop_var = named->data.variable;
    *l = ast->next;
    return LM_LOOP_CONTINUE;
}

// EXIT leaves the innermost loop (LM_LOOP_BREAK) with the cursor after it;
// the loop skips to its end.
int _core_exit(lm_interpreter_t* s, void** l) {
    (void)s;
    *l = ((_ls_node_t*)*l)->next;
    return LM_LOOP_BREAK;
}

// Runs a loop body until the cursor reaches the closing keyword.
static int _run_loop_body(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* head, lm_func_t close_fn,
                          lm_error_e missing) {
    unsigned depth = s->sub_stack.count;
    while (!_is_node_func(*ast, close_fn)) {
        if (!*ast) return _handle_error_on_obj(s, missing, s->source_file, nullptr, LM_FUNC_ERR);
        _ls_node_t* ran = *ast;
        int result = _execute_statement(s, ast, false);
        if (_returned_inside(s, result, depth)) continue;
        if (result == LM_SUB_RETURN) return _returned_from_block(s, ast, ran, head);
        if (result != LM_FUNC_OK) return result;
    }
    return LM_FUNC_OK;
}

static int _skip_loop(lm_interpreter_t* s, _ls_node_t** ast, lm_func_t open_fn, lm_func_t close_fn) {
    int skipped = _skip_struct(s, ast, open_fn, nullptr, close_fn);
    if (skipped != LM_FUNC_OK) return skipped;
    *ast = _to_statement_end((*ast)->next);
    return LM_FUNC_OK;
}

// WHILE: the cursor is left after the WEND once the condition is false (or
// where an error stopped it); each pass's condition value is released before
// the body runs.
int _core_while(lm_interpreter_t* s, void** l) {
    _ls_node_t* head = (_ls_node_t*)*l;
    _ls_node_t* ast = head;
    for (;;) {
        ast = head->next;
        bool truth = false;
        int result = _step_loop(s, head);
        if (result == LM_FUNC_OK) result = _eval_condition(s, &ast, &truth);
        if (result != LM_FUNC_OK && !s->last_error) {
            *l = ast;
            return result;
        }
        if (result != LM_FUNC_OK) break;
        if (!truth) {
            ast = head;
            result = _skip_loop(s, &ast, _core_while, _core_wend);
            *l = ast;
            return result;
        }
        if (!ast) break;
        result = _run_loop_body(s, &ast, head, _core_wend, LM_SYNTAX_ERROR);
        if (result == LM_LOOP_BREAK) {
            result = _skip_loop(s, &ast, _core_while, _core_wend);
            *l = ast;
            return result == LM_FUNC_OK ? LM_FUNC_OK : LM_LOOP_BREAK;
        }
        if (result != LM_FUNC_OK) {
            *l = ast;
            return result;
        }
    }
    *l = ast;
    return s->last_error ? LM_FUNC_ERR : LM_FUNC_OK;
}

// DO ... UNTIL: the cursor is left at the end of the UNTIL statement once
// its condition is true (or where an error stopped it).
int _core_do(lm_interpreter_t* s, void** l) {
    _ls_node_t* head = (_ls_node_t*)*l;
    _ls_node_t* body = head->next;
    if (!body || !_is_eol(_node_object(body))) {
        *l = body;
        return _handle_error_at_node(s, LM_SYNTAX_ERROR, body ? body : head, LM_FUNC_ERR);
    }
    for (;;) {
        _ls_node_t* ast = body->next;
        int result = _step_loop(s, head);
        if (result != LM_FUNC_OK) {
            *l = ast;
            return result;
        }
        result = _run_loop_body(s, &ast, head, _core_until, LM_UNTIL_EXPECTED);
        if (result == LM_LOOP_BREAK) {
            ast = ast ? ast : head;
            result = _skip_loop(s, &ast, _core_do, _core_until);
            *l = ast;
            return result == LM_FUNC_OK ? LM_FUNC_OK : LM_LOOP_BREAK;
        }
        if (result != LM_FUNC_OK) {
            *l = ast;
            return result;
        }
        ast = ast->next;
        bool truth = false;
        result = _eval_condition(s, &ast, &truth);
        if (result != LM_FUNC_OK || truth) {
            *l = result == LM_FUNC_OK ? _to_statement_end(ast) : ast;
            return result;
        }
    }
}
