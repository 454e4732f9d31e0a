// Tasks and their TASK values. A task outlives its value when the value is
// dropped while the task is queued: it is then disassociated (its script
// values released at once) and freed by the queue when handed back.
#include "task.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lib_common.h"
#include "work_queue.h"

namespace {

// Every time kept in a task comes from this one clock, so the differences taken in seal and
// TaskSleep::done compare like with like.
unsigned long long now_ms() { return (unsigned long long)lmp_ticks(); }

// The slot is set to nil after its reference is given back, so releasing it again does nothing.
// Purging, disassociation and the destructor may all reach the same slot and rely on this.
void release(lm_interpreter_t* s, lm_value_t& v) {
    if (lmp_is_ref(v)) lm_unref_value(s, nullptr, v);
    v = lmp_nil();
}

// Other usertype values share LM_TYPE_USERTYPE_REF, so the type tag is compared before the data is
// cast. Any failure gives null, and no reference is taken for the caller.
Task* task_of(lm_interpreter_t* s, lm_value_t v) {
    if (v.type != LM_TYPE_USERTYPE_REF) return nullptr;
    void* data = nullptr;
    if (lm_get_ref_value(s, nullptr, v, &data) != LM_FUNC_OK || !data) return nullptr;
    LMPReferenced* ref = (LMPReferenced*)data;
    return ref->type == TASK_TYPE ? (Task*)ref->data : nullptr;
}

void register_handlers(lm_interpreter_t* s, Task* t) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    lmp_add_disposing_handler(p, t);
    lmp_add_purging_handler(p, t);
}

void unregister_handlers(lm_interpreter_t* s, Task* t) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    lmp_remove_disposing_handler(p, t);
    lmp_remove_purging_handler(p, t);
}

// Runs when the TASK value is destroyed. The handlers go first on both paths, as the interpreter
// must not be left holding a task that is about to be freed. A task that has neither responded nor
// been left by the queue is only disassociated, because the queue still uses it.
void task_dtor(lm_interpreter_t* s, void* data) {
    Task* t = (Task*)data;
    if (!t) return;
    if (s) unregister_handlers(s, t);
    if (t->responsed() || t->leftByQueue())
        task_free(t);
    else
        t->disassociated(true);
}

// The copy needs its own registration, since task_dtor removes the handlers of whichever task its
// value holds. A failed allocation gives null.
void* task_clone(lm_interpreter_t* s, void* data) {
    Task* t = (Task*)data;
    if (!t) return nullptr;
    Task* copy = lmp_new<Task>(*t);
    if (copy) register_handlers(s, copy);
    return copy;
}

// Tasks are equal only by identity: hash and comparison both use the address.
unsigned task_hash(lm_interpreter_t*, void* data) { return (unsigned)(uintptr_t)data; }

// Compared rather than subtracted, since the difference of two addresses may not fit an int.
int task_compare(lm_interpreter_t*, void* a, void* b) {
    intptr_t x = (intptr_t)a;
    intptr_t y = (intptr_t)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Marks the callback, the result and the kept values, which the collector would otherwise not find
// through the TASK value. Nothing is marked while the interpreter is purging.
void task_alive_checker(lm_interpreter_t* s, void* table, lm_value_t value, lm_alive_marker_t mark) {
    if (lmp_purging(lmp_get_interpreter_plus(s))) return;
    Task* t = task_of(s, value);
    if (!t) return;
    const lm_value_t& callback = t->callback();
    if (!t->callback().empty()) mark(s, table, callback);
    if (lmp_is_ref(t->result())) mark(s, table, t->result());
    if (const std::vector<lm_value_t>* kept = t->referencing())
        for (const lm_value_t& v : *kept)
            if (lmp_is_ref(v)) mark(s, table, v);
}

// TYPE and GET of a TASK value.
int task_member_request(lm_interpreter_t* s, void** l, lm_value_t* v, const char* name) {
    Task* t = task_of(s, *v);
    // Held until the matching unref below, so that the task cannot go away while its member is
    // read.
    lm_ref_value(s, l, *v);
    int status = LM_META_STATUS_HANDLED;
    if (t && name && strcmp(name, "TYPE") == 0) {
        void* data = nullptr;
        lm_get_ref_value(s, l, *v, &data);
        status = lmp_push_ref_type(s, l, v, name, (LMPReferenced*)data);
    } else if (t && name && strcmp(name, "GET") == 0) {
        // The result slot starts as nil, so that is what GET pushes before a result has been set.
        lm_push_value(s, l, t->result());
        status = LM_META_STATUS_ANSWERED;
    }
    lm_unref_value(s, l, *v);
    return status;
}

}  // namespace

Task::Task(lm_interpreter_t* s) : interpreter_(s), tick_(now_ms()), result_(lmp_nil()) {}

// The result, callback, kept values and flags start afresh. Sharing the values without taking
// references would make two tasks release the same one.
Task::Task(const Task& other)
    : LMPDisposingHandler(), LMPPurgingHandler(), interpreter_(other.interpreter_), tick_(other.tick_),
      requestId_(other.requestId_), responseFn_(other.responseFn_), operateFn_(other.operateFn_),
      result_(lmp_nil()) {}

// A value about to be destroyed is no longer ours to release.
void Task::onDispose(LMPInterpreter*, LMPReferenced* ref) {
    if (!referencing_) return;
    for (lm_value_t& v : *referencing_) {
        void* data = nullptr;
        if (v.type == LM_TYPE_USERTYPE_REF && lm_get_ref_value(interpreter_, nullptr, v, &data) == LM_FUNC_OK &&
            data == ref) {
            // The entry stays in the list as nil, which release skips in clearReferencing.
            v = lmp_nil();
            return;
        }
    }
}

Task::~Task() {
    responseFn_ = nullptr;
    operateFn_ = nullptr;
    release(interpreter_, result_);
    clearReferencing();
    callback_.clear();
}

// Script values are given up while the interpreter can still take them back; the destructor then
// finds nil slots.
void Task::onPurging(LMPInterpreter*) { releaseScriptValues(); }

void Task::releaseScriptValues() {
    callback_.clear();
    release(interpreter_, result_);
    clearReferencing();
}

// Turns tick_ from a start time into a duration, which cost() reports: made at 1000 and sealed at
// 1250, it becomes 250. Call it once per task, as a second call would subtract the duration from
// the clock.
unsigned long long Task::seal() {
    tick_ = now_ms() - tick_;
    return tick_;
}

bool Task::done() const { return true; }

// Ignores the flag, so task_dtor frees a plain Task at once. TaskFunction and TaskSleep return the
// flag instead.
bool Task::responsed() const { return true; }

void Task::responsed(bool b) { responsedFlag_ = b; }

bool Task::disassociated() const { return disassociatedFlag_; }

void Task::disassociated(bool b) {
    disassociatedFlag_ = b;
    if (b) releaseScriptValues();
}

// Takes one reference for each entry added, paired with the release in clearReferencing. Values
// that are not references need no keeping and are ignored.
void Task::referencing(const lm_value_t& v) {
    if (!lmp_is_ref(v)) return;
    if (!referencing_) referencing_ = new std::vector<lm_value_t>();
    referencing_->push_back(v);
    lm_ref_value(interpreter_, nullptr, v);
}

void Task::clearReferencing() {
    if (!referencing_) return;
    for (lm_value_t& v : *referencing_) release(interpreter_, v);
    delete referencing_;
    referencing_ = nullptr;
}

TaskFunction::TaskFunction(lm_interpreter_t* s, const std::function<long(Task*)>& work,
                           const std::function<void(lm_value_t&, long)>& makeResult)
    : Task(s), work_(work), makeResult_(makeResult) {
    // The operation stores only a plain number in the task. The script value is made from it
    // later, in seal, on the interpreter thread.
    operateWith([this](Task* t) { workResult_ = work_(t); });
}

TaskFunction::~TaskFunction() {
    work_ = nullptr;
    makeResult_ = nullptr;
}

// Without a makeResult function the result stays as it was, and only the duration is recorded.
unsigned long long TaskFunction::seal() {
    if (makeResult_) makeResult_(resultSlot(), workResult_);
    tick() = now_ms() - tick();
    return tick();
}

bool TaskFunction::responsed() const { return Task::responsedFlag(); }

// The value is written through out even though it is an rvalue reference. When the allocation
// fails, null is returned and out is left untouched.
TaskFunction* TaskFunction::create(lm_value_t&& out, lm_interpreter_t* s, void** l,
                                   const std::function<long(Task*)>& work,
                                   const std::function<void(lm_value_t&, long)>& makeResult, TaskMetaFunc meta) {
    TaskFunction* t = lmp_new<TaskFunction>(s, work, makeResult);
    if (t) task_make_value(s, l, t, &out, meta);
    return t;
}

TaskSleep::TaskSleep(lm_interpreter_t* s, float seconds) : Task(s), seconds_(seconds), startTick_(now_ms()) {
    // A worker holds a sleep task at most 100 ms per turn, so one long sleep
    // cannot keep it from the other tasks.
    int slice = task_seconds_to_ms(seconds);
    operateWith([slice](Task*) { lmp_sleep(slice < 100 ? slice : 100); });
}

TaskSleep::~TaskSleep() {}

// The result is the number of seconds asked for; the time really spent goes to the tick.
unsigned long long TaskSleep::seal() {
    lmp_make_value(interpreter(), nullptr, resultSlot(), seconds_);
    tick() = now_ms() - tick();
    return tick();
}

// Measured from construction, not from the first turn. With 0.25 seconds the turns are 100 ms
// each, so after about 200 ms it is still false, and true after the third.
bool TaskSleep::done() const { return now_ms() - startTick_ >= (unsigned long long)task_seconds_to_ms(seconds_); }

bool TaskSleep::responsed() const { return Task::responsedFlag(); }

void task_make_value(lm_interpreter_t* s, void** l, Task* t, lm_value_t* out, TaskMetaFunc meta) {
    // The value must exist before the alive checker and the member override can be attached to it.
    // From here on its destroy callback, task_dtor, decides when the task is freed.
    lmp_new_ref(s, out, TASK_TYPE, t, task_dtor, task_clone, task_hash, task_compare, common_fmt);
    register_handlers(s, t);
    lm_set_alive_checker_of_value(s, l, *out, task_alive_checker);
    lm_override_value(s, l, *out, LM_META_FUNC_MEMBER, (void*)(meta ? meta : task_member_request));
}

void task_free(Task* t) { lmp_delete(t); }

// The negated test also catches NaN, for which every comparison is false. The upper bound is
// checked before the cast, because converting a double outside the range of int is undefined.
// Fractions of a millisecond are dropped: 1.5 gives 1500, 0.0015 gives 1.
int task_seconds_to_ms(float seconds) {
    double ms = (double)seconds * 1000.0;
    if (!(ms > 0)) return 0;
    if (ms >= 2147483647.0) return 2147483647;
    return (int)ms;
}
