#include "lib_exception.h"

#include <cstring>
#include <string>

#include "lmp_hooks.h"
#include "lmp_types.h"

namespace {

struct TryArgs {
    lm_value_t routines[3] = {lmp_nil(), lmp_nil(), lmp_nil()};
    int count = 0;
    int silent = 1;

    const lm_value_t& body() const { return routines[0]; }
    const lm_value_t* handler() const { return count > 1 ? &routines[1] : nullptr; }
    const lm_value_t* finally() const { return count > 2 ? &routines[2] : nullptr; }
};

// Every popped routine goes into the alive collection at once, so a lambda
// stays reachable for the collector while script code runs.
int pop_try_args(lm_interpreter_t* s, void** l, TryArgs* args, LMPAliveValueColl* alive) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    for (int i = 0; i < 3 && (i == 0 || lm_has_arg(s, l)); ++i) {
        lm_value_t routine = lmp_nil();
        int result = lmp_pop_routine(s, l, &routine);
        if (routine.type == LM_TYPE_ROUTINE) {
            args->routines[args->count++] = routine;
            alive->add(routine);
        } else if (lmp_is_ref(routine)) {
            lm_unref_value(s, l, routine);
        }
        if (result) return result;
    }
    if (lm_has_arg(s, l)) {
        if (int result = lm_pop_int(s, l, &args->silent)) return result;
    }
    return lm_attempt_close_bracket(s, l);
}

// The message a catch routine receives, copied out of wherever the failing
// interpreter keeps it so that the routine may fail or raise in turn.
std::string failure_message(lm_interpreter_t* fork, lm_error_e err, int result) {
    const char* text = nullptr;
    if (err == LM_EXTENDED_ABORT) {
        int k = result - LM_EXTENDED_ABORT_BASE;
        text = k == LMP_ERROR_ONE_OFF ? lmp_get_one_off_error_message(lmp_get_interpreter_plus(fork))
                                      : lmp_get_error_message(k);
    } else {
        text = lm_get_error_desc(err);
    }
    return text && *text ? text : "User raised";
}

// Runs the body in a fork; the result is the error to raise in the caller,
// 0 when the body succeeded or its failure was handled.
int run_guarded(lm_interpreter_t* s, void** l, const TryArgs& args, lm_value_t* ret) {
    lm_interpreter_t* fork = nullptr;
    if (int result = lm_fork(&fork, s, false)) return result;
    if (args.silent) lm_set_error_handler(fork, nullptr);
    int called = lmp_eval_routine_with_return(fork, l, args.body(), ret);
    lm_error_e err = lm_get_last_error(fork, nullptr, nullptr, nullptr, nullptr);
    int raised = LM_FUNC_OK;
    if (err != LM_SUCCESS) {
        *ret = lmp_nil();
        std::string message = failure_message(fork, err, called);
        if (args.handler()) {
            lm_value_t text;
            lmp_make_value(s, l, text, message);
            lmp_eval_routine(s, l, *args.handler(), {text});
        }
        if (args.finally()) lmp_eval_routine(s, l, *args.finally());
        if (!args.handler()) raised = lm_raise_error(s, l, err, called);
    } else if (args.finally()) {
        lmp_eval_routine(s, l, *args.finally());
    }
    // A returned text belongs to the fork and goes with it.
    if (ret->type == LM_TYPE_STRING)
        ret->value.string = lm_strdup(ret->value.string);
    lm_join(&fork);
    return raised;
}

// The routines are released with the collector held off, since a release
// may let a push inside it collect a routine still to be released.
int release_routines(lm_interpreter_t* s, void** l, const TryArgs& args) {
    bool collecting = lm_get_gc_enabled(s);
    lm_set_gc_enabled(s, false);
    int result = LM_FUNC_OK;
    for (int i = 0; i < args.count; ++i) {
        if (!lmp_is_ref(args.routines[i])) continue;
        int released = lm_unref_value(s, l, args.routines[i]);
        if (result == LM_FUNC_OK) result = released;
    }
    lm_set_gc_enabled(s, collecting);
    return result;
}

// The pushed result takes its own holder of a counted value, so the one the
// call handed over goes back; a copied text passes to the interpreter.
int push_result(lm_interpreter_t* s, void** l, lm_value_t ret) {
    if (ret.type == LM_TYPE_STRING) return lm_push_string(s, l, ret.value.string);
    int pushed = lm_push_value(s, l, ret);
    if (lmp_is_ref(ret)) lm_dispose_value(s, ret);
    return pushed;
}

int exception_try(lm_interpreter_t* s, void** l) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    LMPAliveValueColl alive;
    const LMPAliveChecker checker = [&alive](lm_interpreter_t* i, void* data, lm_alive_marker_t marker) {
        alive.mark(i, data, marker);
    };
    lmp_add_alive_checker(p, checker);
    TryArgs args;
    lm_value_t ret = lmp_nil();
    int result = pop_try_args(s, l, &args, &alive);
    if (result == LM_FUNC_OK) result = run_guarded(s, l, args, &ret);
    lmp_remove_alive_checker(p, checker);
    int released = release_routines(s, l, args);
    if (result == LM_FUNC_OK) result = released;
    int pushed = push_result(s, l, ret);
    return result == LM_FUNC_OK ? pushed : result;
}

}  // namespace

void use_lib_exception(LMPInterpreter* p, bool) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (s) lm_register_func(s, "TRY", exception_try);
}
