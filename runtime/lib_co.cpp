// The coroutine script library. A CO value's record is its CoContext; the
// dispatcher behind the interpreter does the switching.
#include "lib_co.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lib_common.h"

namespace {

// Script types.

CoContext* co_of(lm_interpreter_t* s, lm_value_t v) {
    // Null for any value that is not a CO. The type code is compared before the cast, since other
    // libraries' referenced values arrive here as the same kind of record.
    if (v.type != LM_TYPE_USERTYPE_REF) return nullptr;
    void* data = nullptr;
    if (lm_get_ref_value(s, nullptr, v, &data) != LM_FUNC_OK || !data) return nullptr;
    LMPReferenced* ref = (LMPReferenced*)data;
    return ref->type == CO_TYPE ? (CoContext*)ref->data : nullptr;
}

void co_dtor(lm_interpreter_t* s, void* record) { co_value_destroyed(s, (CoContext*)record); }

// Hash and order both come from the address given, so a CO value equals only itself. Narrowing to
// unsigned can make two hashes collide; the comparison uses the full address and still tells them
// apart.
unsigned co_hash(lm_interpreter_t*, void* record) { return (unsigned)(uintptr_t)record; }

int co_compare(lm_interpreter_t*, void* a, void* b) {
    intptr_t x = (intptr_t)a;
    intptr_t y = (intptr_t)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void mark_if_counted(lm_interpreter_t* s, void* table, const lm_value_t& v, lm_alive_marker_t mark) {
    if (lmp_is_ref(v)) mark(s, table, v);
}

// Marks the values a coroutine keeps outside any script variable: its routine, its start arguments
// and the held value. A new lm_value_t field in CoContext needs marking here too. Nothing is
// marked during a purge.
void alive_checker(lm_interpreter_t* s, void* table, lm_value_t value, lm_alive_marker_t mark) {
    if (lmp_purging(lmp_get_interpreter_plus(s))) return;
    CoContext* co = co_of(s, value);
    if (!co) return;
    mark_if_counted(s, table, co->routine, mark);
    for (const lm_value_t& arg : co->args) mark_if_counted(s, table, arg, mark);
    mark_if_counted(s, table, co->held, mark);
}

int raise_invalid(lm_interpreter_t* s, void** l) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, CO_ABORT_INVALID_OPERATION);
}

// Member and collection requests hold a reference on the value meanwhile.
class RequestHold {
public:
    RequestHold(lm_interpreter_t* s, void** l, lm_value_t v) : s_(s), l_(l), v_(v) { lm_ref_value(s_, l_, v_); }
    ~RequestHold() { lm_unref_value(s_, l_, v_); }
    // A copy would drop the same reference a second time.
    RequestHold(const RequestHold&) = delete;
    RequestHold& operator=(const RequestHold&) = delete;

private:
    lm_interpreter_t* s_;
    void** l_;
    lm_value_t v_;
};

int push_held(lm_interpreter_t* s, void** l, CoContext* co) {
    // A coroutine that finished without returning has no value of its own, so what an earlier
    // YIELD left is let go before the push.
    if (co->finished && !co->returned) co->releaseHeld();
    return lm_push_value(s, l, co->held);
}

// Answers TYPE and GET. Any other name counts as handled with nothing pushed.
int member_request(lm_interpreter_t* s, void** l, lm_value_t* v, const char* name) {
    CoContext* co = co_of(s, *v);
    if (!co || !name) return LM_META_STATUS_HANDLED;
    RequestHold hold(s, l, *v);
    void* data = nullptr;
    lm_get_ref_value(s, l, *v, &data);
    if (strcmp(name, "TYPE") == 0) return lmp_push_ref_type(s, l, v, name, (LMPReferenced*)data);
    if (strcmp(name, "GET") == 0) {
        push_held(s, l, co);
        return LM_META_STATUS_ANSWERED;
    }
    return LM_META_STATUS_HANDLED;
}

// One step of iteration: resumes the coroutine, which hands back to the
// coroutine that iterates it (or to the main fiber), and answers whether a
// value is ready.
int move_next(lm_interpreter_t* s, void** l, CoContext* co) {
    // A finished coroutine is never run again; it just answers 0.
    if (co->finished) return lm_push_int(s, l, 0);
    CoDispatcher* d = co->dispatcher;
    // Must be set before run(), because YIELD reads it during the run to find where to hand back.
    co->resumer = d->current;
    co->run();
    // The run may have ended the coroutine's life, so its address is looked up in the live set
    // before any field of co is read again.
    if (!d->liveSet.count(co)) return lm_push_value(s, l, lmp_nil());
    // A returned value counts as one more element. A coroutine that yields 5 and returns 7 answers
    // 1, 1 and then 0; one that yields 5 and just ends answers 1 and then 0.
    if (co->returned) return lm_push_int(s, l, 1);
    return lm_push_int(s, l, co->finished ? 0 : 1);
}

int collection_request(lm_interpreter_t* s, void** l, lm_value_t* v, const char* name) {
    CoContext* co = co_of(s, *v);
    if (!co || !name) return LM_META_STATUS_HANDLED;
    RequestHold hold(s, l, *v);
    // A CO value is its own iterator, so a second loop over it goes on from where the first one
    // stopped.
    if (strcmp(name, "ITERATOR") == 0) {
        lm_push_value(s, l, *v);
        return LM_META_STATUS_ANSWERED;
    }
    if (strcmp(name, "MOVE_NEXT") == 0) {
        move_next(s, l, co);
        return LM_META_STATUS_ANSWERED;
    }
    return LM_META_STATUS_HANDLED;
}

void release_all(lm_interpreter_t* s, void** l, std::vector<lm_value_t>& values) {
    for (lm_value_t& v : values)
        if (lmp_is_ref(v)) lm_unref_value(s, l, v);
    values.clear();
}

// Native functions.

int pop_coroutine_arguments(lm_interpreter_t* s, void** l, lm_value_t* routine, std::vector<lm_value_t>* args) {
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_pop_routine(s, l, routine);
    while (result == LM_FUNC_OK && lm_has_arg(s, l)) {
        lm_value_t arg = lmp_nil();
        result = lm_pop_value(s, l, &arg);
        if (result == LM_FUNC_OK) args->push_back(arg);
    }
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    return result;
}

// COROUTINE(routine, args...): a CO value, not queued.
int create_coroutine(lm_interpreter_t* s, void** l) {
    lm_value_t routine = lmp_nil();
    std::vector<lm_value_t> args;
    int result = pop_coroutine_arguments(s, l, &routine, &args);
    CoDispatcher* d = co_dispatcher_of(s);
    if (result == LM_FUNC_OK && !d) result = raise_invalid(s, l);
    if (result != LM_FUNC_OK) {
        release_all(s, l, args);
        if (lmp_is_ref(routine)) lm_unref_value(s, l, routine);
        return result;
    }
    // The arguments move into the context here, so only the routine is left for this function to
    // release.
    CoContext* co = lmp_new<CoContext>(d, d->takeId(), s, l, routine, std::move(args));
    lm_value_t out = lmp_nil();
    // The null stands in the clone slot: a CO value has no clone function.
    lmp_new_ref(s, &out, CO_TYPE, co, co_dtor, nullptr, co_hash, co_compare, common_fmt);
    co->self = out;
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    lmp_add_purging_handler(p, co);
    lmp_add_gc_handler(p, co);
    lm_set_alive_checker_of_value(s, l, out, alive_checker);
    lm_override_value(s, l, out, LM_META_FUNC_COLL, (void*)collection_request);
    lm_override_value(s, l, out, LM_META_FUNC_MEMBER, (void*)member_request);
    result = lm_push_value(s, l, out);
    // The coroutine keeps a holder of its own on a lambda routine.
    if (lmp_is_ref(routine)) lm_unref_value(s, l, routine);
    return result;
}

// YIELD [value]: hands control back; its result is the yielded value.
int yield_coroutine(lm_interpreter_t* s, void** l) {
    CoDispatcher* d = s ? co_dispatcher_of(s) : nullptr;
    if (!d) return LM_FUNC_BYE;
    if (d->mainRuns()) return raise_invalid(s, l);
    CoContext* co = d->current;
    // The calling frame must be that of the coroutine's own routine, so a YIELD inside a routine
    // which that one calls is refused.
    if (co && lmm_get_routine_frame(s, co->routine) != lmm_get_calling_frame(s)) return raise_invalid(s, l);
    int result = lm_attempt_func_begin(s, l);
    lm_value_t value = lmp_nil();
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = lm_attempt_func_end(s, l);
    // The result has to be in place before the switch below, as this function goes on only when
    // the coroutine is resumed.
    if (result == LM_FUNC_OK) result = lm_push_value(s, l, value);
    // After a failure, or with no current coroutine, nothing keeps the value, so the popped
    // reference is dropped.
    if (result != LM_FUNC_OK || !co) {
        if (lmp_is_ref(value)) lm_unref_value(s, l, value);
        return result;
    }
    co->setHeld(value);
    lmp_gc_ref(s, value);
    CoContext* resumer = co->resumer;
    if (resumer && resumer->fiber && d->liveSet.count(resumer))
        resumer->run();
    else
        d->switchToMain();
    // Reached once this coroutine runs again. If it was marked finished while it waited, BYE is
    // answered instead of OK.
    return d->current && d->current->finished ? LM_FUNC_BYE : LM_FUNC_OK;
}

// GET_ERROR(co): the message of the coroutine's last error, once.
int get_coroutine_error(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    // Built after the pop so that it has the popped value, which it then releases on every return
    // below.
    LMPValueDisposer disposer(s, l, arg);
    if (result != LM_FUNC_OK) return result;
    CoContext* co = co_of(s, arg);
    if (!co) return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    // Without a fork there can be no error, and the answer is NIL.
    lm_error_e err = co->fork ? lm_get_last_error(co->fork, nullptr, nullptr, nullptr, nullptr) : LM_SUCCESS;
    if (err == LM_SUCCESS) return lm_push_value(s, l, lmp_nil());
    // The description is duplicated, so the pushed string has memory of its own.
    return lm_push_string(s, l, lm_strdup(lm_get_error_desc(err)));
}

// Whole milliseconds of a wait, kept to their full range: a negative or NaN
// wait is no wait.
unsigned long long wait_ms(const lm_value_t& v) {
    // An integer is widened before multiplying: 3000000 seconds give 3000000000 ms, which would
    // overflow a 32-bit int. A real 0.25 gives 250.
    double ms = v.type == LM_TYPE_INTEGER ? (double)v.value.integer * 1000.0 : (double)(v.value.real * 1000.0f);
    // Written as a negation because every comparison with NaN is false; ms <= 0 would let NaN
    // through to the cast.
    if (!(ms > 0)) return 0;
    // Casting a double beyond the 64-bit range is undefined, so the limit sits just under 2^64,
    // about 1.845e19.
    if (ms >= 1.8e19) return UINT64_MAX;
    return (unsigned long long)ms;
}

int wait_for(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    LMPValueDisposer disposer(s, l, arg);
    if (result != LM_FUNC_OK) return result;
    // The type is tested as a bit mask, which lets both integers and reals pass.
    if (!(arg.type & LM_TYPE_NUMBER)) {
        lm_push_value(s, l, lmp_nil());
        return lm_raise_error(s, l, LM_NUMBER_EXPECTED, LM_FUNC_ERR);
    }
    unsigned long long ms = wait_ms(arg);
    LMPStackedData data{};
    // The milliseconds fill the first sizeof(ms) bytes in host order and the rest stay zero;
    // whoever reads the value must copy out the same type.
    memcpy(data.bytes, &ms, sizeof(ms));
    lm_value_t out = lmp_nil();
    lmp_new_stk(s, &out, WAIT_FOR_TYPE, data);
    return lm_push_value(s, l, out);
}

// Verb handlers.

CoContext* verb_target(lm_interpreter_t* s, CommonReferencedInfo* info) {
    // A null makes the handler return false with error_raised unset, and the verb layer then
    // raises the unexpected-type error itself.
    if (!s || !info || !info->pointer || info->pointer->type != CO_TYPE) return nullptr;
    return (CoContext*)info->pointer->data;
}

bool refuse(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = raise_invalid(s, l);
    // Tells the verb layer that an error is already raised, so it keeps this one and raises no
    // second.
    info->error_raised = true;
    return false;
}

// START co: queues it; refused inside a coroutine, when queued or finished.
bool start_coroutine(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    CoContext* co = verb_target(s, info);
    if (!co) return false;
    CoDispatcher* d = co->dispatcher;
    if (!d || !co->fork || !d->mainRuns() || d->queued(co) || co->finished) return refuse(ret, s, l, info);
    d->queueToRun(co);
    // Forgets any coroutine that iterated this one earlier, so that its next YIELD goes to the
    // main fiber.
    co->resumer = nullptr;
    return true;
}

// ABORT co: stops it; refused inside a coroutine and when finished.
bool abort_coroutine(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    CoContext* co = verb_target(s, info);
    if (!co) return false;
    CoDispatcher* d = co->dispatcher;
    // Unlike START, this does not ask whether the coroutine is queued, so one that was never
    // started can be aborted too.
    if (!d || !co->fork || !d->mainRuns() || co->finished) return refuse(ret, s, l, info);
    co->resumer = nullptr;
    co->abort();
    return true;
}

}  // namespace

void use_lib_co(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    lmp_register_stk_type_name(s, WAIT_FOR_TYPE, "WAIT_FOR");
    lmp_register_ref_type_name(s, CO_TYPE, "CO");
    // Type names and functions are registered for each interpreter, but the verb handler tables
    // are shared by the whole process and are filled only once.
    if (first) {
        common_add_ref_handler(COMMON_START, CO_TYPE, start_coroutine);
        common_add_ref_handler(COMMON_ABORT, CO_TYPE, abort_coroutine);
    }
    lm_register_func(s, "COROUTINE", create_coroutine);
    lm_register_func(s, "YIELD", yield_coroutine);
    lm_register_func(s, "GET_ERROR", get_coroutine_error);
    lm_register_func(s, "WAIT_FOR", wait_for);
}
