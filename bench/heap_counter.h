#pragma once
// Every heap allocation of the process (malloc, calloc, realloc, and so
// operator new too) is counted by standing in for the C library's entry
// points; a measurement's share is the difference across it. The sanitizers
// bring their own allocator, so under them nothing is counted. Included by
// one file of a program only.
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
static constexpr bool heap_counted = false;
static uint64_t heap_calls = 0;
#else
static constexpr bool heap_counted = true;
static uint64_t heap_calls = 0;

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    ++heap_calls;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    ++heap_calls;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    ++heap_calls;
    return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }
}
#endif
