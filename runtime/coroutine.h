#pragma once
// Coroutines of an interpreter: each runs a script routine on a fiber of its
// own, in an interpreter forked from the root, and hands control back with
// YIELD or by ending. The dispatcher keeps the started ones in a run queue
// and resumes them in turn from the host's step hook and stepping callback.
// Everything here runs on the interpreter thread.
#include <deque>
#include <list>
#include <set>
#include <unordered_map>
#include <vector>

#include "fiber.h"
#include "lmp_hooks.h"
#include "lmp_types.h"

constexpr long CO_TYPE = 0x434F524F;          // 'CORO', the CO value
constexpr unsigned int WAIT_FOR_TYPE = 0x5746;  // 'WF', a yielded wait
constexpr int CO_ABORT_ALREADY_CALLED = LM_EXTENDED_ABORT_BASE + 8;
constexpr int CO_ABORT_INVALID_OPERATION = LM_EXTENDED_ABORT_BASE + 10;

class CoDispatcher;

class CoContext : public LMPPurgingHandler, public LMPGCHandler {
public:
    CoContext(CoDispatcher* dispatcher, unsigned long long id, lm_interpreter_t* s, void** l, const lm_value_t& routine,
              std::vector<lm_value_t>&& args);
    CoContext(const CoContext&) = delete;
    CoContext& operator=(const CoContext&) = delete;
    void onPurging(LMPInterpreter* p) override;
    virtual ~CoContext();
    void onPrepareGc(LMPInterpreter* p, void* table) override;
    void onPrevGc(LMPInterpreter* p, void* table) override;
    void onPostGc(LMPInterpreter* p, void* table) override;

    void run();
    void abort();
    void requestAbort();
    void loseRoutine();
    void clear();
    void dtor();
    void setHeld(const lm_value_t& v);
    void releaseHeld();

    CoDispatcher* dispatcher;
    // The root interpreter, which releases the values this record holds.
    lm_interpreter_t* owner;
    unsigned long long id;
    CoContext* resumer = nullptr;
    fiber_t* fiber = nullptr;
    lm_interpreter_t* fork = nullptr;
    void* cursor;
    lm_value_t self;
    LMPRoutine routine;
    lm_routine_type_e routineType = LM_ROUTINE_TYPE_SCRIPT;
    std::vector<lm_value_t> args;
    lm_value_t held;
    bool started = false;
    bool returned = false;
    bool finished = false;
    bool abortRequested = false;
    // Its body has run to its end (or was never to run): no switch to its
    // fiber may happen any more.
    bool ended = false;
    unsigned long long lastTick = 0;

private:
    void finishBookkeeping();
    void finishUnstarted();
    void unwind();
    void releaseArgs();
};

class CoDispatcher final : public LMPCallHandler {
public:
    explicit CoDispatcher(lm_interpreter_t* s);
    CoDispatcher(const CoDispatcher&) = delete;
    CoDispatcher& operator=(const CoDispatcher&) = delete;
    int onPrevCall(lm_interpreter_t* s, void** l, void* routine) override;
    int onPostCall(lm_interpreter_t* s, void** l, void* routine) override;
    ~CoDispatcher();

    unsigned long long takeId();
    bool mainRuns() const;
    void switchToMain();
    bool queued(CoContext* co) const;
    void unqueue(CoContext* co);
    void loseOwner(unsigned long long id);
    void addLive(CoContext* co);
    void forget(CoContext* co);
    void abortAll();
    void tearDownLive();
    void abortCollected();
    void freeDead();
    void pass();
    // What puts a record in the run queue, the abort set or the dead set:
    // each notes that a dispatch may have something to do.
    void queueToRun(CoContext* co);
    void markForAbort(CoContext* co);
    void markDead(CoContext* co);

    fiber_t* mainFiber = nullptr;
    unsigned long long interval = 20;
    // When the main routine last got the fiber back; a tick of 0 is a time
    // like any other, so whether there was such a switch is its own flag.
    unsigned long long lastTick = 0;
    bool mainResumed = false;
    lm_interpreter_t* interpreter;
    unsigned long long nextId = 1;
    CoContext* current = nullptr;
    std::unordered_map<void*, unsigned long long> routineOwners;
    std::unordered_map<unsigned long long, std::list<void*>> ownedRoutines;
    std::set<CoContext*> deadSet;
    std::set<CoContext*> liveSet;
    std::deque<CoContext*> runQueue;
    // Coroutines a collection found unreachable: aborted after it, since
    // resuming one inside the collection would run script code there.
    std::set<CoContext*> abortSet;
    // Set whenever a record goes into the run queue or one of the sets,
    // cleared by a dispatch that leaves all three empty: the host's check
    // after every statement reads this one flag.
    bool mayHavePending = false;

private:
    // A call inside the running coroutine: the routine becomes its own, or
    // is refused when another coroutine owns it.
    [[gnu::noinline]] int claimRoutine(lm_interpreter_t* s, void** l, void* routine);
};

CoDispatcher* co_dispatcher_of(lm_interpreter_t* s);
// The CO value's destroy callback: a finished record goes at once, an
// unfinished one at the end of the next pass (or at once without a
// dispatcher).
void co_value_destroyed(lm_interpreter_t* s, CoContext* co);

// The host's entry points.
CoDispatcher* co_dispatcher_create(lm_interpreter_t* s);
void co_dispatcher_destroy(CoDispatcher* d, lm_interpreter_t* s);
// A dispatch with something queued, found unreachable or dead.
void co_dispatch_pending(CoDispatcher* d, bool force);
// Whether a dispatch may have anything to do: something queued, found
// unreachable or dead since a dispatch last found nothing (a dispatch with
// nothing to do does nothing). The host asks after every statement, and with
// nothing pending neither dispatches nor reads the clock.
inline bool co_has_pending(const CoDispatcher* d) { return d && d->mayHavePending; }
// The flag co_has_pending reads, for a host that keeps it at hand.
inline const bool* co_pending_flag(const CoDispatcher* d) { return &d->mayHavePending; }
void co_dispatch_to_main(CoDispatcher* d);
void co_mark_alive(CoDispatcher* d, lm_interpreter_t* s, void* table, lm_alive_marker_t mark);
void co_abort_all(CoDispatcher* d);
