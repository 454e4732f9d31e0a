// Fiber stacks and switches. The sanitizers must hear about every switch:
// AddressSanitizer keeps per-stack bookkeeping that a silent swapcontext
// would corrupt, and valgrind takes a jump between stacks for a stack
// overflow unless each stack is registered.
#include "fiber.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "lmp_interpreter.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_FIBER_ASAN 1
#endif
#endif

#ifdef ORVANE_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define ORVANE_FIBER_VALGRIND 1
#endif

namespace {

// The fiber that made the latest switch, so the one resumed can learn the
// stack it came from (the main fiber's bounds are known only this way).
thread_local fiber_t* switched_from = nullptr;

// Runs on the outgoing fiber's stack right before the swap. AddressSanitizer stores that fiber's
// fake stack handle in its record, to be handed back when the fiber is resumed.
void announce_switch(fiber_t* from, fiber_t* to) {
    switched_from = from;
#ifdef ORVANE_FIBER_ASAN
    __sanitizer_start_switch_fiber(&from->fakeStack, to->stackBottom, to->stackExtent);
#else
    (void)from;
    (void)to;
#endif
}

void finish_switch(fiber_t* self) {
#ifdef ORVANE_FIBER_ASAN
    const void* bottom = nullptr;
    size_t extent = 0;
    __sanitizer_finish_switch_fiber(self ? self->fakeStack : nullptr, &bottom, &extent);
    // Children get their bounds from map_stack, so a null bottom means the main fiber on its first
    // switch away. Filling it in here has the bounds ready before any switch back to it.
    if (switched_from && !switched_from->stackBottom) {
        switched_from->stackBottom = bottom;
        switched_from->stackExtent = extent;
    }
#else
    (void)self;
#endif
}

void fiber_proc_impl(fiber_t* fiber) {
    // A new fiber starts here and not after swapcontext, so the switch that began in
    // fiber_switch_to is completed here. Null is passed because a fresh stack has no saved fake
    // stack to restore.
    finish_switch(nullptr);
    if (fiber) fiber->proc(fiber);
}

// makecontext passes int arguments only: the pointer travels in two halves.
void fiber_entry(unsigned high, unsigned low) {
    // An address of 0x7F1234567890 arrives as 0x7F12 and 0x34567890.
    uintptr_t address = ((uintptr_t)high << 32) | (uintptr_t)low;
    fiber_proc_impl((fiber_t*)address);
}

fiber_t* new_fiber_record(void) {
    fiber_t* fiber = lmp_new<fiber_t>();
    if (!fiber) return nullptr;
    // The zeroes carry meaning: a null mapping marks a main fiber in fiber_destroy, and a null
    // stackBottom marks bounds not yet known.
    memset(fiber, 0, sizeof(*fiber));
    fiber->context = lmp_new<ucontext_t>();
    if (!fiber->context) {
        lmp_delete(fiber);
        return nullptr;
    }
    memset(fiber->context, 0, sizeof(ucontext_t));
    return fiber;
}

bool map_stack(fiber_t* fiber) {
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    // The extra page is the guard, so the usable stack keeps its full size. With 4096-byte pages
    // the mapping is 0x101000 bytes.
    fiber->mappingSize = FIBER_STACK_SIZE + page;
    void* mapping = mmap(nullptr, fiber->mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                         -1, 0);
    if (mapping == MAP_FAILED) return false;
    // The stack grows down, so the guard page sits at the lowest address.
    if (mprotect(mapping, page, PROT_NONE) != 0) {
        munmap(mapping, fiber->mappingSize);
        return false;
    }
    fiber->mapping = mapping;
    fiber->stackSize = FIBER_STACK_SIZE;
    fiber->stackBottom = (char*)mapping + page;
    fiber->stackExtent = FIBER_STACK_SIZE;
#ifdef ORVANE_FIBER_VALGRIND
    fiber->valgrindStackId =
        VALGRIND_STACK_REGISTER((char*)fiber->stackBottom, (char*)fiber->stackBottom + FIBER_STACK_SIZE);
#endif
    return true;
}

void free_record(fiber_t* fiber) {
    ucontext_t* context = fiber->context;
    lmp_delete(context);
    lmp_delete(fiber);
}

}  // namespace

fiber_t* fiber_create_main(void) {
    fiber_t* fiber = new_fiber_record();
    if (!fiber) return nullptr;
    // The slot starts out pointing at the main fiber, which is the one running. Children copy the
    // slot's address, so one write tells the whole group who runs.
    fiber->current = lmp_new<fiber_t*>(fiber);
    if (!fiber->current) {
        free_record(fiber);
        return nullptr;
    }
    return fiber;
}

fiber_t* fiber_create(fiber_t* main, fiber_proc_t proc, void* userData) {
    if (!main || !proc) return nullptr;
    fiber_t* fiber = new_fiber_record();
    if (!fiber) return nullptr;
    // getcontext has to fill the context before makecontext may change it. When either step fails
    // no mapping is left behind, so freeing the record is enough.
    if (getcontext(fiber->context) != 0 || !map_stack(fiber)) {
        free_record(fiber);
        return nullptr;
    }
    fiber->current = main->current;
    fiber->proc = proc;
    fiber->userData = userData;
    fiber->context->uc_stack.ss_sp = (void*)fiber->stackBottom;
    fiber->context->uc_stack.ss_size = FIBER_STACK_SIZE;
    fiber->context->uc_stack.ss_flags = 0;
    // With no successor context, returning from proc would end the thread, so a body has to finish
    // by switching away.
    fiber->context->uc_link = nullptr;
    uintptr_t address = (uintptr_t)fiber;
    makecontext(fiber->context, (void (*)())fiber_entry, 2, (unsigned)(address >> 32), (unsigned)address);
    return fiber;
}

void fiber_destroy(fiber_t* fiber) {
    if (!fiber) return;
    // Only a child has a mapping; a main fiber owns the shared slot instead. Destroy the main
    // fiber last, since its children still read that slot on a switch, and never destroy a child
    // while running on its stack.
    if (fiber->mapping) {
#ifdef ORVANE_FIBER_VALGRIND
        VALGRIND_STACK_DEREGISTER(fiber->valgrindStackId);
#endif
        munmap(fiber->mapping, fiber->mappingSize);
        fiber->context->uc_stack.ss_sp = nullptr;
    } else {
        fiber_t** slot = fiber->current;
        lmp_delete(slot);
    }
    free_record(fiber);
}

void fiber_switch_to(fiber_t* target) {
    if (!target || !target->current) return;
    fiber_t* previous = *target->current;
    // Switching to the running fiber does nothing.
    if (previous == target) return;
    *target->current = target;
    announce_switch(previous, target);
    // Returns only once another fiber switches back to previous, perhaps after many other
    // switches.
    swapcontext(previous->context, target->context);
    // By now previous is running again on its own stack, so its own saved fake stack is the one to
    // restore.
    finish_switch(previous);
}

bool fiber_is_running(const fiber_t* fiber) { return fiber && fiber->current && *fiber->current == fiber; }
