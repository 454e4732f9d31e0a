#pragma once
// Tasks: a unit of background work and, at the same time, the script value
// TASK that a script may keep, query and drop at any time. The operation
// runs on a worker and touches only what the task owns; script values are
// read and made only on the interpreter thread (seal, the response function
// and the callbacks of the value).
#include <functional>
#include <vector>

#include "lmp_hooks.h"
#include "lmp_types.h"

constexpr long TASK_TYPE = 0x5441534B;  // 'TASK'

class Task : public LMPDisposingHandler, public LMPPurgingHandler {
public:
    explicit Task(lm_interpreter_t* s);
    Task(const Task& other);
    Task& operator=(const Task&) = delete;

    void onDispose(LMPInterpreter* p, LMPReferenced* ref) override;
    ~Task() override;
    void onPurging(LMPInterpreter* p) override;
    virtual unsigned long long seal();
    virtual bool done() const;
    virtual bool responsed() const;
    virtual void responsed(bool b);
    virtual bool disassociated() const;
    virtual void disassociated(bool b);

    lm_interpreter_t* interpreter() const { return interpreter_; }
    unsigned long long requestId() const { return requestId_; }
    void requestId(unsigned long long id) { requestId_ = id; }
    unsigned long long cost() const { return tick_; }
    std::function<void(Task*)> operate() const { return operateFn_; }
    std::function<void(Task*)> handleResponse() const { return responseFn_; }
    void handleResponse(const std::function<void(Task*)>& f) { responseFn_ = f; }
    LMPRoutine& callback() { return callback_; }
    void callback(LMPRoutine&& r) { callback_ = std::move(r); }
    const lm_value_t& result() const { return result_; }
    void result(const lm_value_t& v) { result_ = v; }
    const std::vector<lm_value_t>* referencing() const { return referencing_; }
    void referencing(const lm_value_t& v);
    void clearReferencing();
    // Set when the queue shut down while the task's value still existed:
    // the value's destroy callback frees the task then.
    bool leftByQueue() const { return leftByQueue_; }
    void leftByQueue(bool b) { leftByQueue_ = b; }

protected:
    bool responsedFlag() const { return responsedFlag_; }
    void operateWith(const std::function<void(Task*)>& f) { operateFn_ = f; }
    void releaseScriptValues();
    unsigned long long& tick() { return tick_; }
    lm_value_t& resultSlot() { return result_; }

private:
    lm_interpreter_t* interpreter_;
    unsigned long long tick_;
    unsigned long long requestId_ = 0;
    std::function<void(Task*)> responseFn_;
    std::function<void(Task*)> operateFn_;
    bool responsedFlag_ = false;
    bool disassociatedFlag_ = false;
    bool leftByQueue_ = false;
    LMPRoutine callback_;
    lm_value_t result_;
    std::vector<lm_value_t>* referencing_ = nullptr;
};

typedef lm_meta_func_t TaskMetaFunc;

class TaskFunction : public Task {
public:
    // Makes the task and its TASK value in out; neither pushes the value
    // nor queues the task.
    static TaskFunction* create(lm_value_t&& out, lm_interpreter_t* s, void** l,
                                const std::function<long(Task*)>& work,
                                const std::function<void(lm_value_t&, long)>& makeResult, TaskMetaFunc meta);
    TaskFunction(lm_interpreter_t* s, const std::function<long(Task*)>& work,
                 const std::function<void(lm_value_t&, long)>& makeResult);
    ~TaskFunction() override;
    unsigned long long seal() override;
    bool responsed() const override;
    using Task::responsed;

private:
    std::function<long(Task*)> work_;
    long workResult_ = 0;
    std::function<void(lm_value_t&, long)> makeResult_;
};

class TaskSleep : public Task {
public:
    TaskSleep(lm_interpreter_t* s, float seconds);
    ~TaskSleep() override;
    unsigned long long seal() override;
    bool done() const override;
    bool responsed() const override;
    using Task::responsed;

private:
    float seconds_;
    unsigned long long startTick_;
};

// Makes the TASK value of a task already built and registers the task's
// handlers; the value's member requests go to meta, or the common ones.
void task_make_value(lm_interpreter_t* s, void** l, Task* t, lm_value_t* out, TaskMetaFunc meta);
// Destroys and frees a task.
void task_free(Task* t);
// The milliseconds of a number of seconds, clamped: nothing for NaN or less
// than 0, and no more than a 32-bit count for huge or infinite ones.
int task_seconds_to_ms(float seconds);
