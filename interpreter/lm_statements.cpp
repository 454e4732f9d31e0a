// Statement dispatch and control flow: IF, FOR, FOR ... IN, WHILE, DO,
// EXIT, GOTO, GOSUB, RETURN and END over the flat token list.
//
// Sections: skipping over text; conditions; statement dispatch; running
// lines and blocks; IF; the loop body and its watch; FOR over a range;
// FOR ... IN; NEXT, EXIT, WHILE and DO; GOTO and GOSUB; RETURN and END.
#include <cstring>

#include "lm_internal.h"

// Skipping over text.

static bool _is_binary_operator(lm_func_t fn) {
    return fn == _core_add || fn == _core_sub || fn == _core_mul || fn == _core_div || fn == _core_mod ||
           fn == _core_pow || fn == _core_equal || fn == _core_less || fn == _core_greater ||
           fn == _core_less_equal || fn == _core_greater_equal || fn == _core_not_equal || fn == _core_and ||
           fn == _core_or || fn == _core_is;
}

static bool _is_node_func(_ls_node_t* node, lm_func_t fn) { return node && _is_func(_node_object(node), fn); }

static bool _starts_statement(_ls_node_t* node) {
    _object_t* prev = node->prev ? _node_object(node->prev) : nullptr;
    return !prev || _is_eol(prev) || _is_separator(prev, ':');
}

static _ls_node_t* _to_line_end(_ls_node_t* ast) {
    while (ast && !_is_eol(_node_object(ast))) ast = ast->next;
    return ast;
}

// Leaves the cursor on the ':' or line end that closes the current
// statement, for the dispatcher to step over.
static _ls_node_t* _to_statement_end(_ls_node_t* ast) {
    while (ast && !_is_eol(_node_object(ast)) && !_is_separator(_node_object(ast), ':')) ast = ast->next;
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

// Whether the first word of the data has a bit set: for a number, that it
// is not zero (a negative zero holds too).
static bool _first_word_set(const void* data) {
    uint32_t bits;
    memcpy(&bits, data, sizeof(bits));
    return bits != 0;
}

static bool _data_bits_set(const _object_t* value) { return _first_word_set(&value->data); }

static bool _number_bits_set(const _number_t* number) { return _first_word_set(&number->data); }

bool _condition_is_true(lm_interpreter_t* s, _object_t* val) {
    _object_t* value = _follow_var(val);
    if (value->type == _KIND_USERTYPE) return _user_value_holds(s, value);
    return _data_bits_set(value);
}

static double _number_value(_object_t* obj) {
    obj = _follow_var(obj);
    return obj->type == _KIND_INTEGER ? (double)obj->data.integer : (double)obj->data.real;
}

// Mixed pairs compare exactly, so a loop up to the largest integer ends.
int _compare_numbers(_object_t* a, _object_t* b) {
    double x = _number_value(a), y = _number_value(b);
    return x > y ? 1 : (x < y ? -1 : 0);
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

static int _routine_statement(lm_interpreter_t* s, _ls_node_t** l, _routine_t* r) {
    int result = _eval_routine_statement(s, l, r);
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

// A statement remembered as a plain variable taking a plan's integer runs
// as a whole while what it found holds.
_LM_INLINE static inline bool _ran_fused_assignment(lm_interpreter_t* s, _ls_node_t** l,
                                                                _object_t* token) {
    const _expr_plan_t* fused = _fused_plan_at(*l, token);
    return fused && _assign_fused_number(s, l, fused);
}

_LM_INLINE static inline bool _opens_bracket_after(_ls_node_t* at) {
    return at->next && _is_func(_node_object(at->next), _core_open_bracket);
}

// A variable's statement with no bracket after the name: an assignment to
// the variable itself.
_LM_INLINE static inline int _plain_variable_statement(lm_interpreter_t* s, _ls_node_t** l,
                                                                   _object_t* obj) {
    if (_ran_fused_assignment(s, l, obj)) return LM_FUNC_OK;
    return _assign_plain_variable(s, l);
}

// A statement that starts with a variable: an assignment, to it or to one
// of its elements, or a call of the routine it holds.
_LM_INLINE static inline int _variable_statement(lm_interpreter_t* s, _ls_node_t** l, _object_t* obj) {
    if (!_opens_bracket_after(*l)) return _plain_variable_statement(s, l, obj);
    // The name is resolved once, for the call or the element alike.
    _object_t* named = _resolve_name_token(s, obj);
    _object_t* value = _follow_var(named);
    if (value->type == _KIND_ROUTINE) return _routine_statement(s, l, value->data.routine);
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
            return result;
        }
        case _KIND_ROUTINE: return _routine_statement(s, l, _resolve_method(s, obj->data.routine));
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
        if (fn == _core_close_bracket && s->last_routine && s->last_routine->type == _ROUTINE_LAMBDA) return true;
        if (obj->data.func->infix || obj->data.func->flow) *l = ast->next;
        return true;
    }
    default: *l = ast->next; return true;
    }
}

// Each pass of a loop counts as a step at its keyword, so a host can stop
// even a loop whose body is empty.
static int _step_loop(lm_interpreter_t* s, _ls_node_t* keyword) { return _step_at_token(s, keyword); }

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

// A RETURN whose return point was pushed inside the block (by a GOSUB there)
// lets the block go on; one that returns past the block leaves it.
static bool _returned_inside(lm_interpreter_t* s, int result, unsigned depth) {
    return result == LM_SUB_RETURN && s->sub_stack.count >= depth;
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
    return _run_flow_statement(s, l, obj->data.func->pointer, [&](_ls_node_t* at, int result) -> int {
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

enum { _RETURN_SHAPE_UNKNOWN, _RETURN_SHAPE_EXPRESSION, _RETURN_SHAPE_OPERAND };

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
    if (result == LM_SUB_RETURN) {
        if (*l) *l = (*l)->prev;
        return result;
    }
    if (*l && !_is_node_func(*l, _core_endif)) {
        int skipped = _skip_to_endif(s, l);
        if (skipped != LM_FUNC_OK) return skipped;
    }
    return result;
}

static int _run_block(lm_interpreter_t* s, _ls_node_t** l) {
    _ls_node_t* ast = *l;
    int result = LM_FUNC_OK;
    unsigned depth = s->sub_stack.count;
    while (ast && !_at_block_keyword(ast)) {
        result = _execute_statement(s, &ast, false);
        if (_returned_inside(s, result, depth)) {
            result = LM_FUNC_OK;
            continue;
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

// A condition with a numeric plan is judged from the number the plan makes,
// which owns nothing; _DECLINED leaves it to the general way.
_LM_INLINE static inline int _judge_by_plan(lm_interpreter_t* s, _ls_node_t** ast, bool* truth) {
    _number_t number;
    int made = _calc_number_value(s, ast, &number);
    if (made == LM_FUNC_OK) *truth = _number_bits_set(&number);
    return made;
}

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

static int _if_block(lm_interpreter_t* s, _ls_node_t** ast, bool truth) {
    for (;;) {
        if (truth) return _run_block(s, ast);
        int result = _false_branch(s, ast);
        if (result != LM_FUNC_OK) return result;
        if (_is_node_func(*ast, _core_endif)) return LM_FUNC_OK;
        if (_is_node_func(*ast, _core_else)) {
            *ast = (*ast)->next;
            return _run_block(s, ast);
        }
        *ast = (*ast)->next;
        result = _eval_condition(s, ast, &truth);
        if (result == LM_FUNC_OK) result = _expect_then(s, ast);
        if (result != LM_FUNC_OK) return result;
    }
}

// A one-line branch's first statement may start with a keyword of the
// flow (FLOW_FIRST), which leaves out the ELSE or ENDIF that end it.
enum { _IF_SHAPE_UNKNOWN, _IF_SHAPE_ONE_LINE, _IF_SHAPE_FLOW_FIRST, _IF_SHAPE_BLOCK };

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
    result = shape == _IF_SHAPE_BLOCK ? _if_block(s, &ast, truth)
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
enum { _FUSE_WATCH_PASSES = 4 };

struct _loop_body_t;
typedef int (*_first_runner_t)(lm_interpreter_t* s, _ls_node_t** ast, struct _loop_body_t* body);

typedef struct _loop_body_t {
    _ls_node_t* head_end;
    _ls_node_t* next_at;
    _ls_node_t* tail_end;
    _ls_node_t* fused_head_end;
    _object_t* fused_token;
    const _expr_plan_t* fused_plan;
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
                                                              const _loop_body_t* body, int result,
                                                              bool* reached_next) {
    if (result != LM_FUNC_OK || at != body->tail_end || !at || s->schedule_suspend)
        return _end_ran_statement(s, ast, at, result);
    *ast = at;
    *reached_next = true;
    return _step_over_known_line_end(s, ast);
}

// Runs a first statement the way the statement step would dispatch it
// (dispatch), known from the watch without asking again what it starts
// with: the lexer gave its token its kind, and the token its neighbour, for
// good.
template <typename Dispatch>
_LM_INLINE static inline int _run_first_known(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body,
                                                          Dispatch dispatch) {
    _ls_node_t* at = *ast;
    int result = _run_releasing_popped(s, [&] { return dispatch(&at); });
    // The loop finds the NEXT at the node it comes to.
    bool reached_next;
    return _end_first_statement(s, ast, at, body, result, &reached_next);
}

// A plain variable's statement: an assignment no plan fused (of a call's
// result, of a text).
static int _run_first_assigned(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    _object_t* first = (_object_t*)(*ast)->data;
    return _run_first_known(s, ast, body, [&](_ls_node_t** at) { return _plain_variable_statement(s, at, first); });
}

// An array's element taking a value.
static int _run_first_element(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    return _run_first_known(s, ast, body, [&](_ls_node_t** at) { return _assign_array_element(s, at); });
}

// A keyword of the flow: IF, a loop of its own.
static int _run_first_flow(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    lm_func_t keyword = ((_object_t*)(*ast)->data)->data.func->pointer;
    return _run_first_known(s, ast, body, [&](_ls_node_t** at) { return keyword(s, (void**)at); });
}

// How the statement after the head runs once the watch is over: by its
// kind, as the statement step dispatches the commonest ones.
static _first_runner_t _known_first_runner(_ls_node_t* first_at) {
    _object_t* first = _node_object(first_at);
    if (first->type == _KIND_VAR) return _opens_bracket_after(first_at) ? _run_first_as_statement : _run_first_assigned;
    if (_is_flow_keyword(first)) return _run_first_flow;
    if (first->type == _KIND_ARRAY) return _run_first_element;
    return _run_first_as_statement;
}

// A statement is remembered as fused after a couple of general runs that
// found the same names.
static int _run_first_watched(lm_interpreter_t* s, _ls_node_t** ast, _loop_body_t* body) {
    _object_t* first = _node_object(*ast);
    const _expr_plan_t* plan = first->fused_hint ? _assigned_plan_at(*ast) : nullptr;
    if (plan) {
        body->fused_token = first;
        body->fused_plan = plan;
        body->fused_head_end = body->head_end;
        body->head_end = nullptr;
    } else if (!--body->watch_passes) {
        // One not remembered by the end of the watch is taken as one that
        // will not be, and costs no more questions.
        body->run_first = _known_first_runner(*ast);
    }
    return _run_statement(s, ast, false, false);
}

// Only a variable's token is ever marked as fused. A fused assignment pops
// nothing, so it runs in the loop's own frame, without the statement step's.
_LM_INLINE static inline int _run_first_fused(lm_interpreter_t* s, _ls_node_t** ast,
                                                          const _loop_body_t* body, bool* reached_next) {
    _ls_node_t* at = *ast;
    const _expr_plan_t* plan = body->fused_plan;
    if (plan->fused_token != body->fused_token || !_assign_fused_number(s, &at, plan))
        return _run_statement(s, ast, false, false);
    return _end_first_statement(s, ast, at, body, LM_FUNC_OK, reached_next);
}

// In plain mode no body is watched: every pass steps its statements as any
// others.
static _loop_body_t _find_loop_body(lm_interpreter_t* s, _ls_node_t* head_end) {
    _loop_body_t body = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, _run_first_as_statement,
                         _FUSE_WATCH_PASSES};
    if (s->plain || !head_end || !_is_eol(_node_object(head_end))) return body;
    _object_t* first = _node_object(head_end->next);
    if (!first || _is_eol(first) || _is_func(first, _core_next)) return body;
    body.head_end = head_end;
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
// the rest of the pass steps as any other node. A fused first statement
// closed by the line end before the NEXT has ended the pass (reached_next).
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
    return LM_FUNC_OK;
}

// Runs a pass from its start to the NEXT that ends it. Past the pass's first
// statement, the head's line end is any node: coming to it again (a jump
// back) steps over it and runs the statement after it as the statement step
// would.
_LM_INLINE static inline int _common_keep_looping(lm_interpreter_t* s, _ls_node_t** l, _var_t* var,
                                                              _loop_body_t* body) {
    _ls_node_t* ast = *l;
    unsigned depth = s->sub_stack.count;
    bool reached_next = false;
    int result = _start_pass(s, &ast, body, &reached_next);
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
_LM_INLINE static inline bool _for_finished(_object_t* value, _object_t* end, _object_t* step_bound,
                                                        bool by_one) {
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
    // variable's object names the same variable for good (found_var).
    _object_t* found;
    _var_t* found_var;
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
    return {token, allowed && token->type == _KIND_VAR, nullptr, nullptr, 0, nullptr, nullptr};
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

// Whether what a bound's name named on the last pass is what it names now.
_LM_INLINE static inline bool _lone_bound_found(lm_interpreter_t* s, const _lone_bound_t* bound) {
    return bound->found && bound->stamp == _name_generation_now() && bound->scope == s->running_context &&
           bound->routine == s->last_routine;
}

// What a bound's name names now, looked up, and remembered when a plain
// name's memory holds.
static _object_t* _look_up_lone_bound(lm_interpreter_t* s, _lone_bound_t* bound) {
    _object_t* named = _resolve_name_token(s, bound->token);
    const _var_t* var = bound->token->data.variable;
    if (_is_plain_name(var) && !var->cache.via && _name_cache_current(s, &var->cache)) {
        _var_t* named_var = named->type == _KIND_VAR ? named->data.variable : nullptr;
        *bound = {bound->token, true, named, named_var, var->cache.generation, s->running_context, s->last_routine};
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
// the evaluator has marked it constant.
_LM_INLINE static inline _object_t* _lone_bound_number(lm_interpreter_t* s, _lone_bound_t* bound) {
    if (!bound->named) return bound->token->is_const ? bound->token : nullptr;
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
    for (;;) {
        ast = to_node;
        if ((result = _step_loop(s, var_node)) != LM_FUNC_OK) break;
        _object_t* end = nullptr;
        result = _read_for_bounds(s, &ast, &lone, &bounds, &end);
        if (result != LM_FUNC_OK) break;
        _object_t* value = _follow_var(var->data);
        if (_for_finished(value, end, bounds.step, by_one)) {
            result = _skip_for_body(s, &ast, ast);
            break;
        }
        if (!ast) break;
        result = _common_keep_looping(s, &ast, named, &body);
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
        result = _common_keep_looping(s, &ast, named, &known);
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
static int _run_loop_body(lm_interpreter_t* s, _ls_node_t** ast, lm_func_t close_fn, lm_error_e missing) {
    unsigned depth = s->sub_stack.count;
    while (!_is_node_func(*ast, close_fn)) {
        if (!*ast) return _handle_error_on_obj(s, missing, s->source_file, nullptr, LM_FUNC_ERR);
        int result = _execute_statement(s, ast, false);
        if (_returned_inside(s, result, depth)) continue;
        if (result == LM_SUB_RETURN) {
            if (*ast) *ast = (*ast)->prev;
            return result;
        }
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
        result = _run_loop_body(s, &ast, _core_wend, LM_SYNTAX_ERROR);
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
        result = _run_loop_body(s, &ast, _core_until, LM_UNTIL_EXPECTED);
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
    int made = _calc_planned_into(s, &at, &popped, &number);
    if (made == LM_FUNC_OK && number.type != _KIND_NIL) return _push_number(s, number.type, &number.data);
    return _return_made_value(s, at, &popped, made);
}

// Whether a RETURN seen for the first time has a value, there and no block
// keyword, whose shape its keyword then keeps; out of line, as it runs once.
// In plain mode every value is taken as an expression, which the pop
// evaluates.
_LM_OUT_OF_LINE static bool _learn_return_shape(lm_interpreter_t* s, _object_t* keyword, _ls_node_t* at) {
    if (!_has_arg(s, at) || _at_block_keyword(at)) return false;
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

// A routine's RETURN at ast whose value was learnt to be more than one
// operand.
_LM_OUT_OF_LINE static int _return_expression(lm_interpreter_t* s, void** l, _ls_node_t* ast) {
    return _return_to_caller(s, l, ast, _return_planned_value(s, ast->next));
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
    if (shape == _RETURN_SHAPE_EXPRESSION) return _return_expression(s, l, ast);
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
