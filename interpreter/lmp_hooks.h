#pragma once
// What libraries register on an LMPInterpreter to hear the core's hooks:
// call, disposing, collection and purging handlers, alive checkers, the
// call-depth limit, the collection interval, the calculation operators and
// the condition evaluator; and the extended-error scheme, whose texts a
// process-wide registry keeps by extended error number.
#include <functional>

#include "lmp_interpreter.h"
#include "lmp_shared_types.h"

typedef std::function<void(lm_interpreter_t*, void*, void (*)(lm_interpreter_t*, void*, lm_value_t))>
    LMPAliveChecker;
typedef int (*LMPCalcOperator)(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right,
                               lm_value_t* result);
typedef void (*LMPCondEvaluator)(lm_interpreter_t* s, const lm_value_t* condition, lm_value_t* result);

// Handler sets: ordered by address, without duplicates; dispatch walks them
// in ascending address order. The wrapper owns no handler.
void lmp_add_call_handler(LMPInterpreter* p, LMPCallHandler* h);
void lmp_remove_call_handler(LMPInterpreter* p, LMPCallHandler* h);
void lmp_add_disposing_handler(LMPInterpreter* p, LMPDisposingHandler* h);
void lmp_remove_disposing_handler(LMPInterpreter* p, LMPDisposingHandler* h);
void lmp_add_gc_handler(LMPInterpreter* p, LMPGCHandler* h);
void lmp_remove_gc_handler(LMPInterpreter* p, LMPGCHandler* h);
void lmp_add_purging_handler(LMPInterpreter* p, LMPPurgingHandler* h);
void lmp_remove_purging_handler(LMPInterpreter* p, LMPPurgingHandler* h);

// Alive checkers are keyed by the address of the callable passed in: keep
// it at a stable address and pass the same object to remove it.
void lmp_add_alive_checker(LMPInterpreter* p, const LMPAliveChecker& f);
void lmp_remove_alive_checker(LMPInterpreter* p, const LMPAliveChecker& f);
void lmp_alive_checker(lm_interpreter_t* s, void* data, lm_alive_marker_t marker);

// Call depth: 0 never refuses a call.
unsigned int lmp_get_call_stack_threshold(LMPInterpreter* p);
void lmp_set_call_stack_threshold(LMPInterpreter* p, unsigned int threshold);

// Collection interval in seconds: 0 lets every push ask for a collection.
float lmp_get_gc_interval(LMPInterpreter* p);
void lmp_set_gc_interval(LMPInterpreter* p, float seconds);

LMPCalcOperator lmp_get_calc_operator_add(LMPInterpreter* p);
void lmp_set_calc_operator_add(LMPInterpreter* p, LMPCalcOperator op);
LMPCalcOperator lmp_get_calc_operator_sub(LMPInterpreter* p);
void lmp_set_calc_operator_sub(LMPInterpreter* p, LMPCalcOperator op);
LMPCalcOperator lmp_get_calc_operator_mul(LMPInterpreter* p);
void lmp_set_calc_operator_mul(LMPInterpreter* p, LMPCalcOperator op);
LMPCalcOperator lmp_get_calc_operator_div(LMPInterpreter* p);
void lmp_set_calc_operator_div(LMPInterpreter* p, LMPCalcOperator op);
LMPCalcOperator lmp_get_calc_operator_neg(LMPInterpreter* p);
void lmp_set_calc_operator_neg(LMPInterpreter* p, LMPCalcOperator op);
LMPCondEvaluator lmp_get_cond_evaluator(LMPInterpreter* p);
void lmp_set_cond_evaluator(LMPInterpreter* p, LMPCondEvaluator evaluator);

// Extended errors: a library fails with lm_raise_error(s, l, 66, 201 + k).
// Number 1 (abort code 202) shows the interpreter's one-off message.
constexpr int LMP_ERROR_ONE_OFF = 1;
constexpr int LMP_ABORT_USER = LM_EXTENDED_ABORT_BASE;
constexpr int LMP_ABORT_ONE_OFF = LM_EXTENDED_ABORT_BASE + LMP_ERROR_ONE_OFF;

void lmp_set_error_message(int k, const char* text);
const char* lmp_get_error_message(int k);
void lmp_clear_error_message(void);
const char* lmp_get_one_off_error_message(LMPInterpreter* p);
void lmp_set_one_off_error_message(LMPInterpreter* p, const char* text);
int lmp_func_raise_string(lm_interpreter_t* s, void** l, const char* message);
int lmp_func_prompt_disabled(lm_interpreter_t* s, void** l, const char* name);
