#pragma once
// What the statement files (lm_statements.cpp and lm_loops.cpp) share:
// the tests of the text, conditions, the plain variable's statement and a
// loop's step. What is inline here is inline in both files, as it was
// when they were one.
#include <cstring>

#include "lm_internal.h"

static inline bool _is_node_func(_ls_node_t* node, lm_func_t fn) { return node && _is_func(_node_object(node), fn); }

// Whether a closing bracket reached as a statement ends a lambda's body, as
// it does while a lambda runs, and returns as RETURN would.
static inline bool _in_lambda_body(lm_interpreter_t* s) {
    return s->last_routine && s->last_routine->type == _ROUTINE_LAMBDA;
}

// Leaves the cursor on the ':' or line end that closes the current
// statement, for the dispatcher to step over.
static inline _ls_node_t* _to_statement_end(_ls_node_t* ast) {
    while (ast && !_is_eol(_node_object(ast)) && !_is_separator(_node_object(ast), ':')) ast = ast->next;
    return ast;
}

// Conditions.

_LM_INLINE static inline int _judge_in_full(lm_interpreter_t* s, _ls_node_t** ast, bool* truth) {
    _object_t held;
    memset(&held, 0, sizeof(held));
    _object_t* val = &held;
    int result = _calc_expression(s, ast, &val);
    if (result == LM_FUNC_OK) *truth = _condition_is_true(s, val);
    // A number left in the object here owns nothing and goes with it.
    if (val != &held || !_is_number_kind(val->type)) _dispose_object(val);
    return result;
}

// Inline: every IF, ELSEIF, WHILE and UNTIL pass judges one.
_LM_INLINE static inline int _eval_condition(lm_interpreter_t* s, _ls_node_t** ast, bool* truth) {
    int made = _judge_by_plan(s, ast, truth);
    if (made != _DECLINED) return made;
    return _judge_in_full(s, ast, truth);
}

// A block IF from the line end after its THEN, its condition judged: the
// branch the truth picks runs, and the cursor is left past the ENDIF.
int _if_block(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* head, bool truth);

// Statements a loop body runs as the dispatcher does.

// A statement remembered as a plain variable taking a plan's integer, or
// one call's result, runs as a whole while what it found holds; _DECLINED
// otherwise.
_LM_INLINE static inline int _run_fused_assignment(lm_interpreter_t* s, _ls_node_t** l, _object_t* token) {
    if (token->fused_hint == _FUSED_NONE) return _DECLINED;
    if (token->fused_hint == _FUSED_CALL) {
        const _expr_plan_t* plan = _assigned_plan_at(*l);
        return plan && plan->fused_call_token == token ? _assign_fused_call(s, l, plan) : _DECLINED;
    }
    const _expr_plan_t* fused = _fused_plan_at(*l, token);
    return fused && _assign_fused_number(s, l, fused) ? (int)LM_FUNC_OK : (int)_DECLINED;
}

_LM_INLINE static inline bool _opens_bracket_after(_ls_node_t* at) {
    return at->next && _is_func(_node_object(at->next), _core_open_bracket);
}

// A variable's statement with no bracket after the name: an assignment to
// the variable itself.
_LM_INLINE static inline int _plain_variable_statement(lm_interpreter_t* s, _ls_node_t** l, _object_t* obj) {
    int fused = _run_fused_assignment(s, l, obj);
    return fused != _DECLINED ? fused : _assign_plain_variable(s, l);
}

// Loops and blocks.

// Each pass of a loop counts as a step at its keyword, so a host can stop
// even a loop whose body is empty.
static inline int _step_loop(lm_interpreter_t* s, _ls_node_t* keyword) { return _step_at_token(s, keyword); }

// A RETURN whose return point was pushed inside the block (by a GOSUB there)
// lets the block go on; one that returns past the block leaves it.
static inline bool _returned_inside(lm_interpreter_t* s, int result, unsigned depth) {
    return result == LM_SUB_RETURN && s->sub_stack.count >= depth;
}

// In a lambda's body the closing bracket returns as RETURN does when
// reached as a statement. Reached inside a block (a loop without its
// closing keyword, an IF without its ENDIF), it finds the block still open
// at the body's end: the call fails at the block's head instead.
_LM_OUT_OF_LINE [[gnu::cold]] static int _block_open_at_body_end(lm_interpreter_t* s, _ls_node_t* head) {
    return _handle_error_at_node(s, LM_INCOMPLETE_STRUCTURE, head, LM_FUNC_ERR);
}

// A block's statement (ran) that returned past the block: a RETURN leaves
// the block with the cursor before the caller's return point, for the
// statement step; the closing bracket of a lambda fails the call.
_LM_OUT_OF_LINE static int _returned_from_block(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* ran,
                                                _ls_node_t* head) {
    if (_is_node_func(ran, _core_close_bracket)) return _block_open_at_body_end(s, head);
    if (*ast) *ast = (*ast)->prev;
    return LM_SUB_RETURN;
}
