// Statement dispatch and control flow: IF, GOTO, GOSUB, RETURN and END
// over the flat token list. The loops (FOR, FOR ... IN, WHILE, DO, NEXT,
// EXIT) are in lm_loops.cpp; what both files use is in lm_statements.h.
//
// Sections: skipping over text; conditions; statement dispatch; running
// lines and blocks; IF; GOTO and GOSUB; RETURN and END.
#include <cstring>

#include "lm_statements.h"

// Skipping over text.

static bool _is_binary_operator(lm_func_t fn) {
    return fn == _core_add || fn == _core_sub || fn == _core_mul || fn == _core_div || fn == _core_mod ||
           fn == _core_pow || fn == _core_equal || fn == _core_less || fn == _core_greater ||
           fn == _core_less_equal || fn == _core_greater_equal || fn == _core_not_equal || fn == _core_and ||
           fn == _core_or || fn == _core_is;
}

static bool _starts_statement(_ls_node_t* node) {
    _object_t* prev = node->prev ? _node_object(node->prev) : nullptr;
    return !prev || _is_eol(prev) || _is_separator(prev, ':');
}

static _ls_node_t* _to_line_end(_ls_node_t* ast) {
    while (ast && !_is_eol(_node_object(ast))) ast = ast->next;
    return ast;
}

int _skip_to(lm_interpreter_t* s, _ls_node_t** l, lm_func_t fn, _data_e kind) {
    _ls_node_t* ast = *l;
    _ls_node_t* last = ast;
    while (ast) {
        _object_t* obj = _node_object(ast);
        if ((fn && _is_func(obj, fn)) || (!fn && obj->type == kind) || (fn && obj->type == kind && kind != _KIND_FUNC)) {
            *l = ast;
            return LM_FUNC_OK;
        }
        last = ast;
        ast = ast->next;
    }
    return _handle_error_at_node(s, LM_SYNTAX_ERROR, last, LM_FUNC_ERR);
}

static bool _line_opens_block(_ls_node_t* ast) {
    _ls_node_t* end = _to_line_end(ast);
    _ls_node_t* before = end ? end->prev : nullptr;
    return before && _is_node_func(before, _core_then);
}

int _skip_struct(lm_interpreter_t* s, _ls_node_t** l, lm_func_t open_fn, lm_func_t block_fn, lm_func_t close_fn) {
    _ls_node_t* ast = (*l)->next;
    _ls_node_t* last = *l;
    int depth = 1;
    for (; ast; last = ast, ast = ast->next) {
        _object_t* obj = _node_object(ast);
        if (_is_func(obj, open_fn) && (!block_fn || _line_opens_block(ast))) ++depth;
        if (_is_func(obj, close_fn) && _starts_statement(ast) && --depth == 0) {
            *l = ast;
            return LM_FUNC_OK;
        }
    }
    return _handle_error_at_node(s, LM_INCOMPLETE_STRUCTURE, last, LM_FUNC_ERR);
}

// Conditions.

// The wrapper judges a user-type condition; its answer is true when its
// first 32 bits are not all zero, as for any other value.
bool _user_condition_holds(lm_interpreter_t* s, const lm_value_t* condition) {
    lm_value_t answer;
    memset(&answer, 0, sizeof(answer));
    lmp_on_cond(s, condition, &answer);
    uint32_t bits;
    memcpy(&bits, &answer.value, sizeof(bits));
    _assign_public_value(&answer, nullptr);
    return bits != 0;
}

// Out of line, so that judging a number costs a condition no frame.
_LM_OUT_OF_LINE static bool _user_value_holds(lm_interpreter_t* s, _object_t* value) {
    lm_value_t pub;
    memset(&pub, 0, sizeof(pub));
    _internal_object_to_public_value(value, &pub);
    return _user_condition_holds(s, &pub);
}

static bool _data_bits_set(const _object_t* value) { return _first_word_set(&value->data); }

bool _condition_is_true(lm_interpreter_t* s, _object_t* val) {
    _object_t* value = _follow_var(val);
    if (value->type == _KIND_USERTYPE) return _user_value_holds(s, value);
    return _data_bits_set(value);
}

// Statement dispatch.

static void _check_line_marker(lm_interpreter_t* s, _ls_node_t** ast, int result) {
    if (!s->skip_line_marker || result != LM_SUB_RETURN || s->sub_stack.count != s->skip_line_depth) return;
    s->skip_line_marker = nullptr;
    if (*ast && !_is_eol(_node_object(*ast))) *ast = _to_line_end(*ast);
}

// A routine called as a statement has nobody to take its result either.
// The instance a call statement produced, when a member of it follows the
// call's close bracket (f().x = 1, o.m().n()).
// The result's kind is asked first: nearly every call yields no instance.
static _class_t* _accessed_result(lm_interpreter_t* s, _ls_node_t* at) {
    lm_value_t* result = &s->running_context->intermediate_value;
    if (result->type != LM_TYPE_CLASS || !_is_member_after_bracket(at)) return nullptr;
    return result->value.instance;
}

static int _routine_statement(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r);

// The statement goes on with the member: a method called in turn, or an
// assignment to a field or an element of one.
static int _member_statement(lm_interpreter_t* s, _ls_node_t** l, _class_t* instance) {
    _object_t* token = _node_object(*l);
    _object_t* member = _search_member_path(s, instance, token->data.variable->name + 1);
    if (!member) return _handle_error_at_node(s, LM_INVALID_ID_USAGE, *l, LM_FUNC_ERR);
    _object_t* value = _follow_var(member);
    bool bracket = (*l)->next && _is_func(_node_object((*l)->next), _core_open_bracket);
    if (value->type == _KIND_ROUTINE && bracket) return _routine_statement(s, l, value->data.routine);
    return _assign_member(s, l, member);
}

// What a call statement's call answered, a failure that did not say why
// told at the call's token.
_LM_INLINE static inline int _statement_call(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    _object_t* token = _node_object(*l);
    return _unexplained_failure(s, _eval_routine_statement(s, l, r), token);
}

// The rest of a call statement whose call answered result: a member of the
// instance it gave, or its result let go.
_LM_OUT_OF_LINE static int _after_statement_call(lm_interpreter_t* s, _ls_node_t** l, int result) {
    _class_t* instance = result == LM_FUNC_OK ? _accessed_result(s, *l) : nullptr;
    if (!instance) {
        _mark_dangling_intermediate_value(s, s->running_context);
        return result;
    }
    // The instance may be held by nothing but the call's result, which the
    // rest of the statement overwrites.
    _ref(&instance->ref, instance);
    _mark_dangling_intermediate_value(s, s->running_context);
    result = _member_statement(s, l, instance);
    _unref(&instance->ref, instance);
    return result;
}

static int _routine_statement(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    return _after_statement_call(s, l, _statement_call(s, l, r));
}

// A call statement as the dispatch starts it, inline there: nearly every
// call answers with nil or a number, which no member follows and whose
// clearing releases nothing, so only another answer takes a call more.
_LM_INLINE static inline int _call_statement(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    int result = _statement_call(s, l, r);
    lm_value_t* left = &s->running_context->intermediate_value;
    if (result != LM_FUNC_OK || !_is_nil_or_number(left->type)) return _after_statement_call(s, l, result);
    memset(left, 0, _NUMBER_VALUE_BYTES);
    return result;
}

// A statement that starts with a variable: an assignment, to it or to one
// of its elements, or a call of the routine it holds.
_LM_INLINE static inline int _variable_statement(lm_interpreter_t* s, _ls_node_t** l, _object_t* obj) {
    if (!_opens_bracket_after(*l)) return _plain_variable_statement(s, l, obj);
    // The name is resolved once, for the call or the element alike.
    _object_t* named = _resolve_name_token(s, obj);
    _object_t* value = _follow_var(named);
    if (value->type == _KIND_ROUTINE) return _call_statement(s, l, value->data.routine);
    return _assign_indexed(s, l, named);
}

static int _dispatch(lm_interpreter_t* s, _ls_node_t** l) {
    for (;;) {
        // A statement always starts at a token.
        _object_t* obj = (_object_t*)(*l)->data;
        // Nearly every statement starts with a variable, its own keyword or
        // an array, so these are asked about before the table of kinds. No
        // keyword of the flow is an operator.
        if (obj->type == _KIND_VAR) return _variable_statement(s, l, obj);
        if (_is_flow_keyword(obj)) return obj->data.func->pointer(s, (void**)l);
        if (obj->type == _KIND_ARRAY) return _assign_array_element(s, l);
        switch (obj->type) {
        case _KIND_INTEGER:
        case _KIND_REAL:
        case _KIND_STRING:
        case _KIND_CLASS: return _handle_error_on_obj(s, LM_INVALID_EXPRESSION, s->source_file, obj, LM_FUNC_ERR);
        case _KIND_FUNC: {
            lm_func_t fn = obj->data.func->pointer;
            if (obj->data.func->precedence >= 0 && _is_binary_operator(fn))
                return _handle_error_on_obj(s, LM_INVALID_EXPRESSION, s->source_file, obj, LM_FUNC_ERR);
            _ps_push(&s->call_trace, obj->data.func->name);
            int result = fn(s, (void**)l);
            _ps_pop_above(&s->call_trace, 0);
            if (result == LM_FUNC_IGNORE && *l) continue;
            // A function used as a statement has nobody to take its result.
            _mark_dangling_intermediate_value(s, s->running_context);
            return _unexplained_failure(s, result, obj);
        }
        case _KIND_ROUTINE: return _call_statement(s, l, _resolve_method(s, obj->data.routine));
        case _KIND_IMPORT_BEGIN:
        case _KIND_IMPORT_END: s->source_file = obj->data.import_info->source_file; return LM_FUNC_OK;
        default: return LM_FUNC_OK;
        }
    }
}

// Steps over what closes a finished statement; a function that follows a
// statement directly (a second PRINT) stays for the next dispatch.
_LM_INLINE static inline bool _step_statement_end(lm_interpreter_t* s, _ls_node_t** l, bool force_next,
                                                             int result) {
    _ls_node_t* ast = *l;
    if (!ast) return true;
    _object_t* obj = _node_object(ast);
    switch (obj->type) {
    case _KIND_EOL:
        if (force_next || result != LM_SUB_RETURN) *l = ast->next;
        return true;
    case _KIND_SEPARATOR:
        *l = ast->next;
        return obj->data.separator != ':';
    case _KIND_VAR:
        // After a RETURN the position is the caller's, inside its statement
        // (a member of the result, f().x), which the caller goes on reading.
        if (result != LM_SUB_RETURN) _handle_error_on_obj(s, LM_COLON_EXPECTED, s->source_file, obj, LM_FUNC_ERR);
        return true;
    case _KIND_FUNC: {
        lm_func_t fn = obj->data.func->pointer;
        // In a lambda's body a statement that ends on ")" has reached the
        // end of the body, which the next dispatch returns from.
        if (fn == _core_close_bracket && _in_lambda_body(s)) return true;
        if (obj->data.func->infix || obj->data.func->flow) *l = ast->next;
        return true;
    }
    default: *l = ast->next; return true;
    }
}

// Running lines and blocks.

int _outside_any_loop(lm_interpreter_t* s, _ls_node_t* statement, int result) {
    if (result != LM_LOOP_CONTINUE) return result;
    if (s->last_error == LM_SUCCESS) _handle_error_at_node(s, LM_SYNTAX_ERROR, statement, LM_FUNC_ERR);
    return LM_FUNC_ERR;
}

// Steps over what closes a statement that ran as far as ast and answered
// result, and takes a suspension scheduled meanwhile.
_LM_INLINE static inline int _end_statement(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast,
                                                        bool force_next, int result) {
    if (_closed_by_line_end(s, ast, result)) return _step_past_line_end(s, l, ast);
    if (s->schedule_suspend) {
        result = s->schedule_suspend;
        if (result == LM_FUNC_SUSPEND && ast) s->suspend_point = ast;
        s->schedule_suspend = 0;
    }
    bool jumped_to_start = ast == s->program;
    if (jumped_to_start) {
        ast = s->program->next;
    } else if (result == LM_SUB_RETURN || result == LM_FUNC_OK || result == LM_FUNC_SUSPEND) {
        // A RETURN's ending, what comes here most, is asked about first.
        if (_step_statement_end(s, &ast, force_next, result)) _check_line_marker(s, &ast, result);
    }
    _destroy_temporary_objects(s);
    *l = ast;
    if (jumped_to_start) return result;
    // Past a statement's end stands a token, unless nothing follows it at all.
    return ast ? _statement_answer(result, _step_at_token(s, ast)) : _call_stepped_handler(s, ast, result);
}

_LM_OUT_OF_LINE int _run_statement(lm_interpreter_t* s, _ls_node_t** l, bool force_next, bool ran) {
    _ls_node_t* ast = *l;
    int result = ran ? LM_FUNC_OK : _run_releasing_popped(s, [&] { return _dispatch(s, &ast); });
    return _end_statement(s, l, ast, force_next, result);
}

_LM_OUT_OF_LINE int _end_ran_statement(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast, int result) {
    return _end_statement(s, l, ast, false, result);
}

// A plain RETURN's step where temporaries are left to let go of or nothing
// follows the return point; out of line, so that the commonest step keeps
// no frame.
_LM_OUT_OF_LINE static void _step_after_plain_return_fully(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast,
                                                           _ls_node_t** cursor) {
    _destroy_temporary_objects(s);
    *l = ast;
    if (ast) _step_at_token_with(s, ast, (void**)cursor);
    else _call_stepped_handler(s, ast, LM_SUB_RETURN);
}

_LM_INLINE static inline void _step_after_plain_return(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast,
                                                                   _ls_node_t** cursor) {
    _step_statement_end(s, &ast, false, LM_SUB_RETURN);
    if (!ast || _holds_temporary_objects(s)) return _step_after_plain_return_fully(s, l, ast, cursor);
    *l = ast;
    _step_at_token_with(s, ast, (void**)cursor);
}

void _step_after_body_return(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast) {
    _step_after_plain_return(s, l, ast, l);
}

// A one-line branch goes on from l, so the handler's cursor is one of its own.
// Inline in the IF, whose frame has room for the cursor: a call would cost
// more than the step itself.
_LM_INLINE static inline void _step_after_branch_return(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* ast) {
    _ls_node_t* cursor;
    _step_after_plain_return(s, l, ast, &cursor);
}

_LM_OUT_OF_LINE int _step_past_line_end_out_of_line(lm_interpreter_t* s, _ls_node_t** l) {
    return _step_past_line_end(s, l, *l);
}

int _execute_statement(lm_interpreter_t* s, _ls_node_t** l, bool force_next) {
    return _run_statement_at(s, l, force_next, false);
}

// The dispatcher has stepped over whatever closed the branch statement; a
// line end is given back so that the caller's step lands on the next line.
static int _branch_end(_ls_node_t** ast, _ls_node_t* program) {
    _ls_node_t* prev = *ast ? (*ast)->prev : _ls_back(program);
    if (prev && prev != program && _is_eol(_node_object(prev))) {
        *ast = prev;
        return 1;
    }
    if (prev && prev != program && _is_separator(_node_object(prev), ':')) return 0;
    return 2;
}

// A statement of a one-line branch that starts with a keyword of the flow,
// as a RETURN after THEN does: it runs from the branch's own frame, as the
// statement step would dispatch it.
_LM_INLINE static inline int _run_line_flow_statement(lm_interpreter_t* s, _ls_node_t** l,
                                                                  _object_t* obj) {
    return _run_flow_statement(s, l, obj->data.func->pointer, [&](_ls_node_t* at, int result)
                                                                  __attribute__((always_inline)) -> int {
        if (!_returned_plainly(s, at, result)) return _end_ran_statement(s, l, at, result);
        _step_after_branch_return(s, l, at);
        return LM_SUB_RETURN;
    });
}

// A statement of a one-line branch, which a line end never starts.
_LM_INLINE static inline int _run_line_statement(lm_interpreter_t* s, _ls_node_t** l, _object_t* obj) {
    if (!_is_flow_keyword(obj)) return _run_statement(s, l, false, false);
    return _run_line_flow_statement(s, l, obj);
}

// The token that starts the branch's next statement; null, with *ast where
// the branch ends, when none is left on the line.
static inline _object_t* _next_branch_statement(_ls_node_t** ast) {
    if (!*ast) return nullptr;
    _object_t* obj = _node_object(*ast);
    if (_is_eol(obj)) return nullptr;
    if (_is_func(obj, _core_else) || _is_func(obj, _core_endif)) {
        *ast = _to_line_end(*ast);
        return nullptr;
    }
    return obj;
}

// Runs the branch's statement that starts with obj, one with a keyword of
// the flow when flow says so; false once the branch is over, with *result
// what it ends with.
template <bool flow>
_LM_INLINE static inline bool _branch_goes_on(lm_interpreter_t* s, _ls_node_t** ast, _object_t* obj,
                                                          int* result) {
    *result = flow ? _run_line_flow_statement(s, ast, obj) : _run_line_statement(s, ast, obj);
    if (*result != LM_FUNC_OK) {
        if (*result == LM_SUB_RETURN && *ast) *ast = (*ast)->prev;
        return false;
    }
    int end = _branch_end(ast, s->program);
    if (end == 1) return false;
    if (end == 2) {
        s->skip_line_marker = nullptr;
        *ast = _to_line_end(*ast);
        return false;
    }
    return true;
}

// A branch whose first statement is known to start with a keyword of the
// flow (flow_first) runs it without a look at what starts it.
_LM_INLINE static inline int _run_one_line(lm_interpreter_t* s, _ls_node_t** l, bool flow_first) {
    _ls_node_t* ast = *l;
    int result = LM_FUNC_OK;
    bool goes_on = !flow_first || _branch_goes_on<true>(s, &ast, (_object_t*)ast->data, &result);
    while (goes_on) {
        _object_t* obj = _next_branch_statement(&ast);
        goes_on = obj && _branch_goes_on<false>(s, &ast, obj, &result);
    }
    *l = ast;
    return result;
}

static bool _at_block_keyword(_ls_node_t* ast) {
    return _is_node_func(ast, _core_elseif) || _is_node_func(ast, _core_else) || _is_node_func(ast, _core_endif);
}

// A scan over a branch from the line end that opens it always ends at the
// same token, since a loaded program only ever grows at its end: the line
// end keeps what the first scan found.
static bool _known_branch_end(_object_t* opening, _ls_node_t** l) {
    if (!_is_eol(opening) || !opening->data.branch_end) return false;
    *l = opening->data.branch_end;
    return true;
}

static void _keep_branch_end(_object_t* opening, _ls_node_t* end) {
    if (_is_eol(opening)) opening->data.branch_end = end;
}

// From the ELSEIF or ELSE that ended the branch taken to the ENDIF; the
// line end after an ELSE keeps where its own branch ends.
static int _skip_to_endif(lm_interpreter_t* s, _ls_node_t** l) {
    _object_t* opening = _is_node_func(*l, _core_else) ? _node_object((*l)->next) : nullptr;
    if (_known_branch_end(opening, l)) return LM_FUNC_OK;
    int result = _skip_struct(s, l, _core_if, _core_then, _core_endif);
    if (result == LM_FUNC_OK) _keep_branch_end(opening, *l);
    return result;
}

static int _finish_block(lm_interpreter_t* s, _ls_node_t** l, int result) {
    if (*l && !_is_node_func(*l, _core_endif)) {
        int skipped = _skip_to_endif(s, l);
        if (skipped != LM_FUNC_OK) return skipped;
    }
    return result;
}

static int _run_block(lm_interpreter_t* s, _ls_node_t** l, _ls_node_t* head) {
    _ls_node_t* ast = *l;
    int result = LM_FUNC_OK;
    unsigned depth = s->sub_stack.count;
    while (ast && !_at_block_keyword(ast)) {
        _ls_node_t* ran = ast;
        result = _execute_statement(s, &ast, false);
        if (_returned_inside(s, result, depth)) {
            result = LM_FUNC_OK;
            continue;
        }
        if (result == LM_SUB_RETURN) {
            *l = ast;
            return _returned_from_block(s, l, ran, head);
        }
        if (result != LM_FUNC_OK) break;
    }
    if (!ast && result == LM_FUNC_OK) {
        *l = ast;
        return _handle_error_on_obj(s, LM_ENDIF_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
    }
    *l = ast;
    return _finish_block(s, l, result);
}

// Finds the ELSEIF, ELSE or ENDIF of this IF, stepping over nested IFs.
static int _scan_false_block(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* ast = *l;
    int level = 0;
    for (; ast; ast = ast->next) {
        _object_t* obj = _node_object(ast);
        if (_is_func(obj, _core_if)) {
            if (!_line_opens_block(ast)) {
                ast = _to_line_end(ast);
                if (!ast) break;
                continue;
            }
            if (++level > 32) return _handle_error_on_obj(s, LM_NESTED_TOO_MUCH, s->source_file, obj, LM_FUNC_ERR);
        } else if (level == 0 && _at_block_keyword(ast)) {
            *l = ast;
            return LM_FUNC_OK;
        } else if (_is_func(obj, _core_endif)) {
            --level;
        }
    }
    return _handle_error_on_obj(s, LM_SYNTAX_ERROR, s->source_file, nullptr, LM_FUNC_ERR);
}

// From the line end after THEN to where a false condition goes on.
static int _false_branch(lm_interpreter_t* s, _ls_node_t** l) {
    _object_t* opening = _node_object(*l);
    if (_known_branch_end(opening, l)) return LM_FUNC_OK;
    int result = _scan_false_block(s, l);
    if (result == LM_FUNC_OK) _keep_branch_end(opening, *l);
    return result;
}

// IF.

_LM_INLINE static inline int _expect_then(lm_interpreter_t* s, _ls_node_t** ast) {
    if (_is_node_func(*ast, _core_then)) {
        *ast = (*ast)->next;
        return LM_FUNC_OK;
    }
    if (*ast && _is_node_func((*ast)->prev, _core_then)) return LM_FUNC_OK;
    return _handle_error_at_node(s, LM_THEN_EXPECTED, *ast, LM_FUNC_ERR);
}

// The ELSE of a one-line IF whose condition is false; null, with *ast left
// where the line ends, when the line has none. The scan starts right after
// the THEN; a loaded program's tokens never change, so the THEN keeps how
// far the line end lies when no ELSE comes first, and the scans after the
// first step there without looking at the tokens.
static _ls_node_t* _one_line_else(_ls_node_t** ast) {
    _object_t* then = _node_object((*ast)->prev);
    if (unsigned rest = then->line_rest) {
        _ls_node_t* at = *ast;
        while (rest--) at = at->next;
        *ast = at;
        return nullptr;
    }
    unsigned steps = 0;
    for (_ls_node_t* at = *ast; at; at = at->next, ++steps) {
        _object_t* obj = _node_object(at);
        if (_is_func(obj, _core_else)) return at;
        if (_is_eol(obj)) {
            if (steps <= UINT8_MAX) then->line_rest = (uint8_t)steps;
            *ast = at;
            return nullptr;
        }
    }
    *ast = nullptr;
    return nullptr;
}

static int _if_one_line(lm_interpreter_t* s, _ls_node_t** ast, bool truth, bool flow_first) {
    if (truth) {
        // The two kinds of jump never mix: a program that made no
        // structured one has made only jumps that may leave the line, if any.
        if (!(s->jump_kinds & _JUMP_STRUCTURED)) {
            s->skip_line_marker = *ast;
            s->skip_line_depth = s->sub_stack.count;
        }
        int result = _run_one_line(s, ast, flow_first);
        if (s->skip_line_marker && s->sub_stack.count == s->skip_line_depth) s->skip_line_marker = nullptr;
        return result;
    }
    _ls_node_t* otherwise = _one_line_else(ast);
    if (!otherwise) return LM_FUNC_OK;
    *ast = otherwise->next;
    _ls_node_t* rest = *ast;
    while (rest && _is_eol(_node_object(rest))) rest = rest->next;
    if (!rest) return _handle_error_on_obj(s, LM_ENDIF_EXPECTED, s->source_file, nullptr, LM_FUNC_ERR);
    return _run_one_line(s, ast, false);
}

// A taken branch that is a RETURN, with no jump that may leave the line
// made, as _run_one_line runs it: a RETURN never answers LM_FUNC_OK, so
// nothing after it on the line runs.
static int _run_return_branch(lm_interpreter_t* s, _ls_node_t** ast) {
    _ls_node_t* at = *ast;
    int result = _run_flow_statement(s, &at, _core_return, [&](_ls_node_t* ran_to, int ran)
                                                               __attribute__((always_inline)) -> int {
        if (!_returned_plainly(s, ran_to, ran)) return _end_ran_statement(s, &at, ran_to, ran);
        _step_after_branch_return(s, &at, ran_to);
        return LM_SUB_RETURN;
    });
    _LM_CHECK(result != LM_FUNC_OK);
    if (result == LM_SUB_RETURN && at) at = at->prev;
    *ast = at;
    if (s->skip_line_marker && s->sub_stack.count == s->skip_line_depth) s->skip_line_marker = nullptr;
    return result;
}

int _if_one_line_flow_first(lm_interpreter_t* s, _ls_node_t** ast, bool truth) {
    if (truth && (s->jump_kinds & _JUMP_STRUCTURED) && _is_node_func(*ast, _core_return))
        return _run_return_branch(s, ast);
    return _if_one_line(s, ast, truth, true);
}

int _if_block(lm_interpreter_t* s, _ls_node_t** ast, _ls_node_t* head, bool truth) {
    for (;;) {
        if (truth) return _run_block(s, ast, head);
        int result = _false_branch(s, ast);
        if (result != LM_FUNC_OK) return result;
        if (_is_node_func(*ast, _core_endif)) return LM_FUNC_OK;
        if (_is_node_func(*ast, _core_else)) {
            *ast = (*ast)->next;
            return _run_block(s, ast, head);
        }
        *ast = (*ast)->next;
        result = _eval_condition(s, ast, &truth);
        if (result == LM_FUNC_OK) result = _expect_then(s, ast);
        if (result != LM_FUNC_OK) return result;
    }
}

static uint8_t _if_shape_after_then(_ls_node_t* at) {
    if (!at || _is_eol(_node_object(at))) return _IF_SHAPE_BLOCK;
    _object_t* first = _node_object(at);
    if (_is_flow_keyword(first) && !_is_func(first, _core_else) && !_is_func(first, _core_endif))
        return _IF_SHAPE_FLOW_FIRST;
    return _IF_SHAPE_ONE_LINE;
}

// How an IF goes on past its THEN; given back whole, so that the IF keeps
// its own truth and shape in registers.
typedef struct _if_head_t {
    int result;
    bool truth;
    uint8_t shape;
} _if_head_t;

// From the end of a condition that a plan did not settle (made), or that
// ended where no pass has looked yet, past its THEN: the shape of what
// follows, which a plan's condition keeps on its IF. A THEN that ends the
// program is not kept, as lines may yet be added after it.
_LM_OUT_OF_LINE static _if_head_t _reach_then(lm_interpreter_t* s, _object_t* keyword, _ls_node_t** ast, int made,
                                                bool truth) {
    _ls_node_t* then = *ast;
    _if_head_t head = {made, truth, _IF_SHAPE_UNKNOWN};
    if (made == _DECLINED) head.result = _judge_in_full(s, ast, &head.truth);
    if (head.result == LM_FUNC_OK) head.result = _expect_then(s, ast);
    if (head.result != LM_FUNC_OK) return head;
    head.shape = _if_shape_after_then(*ast);
    if (made == LM_FUNC_OK && *ast && *ast == then->next) keyword->if_shape = head.shape;
    return head;
}

// IF: the cursor is left after the branch that ran (past ENDIF, or at the
// end of a one-line IF's line); the condition holds nothing once judged.
int _core_if(lm_interpreter_t* s, void** l) {
    _object_t* keyword = (_object_t*)((_ls_node_t*)*l)->data;
    _ls_node_t* ast = ((_ls_node_t*)*l)->next;
    bool truth = false;
    int result = _judge_by_plan(s, &ast, &truth);
    uint8_t shape = keyword->if_shape;
    if (result == LM_FUNC_OK && shape != _IF_SHAPE_UNKNOWN) {
        ast = ast->next;
    } else {
        _if_head_t head = _reach_then(s, keyword, &ast, result, truth);
        if (head.result != LM_FUNC_OK) {
            *l = ast;
            return head.result;
        }
        truth = head.truth;
        shape = head.shape;
    }
    result = shape == _IF_SHAPE_BLOCK ? _if_block(s, &ast, (_ls_node_t*)*l, truth)
                                      : _if_one_line(s, &ast, truth, shape == _IF_SHAPE_FLOW_FIRST);
    *l = ast;
    return result;
}

static int _wrong_function(lm_interpreter_t* s, void** l, const char* name) {
    return _handle_error_on_obj(s, LM_WRONG_FUNCTION_REACHED, name, _node_object((_ls_node_t*)*l), LM_FUNC_ERR);
}

int _core_then(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_then"); }
int _core_elseif(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_elseif"); }
int _core_else(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_else"); }
int _core_endif(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_endif"); }
int _core_in(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_in"); }
int _core_to(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_to"); }
int _core_step(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_step"); }
int _core_wend(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_wend"); }
int _core_until(lm_interpreter_t* s, void** l) { return _wrong_function(s, l, "_core_until"); }

// GOTO and GOSUB.

static int _jump(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    _ls_node_t* target = ast->next;
    _object_t* obj = _node_object(target);
    if (s->jump_kinds & _JUMP_STRUCTURED)
        return _handle_error_on_obj(s, LM_CANNOT_MIX_INSTRUCTIONAL_AND_STRUCTURED, s->source_file, obj, LM_FUNC_ERR);
    s->jump_kinds |= _JUMP_INSTRUCTIONAL;
    if (!obj || obj->type != _KIND_LABEL) {
        *l = target;
        return _handle_error_on_obj(s, LM_JUMP_LABEL_EXPECTED, s->source_file, obj ? obj : _node_object(ast), LM_FUNC_ERR);
    }
    _label_t* label = obj->data.label;
    if (!label->node) {
        _ls_node_t* hit = _ht_find(s->running_context->var_dict, label->name);
        _object_t* def = hit ? (_object_t*)hit->data : nullptr;
        if (!def || def->type != _KIND_LABEL || !def->data.label->node) {
            *l = target;
            return _handle_error_on_obj(s, LM_LABEL_NOT_EXISTS, s->source_file, obj, LM_FUNC_ERR);
        }
        label->node = def->data.label->node;
    }
    *l = label->node->prev;
    return LM_FUNC_OK;
}

// GOTO: the cursor is left on the node before the label's, which the
// statement step moves past; nothing is held.
int _core_goto(lm_interpreter_t* s, void** l) { return _jump(s, (_ls_node_t**)l); }

// GOSUB: the cursor is left as GOTO leaves it and the GOSUB's own node is
// pushed as the return point a RETURN pops.
int _core_gosub(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    int result = _jump(s, (_ls_node_t**)l);
    if (result == LM_FUNC_OK) _ps_push(&s->sub_stack, ast);
    return result;
}

// RETURN and END.

// What the value after a RETURN, there and no block keyword, is: one
// operand or more, when no line end that brackets might skip comes first.
// The tokens fix the answer, which the keyword's token keeps; a value of more
// than one operand has no lone number to push, and one of a single operand
// needs no more looking at before its number is read.
static uint8_t _return_shape_of(_ls_node_t* at) {
    if (_is_eol(_node_object(at))) return _RETURN_SHAPE_UNKNOWN;
    return _ends_after_operand(_node_object(at->next)) ? _RETURN_SHAPE_OPERAND : _RETURN_SHAPE_EXPRESSION;
}

// What is left of a RETURN's value once its plan made what it made: a
// value that is no number, an error, or no plan's value at all, which the
// pop evaluates. Out of line, so that a number the plan makes goes to the
// slot in a frame that keeps nothing for these.
_LM_OUT_OF_LINE static int _return_made_value(lm_interpreter_t* s, _ls_node_t* at, _object_t* popped, int made) {
    if (made == LM_FUNC_OK) {
        _lend_popped_string(s, popped);
        return _push_popped(s, (void**)&at, popped);
    }
    if (made != _DECLINED) {
        _dispose_object(popped);
        return made;
    }
    int result = _pop_object(s, (void**)&at, popped);
    if (result != LM_FUNC_OK) return result;
    return _push_popped(s, (void**)&at, popped);
}

// A numeric plan, the commonest a RETURN's value has ((x + 7) MOD 1000003),
// is run here as _calc_planned_into would run it; anything else is left to
// _calc_planned_into.
_LM_INLINE static inline int _calc_returned_value(lm_interpreter_t* s, _ls_node_t** at, _object_t* popped,
                                                              _number_t* number) {
    if (_has_numeric_plan(*at)) return _run_ready_numeric_plan(s, at, number);
    return _calc_planned_into(s, at, popped, number);
}

// A ready plan's value is the value the pop would evaluate, and the value
// is there, no line end before it; a pending argument would be taken
// instead, and anything the plan does not settle goes the pop's way. A
// numeric plan's number goes to the slot as it is.
_LM_INLINE static inline int _return_planned_value(lm_interpreter_t* s, _ls_node_t* at) {
    _object_t popped;
    popped.type = _KIND_NIL;
    if (s->pending_argument) return _return_made_value(s, at, &popped, _DECLINED);
    _number_t number;
    number.type = _KIND_NIL;
    int made = _calc_returned_value(s, &at, &popped, &number);
    if (made == LM_FUNC_OK && number.type != _KIND_NIL) return _push_number(s, number.type, &number.data);
    return _return_made_value(s, at, &popped, made);
}

// Whether a RETURN seen for the first time has a value, there and no block
// keyword, whose shape its keyword then keeps; out of line, as it runs once.
// A value starts on the RETURN's own line: a routine called from inside a
// native's brackets (TYPE(f(0))) runs in their argument scope, across
// whose line ends a value would otherwise be looked for. In plain mode
// every value is taken as an expression, which the pop evaluates.
_LM_OUT_OF_LINE static bool _learn_return_shape(lm_interpreter_t* s, _object_t* keyword, _ls_node_t* at) {
    if (_is_eol(_node_object(at)) || !_has_arg(s, at) || _at_block_keyword(at)) return false;
    keyword->return_shape = s->plain ? (uint8_t)_RETURN_SHAPE_EXPRESSION : _return_shape_of(at);
    return true;
}

// Inside a routine, RETURN value leaves the value in the routine's scope for
// the call to hand to its caller.
static int _return_value(lm_interpreter_t* s, _ls_node_t* ast) {
    _ls_node_t* at = ast->next;
    if (!s->last_routine || !s->running_context->prev) return LM_FUNC_OK;
    _object_t* keyword = _node_object(ast);
    if (keyword->return_shape != _RETURN_SHAPE_EXPRESSION) {
        if (keyword->return_shape == _RETURN_SHAPE_UNKNOWN && !_learn_return_shape(s, keyword, at)) return LM_FUNC_OK;
        // A number one token makes is pushed from where it stands: a number
        // owns nothing a pop would have to hand over. A value learnt to be
        // one operand stands right after the keyword, with no line end first.
        bool operand = keyword->return_shape == _RETURN_SHAPE_OPERAND;
        if (_object_t* number = operand ? _pop_operand_number(s, &at, at) : _pop_lone_number(s, &at))
            return _push_popped(s, (void**)&at, number);
    }
    return _return_planned_value(s, at);
}

// Where a RETURN goes once its value, if any, was left: back to the call
// or GOSUB that it returns from.
_LM_INLINE static inline int _return_to_caller(lm_interpreter_t* s, void** l, _ls_node_t* ast,
                                                           int valued) {
    if (valued != LM_FUNC_OK) return valued;
    if (s->sub_stack.count == 0) {
        *l = ast->next;
        return _handle_error_on_obj(s, LM_NO_RETURN_POINT, s->source_file, _node_object(ast), LM_FUNC_ERR);
    }
    *l = _ps_pop_above(&s->sub_stack, 0);
    return LM_SUB_RETURN;
}

_LM_OUT_OF_LINE static int _return_in_full(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    return _return_to_caller(s, l, ast, _return_value(s, ast));
}

// A routine's RETURN at the cursor whose value was learnt to be more than
// one operand; the cursor is read again past the value, so that the frame
// keeps one register less across the value's making.
_LM_OUT_OF_LINE int _return_expression(lm_interpreter_t* s, void** l) {
    int valued = _return_planned_value(s, ((_ls_node_t*)*l)->next);
    return _return_to_caller(s, l, (_ls_node_t*)*l, valued);
}

// The number a RETURN's one operand gives as _pop_operand_number gives it,
// read from a number's token or through a plain name its memory answers;
// null, with nothing looked up, for anything else.
_LM_INLINE static inline _object_t* _remembered_operand_number(lm_interpreter_t* s, _object_t* token) {
    _object_t* value = nullptr;
    if (token->is_const)
        value = token;
    else if (_lone_reading_allowed(s) && _is_plain_var_token(token) && _is_plain_name(token->data.variable))
        value = _remembered_value<true>(s, token);
    return value && _is_number_kind(value->type) && !s->pending_argument ? value : nullptr;
}

// The number a routine's RETURN learnt to have one operand (RETURN n), the
// commonest RETURN of all, hands to its call when the whole way would only
// write it to the slot and go back: the slot holds nil or a number, the
// push leaves the collector alone and a return point waits. Null, with
// nothing changed, for anything else.
_LM_INLINE static inline _object_t* _quick_returned_number(lm_interpreter_t* s, _ls_node_t* ast) {
    _running_context_t* scope = s->running_context;
    if (s->sub_stack.count == 0 || !ast->next) return nullptr;
    if (!_is_nil_or_number(scope->intermediate_value.type) || !_push_leaves_collector_idle(s)) return nullptr;
    return _remembered_operand_number(s, _node_object(ast->next));
}

// A routine's RETURN of one number _quick_returned_number tells goes back
// making no call, so that its frame saves no registers, and one of an
// expression goes its own way at once; anything else goes the whole way,
// which starts afresh.
int _core_return(lm_interpreter_t* s, void** l) {
    _ls_node_t* ast = (_ls_node_t*)*l;
    if (!s->last_routine || !s->running_context->prev) return _return_in_full(s, l);
    uint8_t shape = ((_object_t*)ast->data)->return_shape;
    if (shape == _RETURN_SHAPE_EXPRESSION) return _return_expression(s, l);
    _object_t* number = shape == _RETURN_SHAPE_OPERAND ? _quick_returned_number(s, ast) : nullptr;
    if (!number) return _return_in_full(s, l);
    _put_number_in_slot(&s->running_context->intermediate_value, number->type, &number->data);
    *l = _ps_pop_above(&s->sub_stack, 0);
    return LM_SUB_RETURN;
}

// END stops the run (LM_FUNC_END) wherever it stands.
int _core_end(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_func_begin(s, l);
    if (result != LM_FUNC_OK) return result;
    lm_attempt_func_end(s, l);
    return LM_FUNC_END;
}
