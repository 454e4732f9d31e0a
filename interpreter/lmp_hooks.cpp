// The hooks the core calls into its wrapper, dispatched to the handler sets
// that libraries register: calls, collections, alive values, conditions on
// user types, and whether a push may start a collection.
#include <cmath>

#include "lmp_call_watch.h"
#include "lmp_record.h"

// The watch answers most calls on its own, so every change of the set
// changes it too.
static void lmp_watch_call_handlers(LMPInterpreter* p) {
    // The two watch fields are never both set: no handler gives null and false, one gives its
    // pointer and false, two give null and true. lmp_watched_prev_call relies on this, as it tests
    // the sole handler first and takes null with false as nothing to ask.
    size_t count = p->call_handlers.size();
    p->watch.sole_call_handler = count == 1 ? *p->call_handlers.begin() : nullptr;
    p->watch.several_call_handlers = count > 1;
}

void lmp_add_call_handler(LMPInterpreter* p, LMPCallHandler* h) {
    if (!p) return;
    p->call_handlers.insert(h);
    // Recounting from the container, not adjusting a counter, keeps the watch right even when the
    // insertion leaves the size as it was.
    lmp_watch_call_handlers(p);
}

void lmp_remove_call_handler(LMPInterpreter* p, LMPCallHandler* h) {
    if (!p) return;
    p->call_handlers.erase(h);
    // Must follow the erase: when two handlers become one, the one left moves into the sole slot,
    // and when the last goes the slot is cleared, so the core does not call a removed handler.
    lmp_watch_call_handlers(p);
}

void lmp_publish_watch(LMPInterpreter* p) {
    // The core gets the address of the watch inside the record, not a copy, so later changes show
    // without publishing again. The pointer must not be used once the record is gone.
    if (p && p->interpreter) p->interpreter->wrapper_watch = &p->watch;
}

// Unlike call handlers, the sets below have no mirror in the watch, so changing them needs no
// refresh.
void lmp_add_disposing_handler(LMPInterpreter* p, LMPDisposingHandler* h) {
    if (p) p->disposing_handlers.insert(h);
}

void lmp_remove_disposing_handler(LMPInterpreter* p, LMPDisposingHandler* h) {
    if (p) p->disposing_handlers.erase(h);
}

void lmp_add_gc_handler(LMPInterpreter* p, LMPGCHandler* h) {
    if (p) p->gc_handlers.insert(h);
}

void lmp_remove_gc_handler(LMPInterpreter* p, LMPGCHandler* h) {
    if (p) p->gc_handlers.erase(h);
}

void lmp_add_purging_handler(LMPInterpreter* p, LMPPurgingHandler* h) {
    if (p) p->purging_handlers.insert(h);
}

void lmp_remove_purging_handler(LMPInterpreter* p, LMPPurgingHandler* h) {
    if (p) p->purging_handlers.erase(h);
}

void lmp_add_alive_checker(LMPInterpreter* p, const LMPAliveChecker& f) {
    // The key is the address of the caller's own object, so removal needs that same object; an
    // equal checker at another address does not match.
    if (p) p->alive_checkers.emplace(&f, f);
}

void lmp_remove_alive_checker(LMPInterpreter* p, const LMPAliveChecker& f) {
    if (p) p->alive_checkers.erase(&f);
}

// A checker may add or remove checkers while it runs: the keys are taken
// first and each is looked up again before its call.
void lmp_alive_checker(lm_interpreter_t* s, void* data, lm_alive_marker_t marker) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (!p) return;
    std::vector<const LMPAliveChecker*> keys;
    for (const auto& entry : p->alive_checkers) keys.push_back(entry.first);
    for (const LMPAliveChecker* key : keys) {
        auto found = p->alive_checkers.find(key);
        // A checker removed by an earlier one in this round is skipped, and one added during the
        // round is not among the keys, so it waits for the next.
        if (found == p->alive_checkers.end()) continue;
        // The local copy keeps the callable alive if the checker removes its own entry while
        // running.
        LMPAliveChecker call = found->second;
        call(s, data, marker);
    }
}

static const char* const lmp_call_stack_overflow = "Call stack overflow";

// What lmp_get_interpreter_plus answers, read in place: every call and every
// push asks.
static LMPInterpreter* lmp_plus_of(lm_interpreter_t* s) { return s ? (LMPInterpreter*)s->userdata : nullptr; }

// Several handlers take the snapshot's way.
int lmp_dispatch_prev_call(lm_interpreter_t* s, void** l, void* routine) {
    // The record is used without a null test, so the interpreter's userdata must name one by the
    // time several handlers are reported.
    return lmp_dispatch_until_failure(lmp_plus_of(s)->call_handlers,
                                      [s, l, routine](LMPCallHandler* h) { return h->onPrevCall(s, l, routine); });
}

int lmp_dispatch_post_call(lm_interpreter_t* s, void** l, void* routine) {
    return lmp_dispatch_until_failure(lmp_plus_of(s)->call_handlers,
                                      [s, l, routine](LMPCallHandler* h) { return h->onPostCall(s, l, routine); });
}

int lmp_refuse_deep_call(lm_interpreter_t* s, void** l) {
    lmp_set_one_off_error_message(lmp_plus_of(s), lmp_call_stack_overflow);
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF);
}

int lmp_on_prev_call(lm_interpreter_t* s, void** l, void* routine, unsigned int depth) {
    LMPInterpreter* p = lmp_plus_of(s);
    // Serves interpreters with no published watch; the same depth limit and handlers apply through
    // the record.
    return p ? lmp_watched_prev_call(&p->watch, s, l, routine, depth) : LM_FUNC_OK;
}

int lmp_on_call_stack_overflow(lm_interpreter_t* s, void** l) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    // Without a record only the message is lost; the error is still raised.
    if (p) lmp_set_one_off_error_message(p, lmp_call_stack_overflow);
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF);
}

int lmp_on_post_call(lm_interpreter_t* s, void** l, void* routine) {
    LMPInterpreter* p = lmp_plus_of(s);
    return p ? lmp_watched_post_call(&p->watch, s, l, routine) : LM_FUNC_OK;
}

unsigned int lmp_get_call_stack_threshold(LMPInterpreter* p) { return p ? p->watch.call_stack_threshold : 0; }

void lmp_set_call_stack_threshold(LMPInterpreter* p, unsigned int threshold) {
    // With a limit of 3, a call at depth 2 passes, since 2 + 1 is not above 3, and one at depth 3
    // is refused. Setting 0 lifts the limit.
    if (p) p->watch.call_stack_threshold = threshold;
}

void lmp_on_prepare_gc(lm_interpreter_t* s, void* table) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p) lmp_dispatch(p->gc_handlers, [p, table](LMPGCHandler* h) { h->onPrepareGc(p, table); });
}

void lmp_on_prev_gc(lm_interpreter_t* s, void* table) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p) lmp_dispatch(p->gc_handlers, [p, table](LMPGCHandler* h) { h->onPrevGc(p, table); });
}

void lmp_on_post_gc(lm_interpreter_t* s, void* table) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p) lmp_dispatch(p->gc_handlers, [p, table](LMPGCHandler* h) { h->onPostGc(p, table); });
}

// The clock is read only when collections keep an interval, out of line, so
// that every push without one asks in a frame of nothing.
_LM_OUT_OF_LINE static bool lmp_gc_interval_passed(LMPInterpreter* p) {
    unsigned long long now = lmp_timestamp();
    // The values are unsigned, so a clock behind the stamp would wrap the subtraction below into a
    // huge interval and pass.
    if (p->last_gc_stamp >= now) return false;
    if (now - p->last_gc_stamp < p->gc_interval) return false;
    // Only a yes moves the stamp, so asking early does not prolong the wait. With stamp 1000 and
    // interval 500, 1400 is refused and 1500 passes and becomes the new stamp; asking again at
    // once gets a no.
    p->last_gc_stamp = now;
    return true;
}

bool lmp_gc_now(lm_interpreter_t* s) {
    LMPInterpreter* p = lmp_plus_of(s);
    if (!p || !p->gc_interval) return true;
    return lmp_gc_interval_passed(p);
}

float lmp_get_gc_interval(LMPInterpreter* p) { return p ? (float)lmp_ulltime_to_dsecond(p->gc_interval) : 0.0f; }

void lmp_set_gc_interval(LMPInterpreter* p, float seconds) {
    if (!p) return;
    p->gc_interval = lmp_dsecond_to_ulltime(seconds);
    // Taken from the converted interval, not from the seconds, so a value that converts to zero
    // counts as untimed here just as in lmp_gc_now.
    p->watch.timed_collections = p->gc_interval != 0;
}

#define LMP_HOOK_SLOT(NAME, TYPE)                                                \
    TYPE lmp_get_##NAME(LMPInterpreter* p) { return p ? p->NAME : nullptr; }     \
    void lmp_set_##NAME(LMPInterpreter* p, TYPE hook) {                          \
        if (p) p->NAME = hook;                                                   \
    }
LMP_HOOK_SLOT(calc_operator_add, LMPCalcOperator)
LMP_HOOK_SLOT(calc_operator_sub, LMPCalcOperator)
LMP_HOOK_SLOT(calc_operator_mul, LMPCalcOperator)
LMP_HOOK_SLOT(calc_operator_div, LMPCalcOperator)
LMP_HOOK_SLOT(calc_operator_neg, LMPCalcOperator)
LMP_HOOK_SLOT(cond_evaluator, LMPCondEvaluator)
#undef LMP_HOOK_SLOT

int lmp_on_calc(lm_interpreter_t* s, void** l, _calc_hook_e op, lm_value_t* left, lm_value_t* right,
                lm_value_t* result) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (!p) return LM_FUNC_ERR;
    // The order must match the values of _calc_hook_e, as op is used directly as the index.
    LMPCalcOperator hooks[] = {p->calc_operator_add, p->calc_operator_sub, p->calc_operator_mul,
                               p->calc_operator_div, p->calc_operator_neg};
    LMPCalcOperator hook = hooks[op];
    return hook ? hook(s, l, left, right, result) : LM_FUNC_ERR;
}

// A user-type condition holds unless an installed evaluator says otherwise.
void lmp_on_cond(lm_interpreter_t* s, const lm_value_t* condition, lm_value_t* result) {
    if (!result) return;
    *result = lmp_nil();
    // The default of 1 is written before the evaluator runs, so one that leaves the result alone
    // lets the condition hold.
    result->type = LM_TYPE_INTEGER;
    result->value.integer = 1;
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    if (p && p->cond_evaluator) p->cond_evaluator(s, condition, result);
}
