#include "lm_memory.h"

#include <cstdlib>
#include <cstddef>
#include <cstring>

static lm_allocator_t _lm_allocate_func = nullptr;
static lm_free_func_t _lm_free_func = nullptr;
static int64_t _lm_allocated = 0;
static uint64_t _lm_allocation_count = 0;

// The size header in front of each block lets lm_free account for the block
// without the caller remembering its size; it takes a whole alignment unit so
// that the block after it stays aligned for any record.
typedef uint32_t _mem_header_t;
static const size_t _HEADER_SPACE = alignof(std::max_align_t);

int lm_set_memory_manager(lm_allocator_t allocate, lm_free_func_t release) {
    _lm_allocate_func = allocate;
    _lm_free_func = release;
    return 0;
}

static void* _raw_alloc(size_t n) { return _lm_allocate_func ? _lm_allocate_func(n) : malloc(n); }

static void _raw_free(void* p) {
    if (_lm_free_func)
        _lm_free_func(p);
    else
        free(p);
}

void* lm_malloc(size_t n) {
    if (n > UINT32_MAX - _HEADER_SPACE) return nullptr;
    char* block = (char*)_raw_alloc(n + _HEADER_SPACE);
    if (!block) return nullptr;
    *(_mem_header_t*)block = (_mem_header_t)n;
    _lm_allocated += (int64_t)n;
    ++_lm_allocation_count;
    return block + _HEADER_SPACE;
}

unsigned lm_block_size(const void* p) {
    if (!p) return 0;
    return *(const _mem_header_t*)((const char*)p - _HEADER_SPACE);
}

void lm_free(void* p) {
    if (!p) return;
    char* block = (char*)p - _HEADER_SPACE;
    _lm_allocated -= (int64_t)*(_mem_header_t*)block;
    _raw_free(block);
}

void* lm_realloc(void* p, size_t n) {
    void* fresh = lm_malloc(n);
    if (!fresh || !p) return fresh;
    unsigned old = lm_block_size(p);
    memcpy(fresh, p, old < n ? old : n);
    lm_free(p);
    return fresh;
}

void* lm_memdup(const void* p, unsigned n) {
    if (!p) return nullptr;
    void* copy = lm_malloc(n);
    if (copy && n) memcpy(copy, p, n);
    return copy;
}

char* lm_strdup(const char* text) {
    if (!text) return nullptr;
    return (char*)lm_memdup(text, (unsigned)strlen(text) + 1);
}

int64_t lmm_allocated_bytes(void) { return _lm_allocated; }

uint64_t lmm_allocation_count(void) { return _lm_allocation_count; }
