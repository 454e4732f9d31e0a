#pragma once
// Every allocation of the interpreter core goes through lm_malloc / lm_free so
// that lmm_allocated_bytes() always equals the bytes the core holds.
#include <cstddef>
#include <cstdint>

typedef void* (*lm_allocator_t)(size_t);
typedef void (*lm_free_func_t)(void*);

int lm_set_memory_manager(lm_allocator_t allocate, lm_free_func_t release);
void* lm_malloc(size_t n);
// lm_malloc for a block of zeros.
void* lm_zalloc(size_t n);
void* lm_realloc(void* p, size_t n);
void lm_free(void* p);
void* lm_memdup(const void* p, unsigned n);
char* lm_strdup(const char* text);
unsigned lm_block_size(const void* p);
int64_t lmm_allocated_bytes(void);
// How many blocks lm_malloc has handed out since the process started (every
// lm_realloc, lm_memdup and lm_strdup counts as one); the benchmarks read it.
uint64_t lmm_allocation_count(void);
// Whether lm_malloc takes small blocks from its pool (lm_pool.h) while no
// allocator is installed. On by default; off under AddressSanitizer, which
// only watches blocks of the system allocator, unless a test turns it on.
void lmm_set_pooling(bool on);
