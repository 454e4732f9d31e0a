#pragma once
// Fibers: machine contexts switched with swapcontext, all on one thread. A
// main fiber stands for the thread's own stack; child fibers run a body on
// a private stack mapped with a guard page below it, so a body that
// overruns its stack faults at once instead of writing over the heap.
#include <cstddef>
#include <ucontext.h>

struct fiber_t;
typedef void (*fiber_proc_t)(fiber_t* fiber);

enum { FIBER_STACK_SIZE = 0x100000 };

struct fiber_t {
    // Shared by a main fiber and all its children: the fiber now running.
    fiber_t** current;
    unsigned long long stackSize;
    ucontext_t* context;
    fiber_proc_t proc;
    void* userData;
    // The mapping behind a child's stack, guard page included.
    void* mapping;
    size_t mappingSize;
    // What the sanitizers are told about this fiber's stack.
    const void* stackBottom;
    size_t stackExtent;
    void* fakeStack;
    unsigned valgrindStackId;
};

fiber_t* fiber_create_main(void);
// Null without a main fiber or a body, or when no stack can be mapped.
fiber_t* fiber_create(fiber_t* main, fiber_proc_t proc, void* userData);
void fiber_destroy(fiber_t* fiber);
void fiber_switch_to(fiber_t* target);
bool fiber_is_running(const fiber_t* fiber);
