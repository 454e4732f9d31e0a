#pragma once
// Expression plans (lm_expr_plan.cpp builds them, lm_eval.cpp and
// lm_numeric_runners.cpp replay them): the steps of an expression's scan
// worked out once, their numeric form, and the plan record kept on the
// expression's first node.
//
// Index: plan steps (_plan_step_t) - numbers apart from objects (_number_t) -
// the numeric form (_number_code_t) - the plan (_expr_plan_t) - making,
// finding and forgetting a node's plan.
#include "lm_core.h"

typedef enum { _PLAN_OPERAND, _PLAN_APPLY, _PLAN_CALL } _plan_step_e;
typedef struct _plan_step_t {
    _plan_step_e kind;
    // In a plan of calls over numbers, where every step yields one value: an
    // operator's form over numbers and the steps whose values it takes, and
    // for every step the step that takes its value (the plan's count for the
    // last).
    uint8_t number_op;
    uint8_t left;
    uint8_t right;
    uint8_t taken_by;
    _object_t* token;  // the operand, the operator applied, or the call, subscript or prefix operator
    // An operator: where the scan stands when it fails. A call: the called
    // token's node.
    _ls_node_t* node;
    // A call: the node after its close bracket, the scan's open brackets,
    // and the operators the scan holds meanwhile (a slice of the plan's pool).
    _ls_node_t* after;
    // A call or subscript of one plain token in brackets: that token.
    _object_t* subscript;
    int brackets;
    unsigned held_from;
    unsigned held_count;
} _plan_step_t;
// A plan of only operands and at least one of the arithmetic and comparison
// operators also has a form the evaluator works over plain numbers on the
// native stack: its operands first (reading them changes nothing), then its
// operators, each code's value kept apart by its index.
typedef enum { _NUMBER_LITERAL, _NUMBER_VARIABLE, _NUMBER_ELEMENT, _NUMBER_NEGATE, _NUMBER_APPLY } _number_code_e;
enum { _NUMBER_CODES = 24, _CALL_PLAN_STEPS = 8, _BLOCK_LITERALS = 4 };
// A number apart from any object: its kind and its four data bytes, as an
// object holds them.
typedef struct _number_t {
    _data_e type;
    union {
        int integer;
        float real;
    } data;
} _number_t;
typedef struct _number_code_t {
    uint8_t kind;
    uint8_t op;     // an operator: its form over numbers
    uint8_t left;   // a negation or an operator: the codes whose values it takes
    uint8_t right;
    // An element: whether a unary minus stands before its subscript, which
    // only a dictionary's key may have.
    bool negated;
    _number_t literal;     // a literal: its number
    _object_t* token;      // the literal, the variable, the array (or its variable), the operator
    _object_t* subscript;  // an element: its one plain subscript, negated or not
    _ls_node_t* node;      // an operator: where the scan stands when it fails; an element: its token
    // A variable, or an element read from a variable: what its name resolved
    // to when the plan's names were last resolved together, kept by the
    // replay.
    mutable _object_t* named;
} _number_code_t;
typedef struct _expr_plan_t {
    _ls_node_t* end;  // the node the evaluation leaves the cursor on
    unsigned count;
    unsigned number_count;     // 0 for a plan with no numeric form
    unsigned number_operands;  // the codes before the first operator
    // The values of the literal codes the numeric form starts with, as far
    // as the block goes (zeros after them), copied at once.
    unsigned block_literals;
    _number_t literals[_BLOCK_LITERALS];
    bool negates;
    // Number literals, arithmetic and at least one call of a routine, whose
    // values are most often numbers: the evaluator keeps them off the object
    // stacks until a call yields anything else.
    bool calls_numbers;
    // Such a plan of two calls and the operator over their values, as
    // f(a) + g(b), which the evaluator replays without walking its steps.
    bool joins_two_calls;
    // Every name a code reads (a variable's, or that of the variable an
    // element is read from) is a plain name (no path, not ME), which
    // resolves alike for as long as names stands; the replay stamps names
    // when it resolves them all, and clears its generation before it
    // resolves any.
    bool plain_names;
    mutable _name_cache_t names;
    // No variable code's name has dots or is ME.
    bool undotted;
    // The numeric form is one operator over two literals or variables, and
    // its names are undotted.
    bool binary;
    // Every literal of the numeric form is an integer and every code a
    // literal, a variable or an operator that most often makes an integer of
    // integers; the block's literals as integers; whether every literal is
    // one a real holds exactly.
    bool integer_form;
    bool exact_literals;
    // The integer form whose every name is plain (no path, not ME), one
    // name or many: a statement assigning it to a plain variable may run
    // as a whole once it is remembered below.
    bool fusable;
    int integer_literals[_BLOCK_LITERALS];
    // The plain variable's token a statement "name = <this plan>" assigns
    // to, and the variable it named, when its name and the plan's names
    // were found under the stamp names holds; cleared by every new stamp.
    mutable _object_t* fused_token;
    mutable _object_t* fused_target;
    mutable uint64_t fuse_seen_at;  // the names' generation at the last general run
    // A plan of one call by name (s = f(s)) that a statement assigns to a
    // plain variable: the statement's token, the variable it named and the
    // variable holding what the call names, both found under the stamp
    // names holds; cleared by every new stamp.
    mutable _object_t* fused_call_token;
    mutable _object_t* fused_call_target;
    mutable _object_t* fused_callee;
    // A binary plan: its variables' tokens, the left one first (null for a
    // literal), and its integer literal if it has one.
    _object_t* binary_operands[2];
    int binary_literal;
    // The runs that work the numeric form out, picked for its shape when the
    // plan is made: one delivering into a number, one into an object.
    int (*run_into_number)(lm_interpreter_t*, const struct _expr_plan_t*, _ls_node_t**, _number_t*);
    int (*run_into_object)(lm_interpreter_t*, const struct _expr_plan_t*, _ls_node_t**, _object_t*);
    _number_code_t* number_code;
    // Where the numeric form's operators start, and its end.
    const _number_code_t* first_number_apply;
    const _number_code_t* number_codes_end;
    _object_t** held_operators;
    _plan_step_t steps[];
} _expr_plan_t;
// Marks a node whose expression was looked at and cannot be planned.
extern _expr_plan_t _no_expression_plan;
_expr_plan_t* _build_expression_plan(_ls_node_t* start);
// The plan of the expression starting at the node, made on first use (never
// in plain mode); null when it has none.
inline const _expr_plan_t* _expression_plan(lm_interpreter_t* s, _ls_node_t* start) {
    if (!start->extra) start->extra = s->plain ? &_no_expression_plan : _build_expression_plan(start);
    return start->extra == &_no_expression_plan ? nullptr : (const _expr_plan_t*)start->extra;
}
void _forget_expression_plan(_ls_node_t* node);
// lm_numeric_runners.cpp: picks the runners of a plan whose numeric form is
// made.
void _choose_numeric_runs(_expr_plan_t* plan);
// The tests of a node's plan as it was made, whatever the moment (the
// evaluator's entry points add the reading's limits): the plan, or null
// before the expression's first evaluation; the mark of an expression
// without a plan has neither form.
inline const _expr_plan_t* _plan_at(const _ls_node_t* start) {
    return start ? (const _expr_plan_t*)start->extra : nullptr;
}
// The numeric form a(i) OP literal, or literal OP a(i).
inline bool _is_element_with_literal(const _expr_plan_t* plan) {
    const _number_code_t* code = plan->number_code;
    return plan->number_count == 3 && code[0].kind == _NUMBER_LITERAL && code[1].kind == _NUMBER_ELEMENT;
}
// Planned with a numeric form: the quick test before _calc_number_into, so
// that other expressions pay nothing more for it.
inline bool _has_numeric_plan(const _ls_node_t* start) {
    const _expr_plan_t* plan = _plan_at(start);
    return plan && plan->number_count;
}
// Planned as calls over numbers, which no lone number makes.
inline bool _has_call_plan(const _ls_node_t* start) {
    const _expr_plan_t* plan = _plan_at(start);
    return plan && plan->calls_numbers;
}
