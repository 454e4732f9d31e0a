// Expression plans: the order in which the evaluator's scan pushes operands,
// applies operators and makes calls depends only on the tokens, so for
// expressions made of plain operands, binary operators, grouping brackets
// and bracketed calls or subscripts it is worked out once, on the first
// evaluation, and kept on the expression's first node. Later evaluations
// replay it without scanning. Anything else (members, keywords without
// brackets, NOT or unary minus before more than one plain token, what the
// scan reports as an error) gets no plan and is scanned every time.
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"
#include "lm_number_ops.h"

enum { _PLAN_MAX_STEPS = 64, _PLAN_MAX_HELD = 256 };

_expr_plan_t _no_expression_plan;

typedef struct _plan_builder_t {
    _plan_step_t steps[_PLAN_MAX_STEPS];
    unsigned count;
    _object_t* operators[_PLAN_MAX_STEPS + 1];
    unsigned depth;
    _object_t* held[_PLAN_MAX_HELD];
    unsigned held_count;
    int operands;
    int brackets;
    bool operand_pushed;
} _plan_builder_t;

static _plan_step_t* _emit(_plan_builder_t* b, _plan_step_e kind, _object_t* token, _ls_node_t* node) {
    if (b->count == _PLAN_MAX_STEPS) return nullptr;
    _plan_step_t* step = &b->steps[b->count++];
    memset(step, 0, sizeof(*step));
    step->kind = kind;
    step->token = token;
    step->node = node;
    return step;
}

static _object_t* _top(_plan_builder_t* b) { return b->operators[b->depth - 1]; }

// Applying the operator on top: the scan reduces only with two operands.
static bool _emit_reduce(_plan_builder_t* b, _ls_node_t* resume) {
    if (b->operands < 2 || b->depth < 2) return false;
    if (!_emit(b, _PLAN_APPLY, _top(b), resume)) return false;
    --b->depth;
    --b->operands;
    return true;
}

static bool _push_operator(_plan_builder_t* b, _object_t* op) {
    if (b->depth > _PLAN_MAX_STEPS) return false;
    b->operators[b->depth++] = op;
    return true;
}

static bool _is_bracket(_ls_node_t* node, lm_func_t fn) { return _is_func(_node_object(node), fn); }

// A token the scan pushes as it stands (a number or a string) or resolves
// by name (a variable that is neither an array nor a member read off a
// bracket).
static bool _is_plain_token(_object_t* obj) {
    switch (obj->type) {
    case _KIND_INTEGER:
    case _KIND_REAL:
    case _KIND_STRING: return true;
    case _KIND_VAR: return !_is_array_var_token(obj) && obj->data.variable->name[0] != '.';
    default: return false;
    }
}

// A token that a bracket after it makes a call or a subscript.
static bool _is_callable_token(_object_t* obj) {
    switch (obj->type) {
    case _KIND_VAR: return obj->data.variable->name[0] != '.';
    case _KIND_ARRAY:
    case _KIND_ROUTINE: return true;
    case _KIND_FUNC: {
        _func_t* func = obj->data.func;
        return !func->infix && !func->flow && func->pointer != _core_not && func->pointer != _core_neg;
    }
    default: return false;
    }
}

static bool _is_prefix_token(_object_t* obj) {
    return _is_func(obj, _core_neg) || _is_func(obj, _core_not);
}

// What the scan refuses right after an operand: a routine-like keyword.
static bool _bad_after_operand(_object_t* next) {
    return next && next->type == _KIND_FUNC && !next->data.func->infix && !next->data.func->flow;
}

static _ls_node_t* _matching_close(_ls_node_t* open) {
    int depth = 0;
    for (_ls_node_t* node = open; node; node = node->next) {
        if (_is_bracket(node, _core_open_bracket)) ++depth;
        else if (_is_bracket(node, _core_close_bracket) && --depth == 0) return node;
    }
    return nullptr;
}

// A call keeps, for the case it leaves the cursor elsewhere, what the scan
// would hold there.
static bool _hold_scan_state(_plan_builder_t* b, _plan_step_t* step) {
    if (b->held_count + b->depth > _PLAN_MAX_HELD) return false;
    step->brackets = b->brackets;
    step->held_from = b->held_count;
    step->held_count = b->depth;
    memcpy(&b->held[b->held_count], b->operators, sizeof(_object_t*) * b->depth);
    b->held_count += b->depth;
    return true;
}

// The operand at the node; the node after it, or null when the scan would
// not take it as a plan can.
static _ls_node_t* _take_operand(_plan_builder_t* b, _ls_node_t* at) {
    _object_t* c = _node_object(at);
    if (b->operand_pushed) return nullptr;
    _ls_node_t* after = at->next;
    if (_is_prefix_token(c)) {
        // NOT and unary minus read their own operand; most often it is one
        // plain token, and when it is not the replay finds out.
        _object_t* operand = _node_object(after);
        if (!operand || !_is_plain_token(operand) || _is_bracket(after->next, _core_open_bracket)) return nullptr;
        after = after->next;
        _plan_step_t* step = _emit(b, _PLAN_CALL, c, at);
        if (!step || !_hold_scan_state(b, step)) return nullptr;
        step->after = after;
    } else if (_is_bracket(after, _core_open_bracket)) {
        _ls_node_t* close = _matching_close(after);
        if (!_is_callable_token(c) || !close) return nullptr;
        _ls_node_t* inside = after->next;
        after = close->next;
        _plan_step_t* step = _emit(b, _PLAN_CALL, c, at);
        if (!step || !_hold_scan_state(b, step)) return nullptr;
        step->after = after;
        if (inside->next == close && _is_plain_token(_node_object(inside))) step->subscript = _node_object(inside);
    } else if (!_is_plain_token(c) || !_emit(b, _PLAN_OPERAND, c, nullptr)) {
        return nullptr;
    }
    if (_bad_after_operand(_node_object(after))) return nullptr;
    ++b->operands;
    b->operand_pushed = true;
    return after;
}

typedef enum { _STEP_FAILED, _STEP_TAKEN, _STEP_AGAIN, _STEP_ENDS } _step_outcome_e;

// An infix operator or bracket, as the precedence table relates it to the
// operator on top.
static _step_outcome_e _take_operator(_plan_builder_t* b, _object_t* c, _ls_node_t* after) {
    lm_func_t fn = c->data.func->pointer;
    bool opening = fn == _core_open_bracket;
    if (opening == b->operand_pushed) return _STEP_FAILED;
    switch (_precedence_relation(_top(b)->data.func, c->data.func)) {
    case '<':
        if (!_push_operator(b, c)) return _STEP_FAILED;
        b->operand_pushed = false;
        return _STEP_TAKEN;
    case '=': --b->depth; return _STEP_TAKEN;
    case '>': return _emit_reduce(b, after) ? _STEP_AGAIN : _STEP_FAILED;
    default: return _STEP_FAILED;
    }
}

// Operators that, given two numbers, make a number and touch nothing else.
static bool _is_numeric_operator(_object_t* op) { return op->data.func->number_op != _NUMBER_OP_NONE; }

// A dictionary's number key may also be a unary minus before one plain
// token.
static bool _is_negated_plain_subscript(_ls_node_t* open) {
    _ls_node_t* minus = open->next;
    _ls_node_t* operand = minus->next;
    return _is_func(_node_object(minus), _core_neg) && operand && _is_plain_token(_node_object(operand)) &&
           _is_bracket(operand->next, _core_close_bracket);
}

// An element of an array read with one plain subscript, or of a dictionary
// read with a plain number key, which may turn out to be a number.
static bool _may_be_array_element(const _plan_step_t* step) {
    if (step->token->type != _KIND_VAR && step->token->type != _KIND_ARRAY) return false;
    if (!step->subscript) return step->token->type == _KIND_VAR && _is_negated_plain_subscript(step->node->next);
    return step->subscript->type != _KIND_STRING;
}

static bool _is_negation(const _plan_step_t* step) {
    return step->kind == _PLAN_CALL && _is_func(step->token, _core_neg);
}

// A plain token that may hold a number: a string literal never does.
static bool _may_be_number(const _object_t* token) { return token->type != _KIND_STRING; }

static bool _is_numeric_step(const _plan_step_t* step) {
    switch (step->kind) {
    case _PLAN_OPERAND: return _may_be_number(step->token);
    case _PLAN_APPLY: return _is_numeric_operator(step->token);
    case _PLAN_CALL:
        return _is_negation(step) ? _may_be_number(_node_object(step->node->next)) : _may_be_array_element(step);
    }
    return false;
}

typedef struct _number_coder_t {
    _number_code_t codes[_NUMBER_CODES];
    unsigned count;
} _number_coder_t;

static _number_code_t* _emit_code(_number_coder_t* c, _number_code_e kind, _object_t* token) {
    if (c->count == _NUMBER_CODES) return nullptr;
    _number_code_t* code = &c->codes[c->count++];
    memset(code, 0, sizeof(*code));
    code->kind = (uint8_t)kind;
    code->token = token;
    return code;
}

// A literal's number is kept in its code: the token never changes.
static _number_code_t* _emit_read(_number_coder_t* c, _object_t* token) {
    if (token->type == _KIND_VAR) return _emit_code(c, _NUMBER_VARIABLE, token);
    _number_code_t* literal = _emit_code(c, _NUMBER_LITERAL, token);
    if (literal) {
        literal->literal.type = token->type;
        memcpy(&literal->literal.data, &token->data, sizeof(literal->literal.data));
    }
    return literal;
}

// The code whose value an operand step yields: a read, an element, or a
// negation of a read.
static _number_code_t* _emit_operand(_number_coder_t* c, const _plan_step_t* step) {
    if (step->kind == _PLAN_OPERAND) return _emit_read(c, step->token);
    if (!_is_negation(step)) {
        _number_code_t* element = _emit_code(c, _NUMBER_ELEMENT, step->token);
        if (element) {
            element->negated = !step->subscript;
            element->subscript = step->subscript ? step->subscript : _node_object(step->node->next->next->next);
            element->node = step->node;
        }
        return element;
    }
    _number_code_t* read = _emit_read(c, _node_object(step->node->next));
    _number_code_t* negation = read ? _emit_code(c, _NUMBER_NEGATE, nullptr) : nullptr;
    if (negation) negation->left = (uint8_t)(read - c->codes);
    return negation;
}

static bool _is_literal_operand(const _plan_step_t* step) {
    return step->kind == _PLAN_OPERAND && step->token->type != _KIND_VAR;
}

// The numeric form of the builder's plan into the coder; false when it has
// none. Literal operands come first, where the replay copies them as one
// block; operators take their operands' codes off a stack as the scan takes
// values off its own.
static bool _code_numbers(const _plan_builder_t* b, _number_coder_t* c, bool* negates) {
    uint8_t yields[_PLAN_MAX_STEPS];
    bool applies = false;
    for (unsigned i = 0; i < b->count; ++i) {
        const _plan_step_t* step = &b->steps[i];
        if (!_is_numeric_step(step)) return false;
        applies |= step->kind == _PLAN_APPLY || _is_negation(step);
        *negates |= _is_negation(step);
    }
    for (bool literals : {true, false}) {
        for (unsigned i = 0; i < b->count; ++i) {
            const _plan_step_t* step = &b->steps[i];
            if (step->kind == _PLAN_APPLY || _is_literal_operand(step) != literals) continue;
            _number_code_t* code = _emit_operand(c, step);
            if (!code) return false;
            yields[i] = (uint8_t)(code - c->codes);
        }
    }
    uint8_t stack[_PLAN_MAX_STEPS];
    unsigned depth = 0;
    for (unsigned i = 0; i < b->count; ++i) {
        const _plan_step_t* step = &b->steps[i];
        if (step->kind != _PLAN_APPLY) {
            stack[depth++] = yields[i];
            continue;
        }
        _number_code_t* apply = _emit_code(c, _NUMBER_APPLY, step->token);
        if (!apply) return false;
        apply->op = step->token->data.func->number_op;
        apply->node = step->node;
        apply->right = stack[--depth];
        apply->left = stack[--depth];
        stack[depth++] = (uint8_t)(apply - c->codes);
    }
    return applies;
}

// A call the evaluator may make itself: a routine, or a name that may hold
// one.
static bool _is_routine_call(const _plan_step_t* step) {
    return step->kind == _PLAN_CALL && (step->token->type == _KIND_ROUTINE || step->token->type == _KIND_VAR);
}

static bool _is_number_literal(const _plan_step_t* step) {
    return step->kind == _PLAN_OPERAND && _is_number_kind(step->token->type);
}

// Calls with number literals and arithmetic between them, in few steps.
static bool _calls_numbers(const _plan_builder_t* b) {
    if (b->count > _CALL_PLAN_STEPS) return false;
    bool calls = false;
    for (unsigned i = 0; i < b->count; ++i) {
        const _plan_step_t* step = &b->steps[i];
        calls |= _is_routine_call(step);
        bool numeric_apply = step->kind == _PLAN_APPLY && _is_numeric_operator(step->token);
        if (!_is_routine_call(step) && !_is_number_literal(step) && !numeric_apply) return false;
    }
    return calls;
}

// The name a code reads: a variable's, or the variable's an element is
// read from.
static bool _reads_name(const _number_code_t* code) {
    return code->kind == _NUMBER_VARIABLE || (code->kind == _NUMBER_ELEMENT && code->token->type == _KIND_VAR);
}

// How many names the codes read, or -1 when one of them stands for the
// instance of a method or has dots (or, with pathless, a path mark).
static int _count_plain_names(const _number_coder_t* c, bool pathless) {
    int names = 0;
    for (unsigned i = 0; i < c->count; ++i) {
        const _number_code_t* code = &c->codes[i];
        if (!_reads_name(code)) continue;
        const _var_t* var = code->token->data.variable;
        bool plain = pathless ? _is_plain_name(var) : !var->is_me && !var->dots;
        if (!plain) return -1;
        ++names;
    }
    return names;
}

// Names the replay may resolve once for several evaluations: more than one
// (a name alone is as quick to check on its own), each standing for itself
// rather than the instance of a method.
static bool _names_plainly(const _number_coder_t* c) { return _count_plain_names(c, false) > 1; }

static bool _is_plain_read(const _number_code_t* code) {
    return code->kind == _NUMBER_LITERAL || code->kind == _NUMBER_VARIABLE;
}

static bool _codes_one_operator(const _number_coder_t* c) {
    return c->count == 3 && _is_plain_read(&c->codes[0]) && _is_plain_read(&c->codes[1]);
}

static bool _is_integer_code(const _number_code_t* code) {
    switch (code->kind) {
    case _NUMBER_LITERAL: return code->literal.type == _KIND_INTEGER;
    case _NUMBER_VARIABLE: return true;
    case _NUMBER_APPLY: return _has_integer_result((_number_op_e)code->op);
    default: return false;
    }
}

// Literals beyond the block are read one by one: such a plan is left to the
// general run.
static bool _codes_integers(const _number_coder_t* c) {
    for (unsigned i = 0; i < c->count; ++i)
        if (!_is_integer_code(&c->codes[i]) || (i >= _BLOCK_LITERALS && c->codes[i].kind == _NUMBER_LITERAL))
            return false;
    return c->count > 0;
}

static bool _literals_exact(const _number_coder_t* c) {
    for (unsigned i = 0; i < c->count; ++i)
        if (c->codes[i].kind == _NUMBER_LITERAL && !_is_exact_integer(c->codes[i].literal.data.integer)) return false;
    return true;
}

// The values a plan of calls over numbers holds are kept by the steps that
// yield them, which tells an operator's operands as the scan's stack would
// hand them over.
static void _link_call_plan_values(_plan_step_t* steps, unsigned count) {
    uint8_t stack[_CALL_PLAN_STEPS];
    unsigned depth = 0;
    for (unsigned i = 0; i < count; ++i) {
        _plan_step_t* step = &steps[i];
        step->taken_by = (uint8_t)count;
        if (step->kind == _PLAN_APPLY) {
            step->number_op = step->token->data.func->number_op;
            step->right = stack[--depth];
            step->left = stack[--depth];
            steps[step->left].taken_by = steps[step->right].taken_by = (uint8_t)i;
        }
        stack[depth++] = (uint8_t)i;
    }
}

static bool _joins_two_calls(const _plan_step_t* steps, unsigned count) {
    return count == 3 && steps[0].kind == _PLAN_CALL && steps[1].kind == _PLAN_CALL && steps[2].kind == _PLAN_APPLY;
}

static _expr_plan_t* _finish_plan(_plan_builder_t* b, _ls_node_t* end) {
    if (b->operands != 1) return nullptr;
    _number_coder_t coder;
    coder.count = 0;
    bool negates = false;
    if (!_code_numbers(b, &coder, &negates)) coder.count = 0;
    size_t steps_size = sizeof(_plan_step_t) * b->count;
    size_t held_size = sizeof(_object_t*) * b->held_count;
    size_t codes_size = sizeof(_number_code_t) * coder.count;
    _expr_plan_t* plan = (_expr_plan_t*)malloc(sizeof(_expr_plan_t) + steps_size + held_size + codes_size);
    if (!plan) return nullptr;
    plan->end = end;
    plan->count = b->count;
    plan->number_count = coder.count;
    plan->number_operands = 0;
    while (plan->number_operands < coder.count && coder.codes[plan->number_operands].kind != _NUMBER_APPLY)
        ++plan->number_operands;
    memset(plan->literals, 0, sizeof(plan->literals));
    plan->block_literals = 0;
    while (plan->block_literals < _BLOCK_LITERALS && plan->block_literals < coder.count &&
           coder.codes[plan->block_literals].kind == _NUMBER_LITERAL) {
        plan->literals[plan->block_literals] = coder.codes[plan->block_literals].literal;
        ++plan->block_literals;
    }
    plan->negates = negates;
    plan->calls_numbers = _calls_numbers(b);
    plan->plain_names = _names_plainly(&coder);
    plan->undotted = _count_plain_names(&coder, false) >= 0;
    plan->binary = _codes_one_operator(&coder) && plan->undotted;
    plan->integer_form = _codes_integers(&coder);
    plan->exact_literals = _literals_exact(&coder);
    // Every name plain, however many, so that one stamp covers them all.
    plan->fusable = plan->integer_form && _count_plain_names(&coder, true) >= 0;
    plan->fused_token = nullptr;
    plan->fused_target = nullptr;
    plan->fuse_seen_at = 0;
    plan->fused_call_token = nullptr;
    plan->fused_call_target = nullptr;
    plan->fused_callee = nullptr;
    memset(plan->integer_literals, 0, sizeof(plan->integer_literals));
    for (unsigned i = 0; plan->integer_form && i < plan->block_literals; ++i)
        plan->integer_literals[i] = plan->literals[i].data.integer;
    memset(&plan->names, 0, sizeof(plan->names));
    memcpy(plan->steps, b->steps, steps_size);
    if (plan->calls_numbers) _link_call_plan_values(plan->steps, plan->count);
    plan->joins_two_calls = plan->calls_numbers && _joins_two_calls(plan->steps, plan->count);
    plan->held_operators = (_object_t**)((char*)plan->steps + steps_size);
    memcpy(plan->held_operators, b->held, held_size);
    plan->number_code = (_number_code_t*)((char*)plan->held_operators + held_size);
    memcpy(plan->number_code, coder.codes, codes_size);
    plan->first_number_apply = plan->number_code + plan->number_operands;
    plan->number_codes_end = plan->number_code + plan->number_count;
    if (plan->number_count) _choose_numeric_runs(plan);
    return plan;
}

// Follows the scan token by token; null when the scan would do anything a
// plan cannot replay. An expression the program's text ends in gets none:
// code loaded later would carry it on.
static _expr_plan_t* _follow_scan(_plan_builder_t* b, _ls_node_t* at) {
    b->operators[b->depth++] = _exp_bottom_marker;
    bool reexamine = false;
    while (at) {
        _object_t* c = _node_object(at);
        _step_outcome_e outcome = _STEP_FAILED;
        if (c->type == _KIND_SEPARATOR || c->type == _KIND_EOL) {
            outcome = b->brackets > 0 ? _STEP_FAILED : _STEP_ENDS;
        } else if (c->type == _KIND_FUNC && c->data.func->infix) {
            lm_func_t fn = c->data.func->pointer;
            if (!reexamine && fn == _core_open_bracket) ++b->brackets;
            if (!reexamine && fn == _core_close_bracket && --b->brackets < 0) outcome = _STEP_ENDS;
            else outcome = _take_operator(b, c, at->next);
            reexamine = outcome == _STEP_AGAIN && fn == _core_close_bracket;
        } else if (c->type == _KIND_FUNC && _ends_expression(c->data.func->pointer)) {
            outcome = b->brackets > 0 ? _STEP_FAILED : _STEP_ENDS;
        } else if (_ls_node_t* after = _take_operand(b, at)) {
            at = after;
            continue;
        }
        switch (outcome) {
        case _STEP_FAILED: return nullptr;
        case _STEP_TAKEN: at = at->next; break;
        case _STEP_AGAIN: break;
        case _STEP_ENDS:
            while (b->depth > 1)
                if (!_emit_reduce(b, at)) return nullptr;
            return _finish_plan(b, at);
        }
    }
    return nullptr;
}

static _expr_plan_t* _build_plan(_ls_node_t* start) {
    _plan_builder_t* b = (_plan_builder_t*)calloc(1, sizeof(_plan_builder_t));
    if (!b) return nullptr;
    _expr_plan_t* plan = _follow_scan(b, start);
    free(b);
    return plan;
}

_expr_plan_t* _build_expression_plan(_ls_node_t* start) {
    _expr_plan_t* plan = _build_plan(start);
    return plan ? plan : &_no_expression_plan;
}

void _forget_expression_plan(_ls_node_t* node) {
    if (node->extra && node->extra != &_no_expression_plan) free(node->extra);
    node->extra = nullptr;
}
