// The coroutine dispatcher and the coroutine records. A coroutine's fiber
// is switched to only from the main fiber or from the coroutine that
// resumes it; passes run on the main fiber only, so they never nest.
#include "coroutine.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lm_memory.h"

namespace {

unsigned long long now_ms() { return (unsigned long long)lmp_ticks(); }

void print_fiber_line(const char* what, const void* fiber) {
    printf("%s: 0x%llx.\n", what, (unsigned long long)(uintptr_t)fiber);
}

bool is_wait(const lm_value_t& v, unsigned long long* ms) {
    if (!lmp_is_stk(v) || lmp_get_stk_type(v) != WAIT_FOR_TYPE) return false;
    LMPStackedData data;
    lmp_get_stk_data(v, &data);
    memcpy(ms, data.bytes, sizeof(*ms));
    return true;
}

lm_value_t make_wait(lm_interpreter_t* s, unsigned long long ms) {
    LMPStackedData data{};
    memcpy(data.bytes, &ms, sizeof(ms));
    lm_value_t out = lmp_nil();
    lmp_new_stk(s, &out, WAIT_FOR_TYPE, data);
    return out;
}

void release_value(lm_interpreter_t* s, lm_value_t& v) {
    if (lmp_is_ref(v)) lm_unref_value(s, nullptr, v);
    v = lmp_nil();
}

void remove_handlers(lm_interpreter_t* s, CoContext* co) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    lmp_remove_purging_handler(p, co);
    lmp_remove_gc_handler(p, co);
}

void free_record(lm_interpreter_t* s, CoContext* co) {
    remove_handlers(s, co);
    lmp_delete(co);
}

// The body every coroutine fiber runs. It never returns: the fiber's last
// switch hands control away for good.
void co_proc(fiber_t* fiber) {
    CoContext* co = (CoContext*)fiber->userData;
    CoDispatcher* d = co->dispatcher;
    lmp_srand();
    lm_value_t result = lmp_nil();
    co->routine.eval(&result, &co->cursor, co->args);
    for (lm_value_t& arg : co->args) release_value(co->fork, arg);
    co->args.clear();
    co->finished = true;
    if (memcmp(&result, &co->held, sizeof(result)) != 0) {
        co->setHeld(result);
        co->returned = true;
    } else {
        release_value(co->fork, result);
    }
    d->unqueue(co);
    if (d->current == co) d->current = nullptr;
    co->ended = true;
    CoContext* resumer = co->resumer;
    if (resumer && resumer->fiber && d->liveSet.count(resumer)) resumer->run();
    for (;;) d->switchToMain();
}

}  // namespace

CoContext::CoContext(CoDispatcher* d, unsigned long long id_, lm_interpreter_t* s, void** l,
                     const lm_value_t& routineValue, std::vector<lm_value_t>&& arguments)
    : dispatcher(d), id(id_), cursor(l ? *l : nullptr), self(lmp_nil()), held(lmp_nil()) {
    owner = d->interpreter;
    fiber = fiber_create(d->mainFiber, co_proc, this);
    if (fiber) print_fiber_line("Created fiber", fiber);
    lm_interpreter_t* root = nullptr;
    lmp_get_forked_root(s, &root);
    lm_fork(&fork, root, true);
    lm_set_stack_size(fork, FIBER_STACK_SIZE);
    routine = LMPRoutine(fork, routineValue);
    lm_get_routine_type(fork, routineValue, &routineType);
    args = std::move(arguments);
    d->addLive(this);
}

CoContext::~CoContext() { dtor(); }

void CoContext::onPurging(LMPInterpreter*) { clear(); }

void CoContext::onPrepareGc(LMPInterpreter*, void*) {}

// A value of a record the collection sweeps goes with it unless something
// reachable holds it (an argument may hold the record's own value): the
// sweep drops the holder this record has on it, so the record forgets it
// without a release.
static void forget_if_swept(lm_interpreter_t* root, void* table, lm_value_t& v) {
    if (lmp_is_ref(v) && lmm_swept_unless_reachable(root, table, &v)) v = lmp_nil();
}

void CoContext::onPrevGc(LMPInterpreter*, void* table) {
    if (!fork) return;
    lm_value_t routineValue = routine;
    bool selfSwept = lmp_is_ref(self) && lmm_just_to_be_collected(owner, table, &self);
    bool routineSwept = lmp_is_ref(routineValue) && lmm_just_to_be_collected(owner, table, &routineValue);
    if (!selfSwept && !routineSwept) return;
    forget_if_swept(owner, table, held);
    for (lm_value_t& arg : args) forget_if_swept(owner, table, arg);
    if (!finished) dispatcher->markForAbort(this);
}

// After the sweep a value may point at a freed record, so nothing here reads
// one: the collector answers by the record's address alone, and the routine
// is known to be a lambda from when the coroutine was made.
void CoContext::onPostGc(LMPInterpreter*, void* table) {
    if (lmm_just_has_been_collected(owner, table, &self)) self = lmp_nil();
    lm_value_t routineValue = routine;
    if (routineType == LM_ROUTINE_TYPE_LAMBDA && lmm_just_has_been_collected(owner, table, &routineValue)) {
        loseRoutine();
        // The collection freed the lambda: the holder is gone, so the
        // routine is emptied in place without a release.
        new (&routine) LMPRoutine();
    }
    for (lm_value_t& arg : args)
        if (lmm_just_has_been_collected(owner, table, &arg)) arg = lmp_nil();
    if (lmm_just_has_been_collected(owner, table, &held)) held = lmp_nil();
}

void CoContext::run() {
    if (ended || !fiber) return;
    bool wasFinished = finished;
    if (abortRequested && !finished) finished = true;
    lastTick = now_ms();
    CoDispatcher* d = dispatcher;
    d->current = this;
    started = true;
    fiber_switch_to(fiber);
    // The fiber that made this call may come back only after the record
    // was torn down (a coroutine that yielded to its resumer, unwound when
    // the program ends after the resumer went): the record is not touched
    // then.
    if (!d->liveSet.count(this)) return;
    if (!wasFinished && finished) finishBookkeeping();
}

void CoContext::finishBookkeeping() {
    lmp_gc_ref(owner, self);
    loseRoutine();
    routine.clear();
    releaseArgs();
    lmp_gc_ref(owner, held);
}

// A coroutine that never ran is finished without running any of its body.
void CoContext::finishUnstarted() {
    finished = true;
    ended = true;
    dispatcher->unqueue(this);
    finishBookkeeping();
}

void CoContext::abort() {
    loseRoutine();
    releaseHeld();
    abortRequested = true;
    if (started)
        run();
    else
        finishUnstarted();
}

// Resumes a coroutine that is suspended mid-routine until its routine has
// ended and its stack unwound: a fiber destroyed with live frames would leak
// everything they hold. One resume is not always enough: a coroutine that
// stopped in an error, or inside another that it iterates, goes on to its
// next YIELD, which hands back before it answers that the routine ends.
void CoContext::unwind() {
    resumer = nullptr;
    abortRequested = true;
    while (fiber && !ended && dispatcher->mainRuns()) run();
}

void CoContext::loseRoutine() {
    if (dispatcher && fork) dispatcher->loseOwner(id);
}

void CoContext::releaseArgs() {
    for (lm_value_t& arg : args) release_value(owner, arg);
    args.clear();
}

void CoContext::setHeld(const lm_value_t& v) {
    releaseHeld();
    held = v;
    if (v.type == LM_TYPE_STRING) held.value.string = lm_strdup(v.value.string ? v.value.string : "");
}

void CoContext::releaseHeld() {
    if (held.type == LM_TYPE_STRING) {
        lm_free(held.value.string);
        held = lmp_nil();
    }
    release_value(owner, held);
}

void CoContext::clear() {
    loseRoutine();
    routine.clear();
    releaseArgs();
    releaseHeld();
}

void CoContext::dtor() {
    if (fork && dispatcher) {
        if (started && !ended && dispatcher->mainRuns()) unwind();
        dispatcher->forget(this);
    }
    clear();
    if (fork) lm_join(&fork);
    if (fiber) {
        print_fiber_line("Destroyed fiber", fiber);
        fiber_destroy(fiber);
        fiber = nullptr;
    }
}

CoDispatcher::CoDispatcher(lm_interpreter_t* s) : interpreter(s) {
    mainFiber = fiber_create_main();
    if (mainFiber) print_fiber_line("Created main fiber", mainFiber);
}

CoDispatcher::~CoDispatcher() {}

// A routine that one coroutine has called stays its own until it ends or is
// aborted; calls from the main program are never refused, and are answered
// without the frame the owner tables need.
int CoDispatcher::onPrevCall(lm_interpreter_t* s, void** l, void* routine) {
    return current ? claimRoutine(s, l, routine) : LM_FUNC_OK;
}

int CoDispatcher::claimRoutine(lm_interpreter_t* s, void** l, void* routine) {
    auto owner = routineOwners.find(routine);
    if (owner != routineOwners.end()) {
        if (owner->second == current->id) return LM_FUNC_OK;
        return lm_raise_error(s, l, LM_EXTENDED_ABORT, CO_ABORT_ALREADY_CALLED);
    }
    routineOwners[routine] = current->id;
    ownedRoutines[current->id].push_back(routine);
    return LM_FUNC_OK;
}

int CoDispatcher::onPostCall(lm_interpreter_t*, void**, void*) { return LM_FUNC_OK; }

unsigned long long CoDispatcher::takeId() {
    unsigned long long id = nextId;
    nextId = nextId + 1 == 0 ? 1 : nextId + 1;
    return id;
}

bool CoDispatcher::mainRuns() const { return fiber_is_running(mainFiber); }

void CoDispatcher::switchToMain() {
    lastTick = now_ms();
    mainResumed = true;
    current = nullptr;
    if (mainFiber) fiber_switch_to(mainFiber);
}

bool CoDispatcher::queued(CoContext* co) const {
    for (CoContext* each : runQueue)
        if (each == co) return true;
    return false;
}

void CoDispatcher::unqueue(CoContext* co) {
    for (auto it = runQueue.begin(); it != runQueue.end(); ++it) {
        if (*it == co) {
            runQueue.erase(it);
            return;
        }
    }
}

void CoDispatcher::loseOwner(unsigned long long id) {
    auto owned = ownedRoutines.find(id);
    if (owned == ownedRoutines.end()) return;
    for (void* routine : owned->second) routineOwners.erase(routine);
    ownedRoutines.erase(owned);
}

// Only a live coroutine's calls are ever claimed, so the dispatcher hears
// calls only while one lives: the main program's calls cost it nothing.
void CoDispatcher::addLive(CoContext* co) {
    if (liveSet.empty()) lmp_add_call_handler(lmp_get_interpreter_plus(interpreter), this);
    liveSet.insert(co);
}

// Drops every trace of a record that is being torn down, so that no queue,
// set or resumer link can reach it afterwards.
void CoDispatcher::forget(CoContext* co) {
    if (liveSet.erase(co) && liveSet.empty()) lmp_remove_call_handler(lmp_get_interpreter_plus(interpreter), this);
    abortSet.erase(co);
    unqueue(co);
    if (current == co) current = nullptr;
    for (CoContext* other : liveSet)
        if (other->resumer == co) other->resumer = nullptr;
}

// Every queued coroutine leaves the queue: a started one is resumed so its
// pending YIELD ends it, one that never ran is finished without running.
void CoDispatcher::abortAll() {
    while (!runQueue.empty()) {
        std::deque<CoContext*> copy = runQueue;
        for (CoContext* co : copy) {
            if (!queued(co)) continue;
            co->resumer = nullptr;
            co->abort();
            unqueue(co);
        }
    }
}

void CoDispatcher::tearDownLive() {
    while (!liveSet.empty()) (*liveSet.begin())->dtor();
    routineOwners.clear();
    ownedRoutines.clear();
}

void CoDispatcher::abortCollected() {
    while (!abortSet.empty()) {
        CoContext* co = *abortSet.begin();
        abortSet.erase(abortSet.begin());
        if (!liveSet.count(co) || co->finished) continue;
        co->resumer = nullptr;
        co->abort();
    }
}

void CoDispatcher::freeDead() {
    while (!deadSet.empty()) {
        CoContext* co = *deadSet.begin();
        deadSet.erase(deadSet.begin());
        free_record(interpreter, co);
    }
}

void CoDispatcher::queueToRun(CoContext* co) {
    runQueue.push_back(co);
    mayHavePending = true;
}

void CoDispatcher::markForAbort(CoContext* co) {
    abortSet.insert(co);
    mayHavePending = true;
}

void CoDispatcher::markDead(CoContext* co) {
    deadSet.insert(co);
    mayHavePending = true;
}

void CoDispatcher::pass() {
    std::deque<CoContext*> copy = runQueue;
    for (CoContext* co : copy) {
        if (!queued(co)) continue;
        unsigned long long wait = 0;
        if (is_wait(co->held, &wait)) {
            unsigned long long now = now_ms();
            unsigned long long elapsed = now - co->lastTick;
            unsigned long long remain = elapsed <= wait ? wait - elapsed : 0;
            co->held = make_wait(interpreter, remain);
            co->lastTick = now;
            if (remain) continue;
        }
        co->run();
    }
}

CoDispatcher* co_dispatcher_of(lm_interpreter_t* s) {
    return (CoDispatcher*)lmp_get_co_dispatcher(lmp_get_interpreter_plus(s));
}

CoDispatcher* co_dispatcher_create(lm_interpreter_t* s) {
    if (!s) return nullptr;
    return lmp_new<CoDispatcher>(s);
}

void co_dispatcher_destroy(CoDispatcher* d, lm_interpreter_t* s) {
    if (!d) return;
    d->abortAll();
    d->tearDownLive();
    d->freeDead();
    lmp_remove_call_handler(lmp_get_interpreter_plus(s), d);
    if (d->mainFiber) {
        print_fiber_line("Destroyed main fiber", d->mainFiber);
        fiber_destroy(d->mainFiber);
    }
    lmp_delete(d);
}

void co_dispatch_pending(CoDispatcher* d, bool force) {
    if (!d->mainFiber || !d->mainRuns()) return;
    if (!d->runQueue.empty()) {
        unsigned long long now = now_ms();
        if (force || !d->mainResumed || now - d->lastTick >= d->interval) d->pass();
    }
    d->abortCollected();
    d->freeDead();
    d->mayHavePending = !(d->runQueue.empty() && d->abortSet.empty() && d->deadSet.empty());
}

void co_dispatch_to_main(CoDispatcher* d) {
    if (!d || d->mainRuns()) return;
    // An aborted coroutine is never resumed again: left suspended where it
    // failed, its fiber would be destroyed with live frames and what they
    // hold would leak. Its error ends its routine instead, whatever error
    // the program has pending.
    if (d->current && d->current->abortRequested) return;
    d->switchToMain();
}

void co_mark_alive(CoDispatcher* d, lm_interpreter_t* s, void* table, lm_alive_marker_t mark) {
    if (!d || !s || !mark) return;
    for (CoContext* co : d->runQueue)
        if (co->self.type == LM_TYPE_USERTYPE_REF) mark(s, table, co->self);
}

void co_abort_all(CoDispatcher* d) {
    if (!d) return;
    d->abortAll();
    d->tearDownLive();
}

void co_value_destroyed(lm_interpreter_t* s, CoContext* co) {
    if (!co) return;
    co->self = lmp_nil();
    CoDispatcher* d = co_dispatcher_of(s);
    // A record whose fiber is on the way to its end (its last arguments
    // may hold its own value) must not be freed under that fiber.
    bool fiber_at_rest = co->ended ? d == nullptr || d->mainRuns() : !co->started;
    if (!d || !co->fork || (co->finished && fiber_at_rest)) {
        free_record(s, co);
        return;
    }
    d->unqueue(co);
    d->markDead(co);
}
