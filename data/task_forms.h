#pragma once
// What the data libraries' task forms share. With the interpreter's async
// flag set, a long operation answers a TASK and does its work on the work
// queue's worker. The object the work uses (an archive, a connection) is
// shared between its script value and the task, so it ends only when both
// have let go, whichever goes first; and its `busy` lock keeps the worker's
// use and the script's apart. Byte buffers cross as copies, never as the
// script's own buffer, which the script may drop while the worker runs.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

#include "bytes.h"
#include "lmp_interpreter.h"
#include "task.h"

struct TaskShared {
    std::mutex busy;
    std::atomic<int> holders{1};
};

// The script value's hold on the object ends; the last holder destroys it.
template <typename T>
void task_let_go(T* object, void (*destroy)(T*)) {
    if (object && --object->holders == 0) destroy(object);
}

// A further hold on the object, for a task; it lets go with its last copy.
template <typename T>
std::shared_ptr<T> task_share(T* object, void (*destroy)(T*)) {
    ++object->holders;
    return std::shared_ptr<T>(object, [destroy](T* held) { task_let_go(held, destroy); });
}

// A byte buffer owned by whichever of the two task functions holds it last.
struct TaskBuffer {
    Bytes* bytes;
    explicit TaskBuffer(Bytes* given = bytes_create()) : bytes(given) {}
    TaskBuffer(const TaskBuffer&) = delete;
    TaskBuffer& operator=(const TaskBuffer&) = delete;
    ~TaskBuffer() { bytes_destroy(bytes); }
    // The buffer for a script value to own; none is left here.
    Bytes* release() {
        Bytes* out = bytes;
        bytes = nullptr;
        return out;
    }
};

// A copy of the buffer, for the worker to read while the script goes on.
std::shared_ptr<TaskBuffer> task_buffer_copy(Bytes* source);

// Makes the task of `work` (on the worker) and `result` (its script value,
// on the interpreter thread), keeps the given values referenced while the
// task lives and pushes the TASK value. Answers the push's result code.
int task_form_push(lm_interpreter_t* s, void** l, const std::function<long(Task*)>& work,
                   const std::function<void(lm_value_t&, long)>& result, std::initializer_list<lm_value_t> kept);

// Whether the operation runs as a task: the interpreter's async flag.
inline bool task_form_wanted(lm_interpreter_t* s) { return lmp_get_async(lmp_get_interpreter_plus(s)); }
