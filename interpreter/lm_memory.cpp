#include "lm_memory.h"

#include <cstdlib>
#include <cstddef>
#include <cstring>

#include "lm_inline.h"
#include "lm_pool.h"

static lm_allocator_t _lm_allocate_func = nullptr;
static lm_free_func_t _lm_free_func = nullptr;
static int64_t _lm_allocated = 0;
static uint64_t _lm_allocation_count = 0;

// The size header in front of each block lets lm_free account for the block
// without the caller remembering its size, and names the pool class the
// block came from (0: the allocator pair). It takes one word, so the block
// after it is aligned for every record the core makes (pointers, 64-bit
// integers, doubles); a wider header would cost each element of a large
// collection another 8 bytes.
typedef struct _mem_header_t {
    uint32_t size;
    uint8_t pool_class;
} _mem_header_t;
static const size_t _HEADER_SPACE = sizeof(void*);
static_assert(sizeof(_mem_header_t) <= _HEADER_SPACE && _HEADER_SPACE % _POOL_GRAIN == 0);
static_assert(_HEADER_SPACE >= alignof(double) && _HEADER_SPACE >= alignof(int64_t));

// AddressSanitizer only sees blocks that the system allocator hands out, so
// under it every block goes there unless a test asks for the pool.
#if defined(__SANITIZE_ADDRESS__)
#define LM_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LM_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef LM_UNDER_ADDRESS_SANITIZER
static bool _pooling = false;
#else
static bool _pooling = true;
#endif

int lm_set_memory_manager(lm_allocator_t allocate, lm_free_func_t release) {
    _lm_allocate_func = allocate;
    _lm_free_func = release;
    return 0;
}

void lmm_set_pooling(bool on) { _pooling = on; }

static void* _raw_alloc(size_t n) { return _lm_allocate_func ? _lm_allocate_func(n) : malloc(n); }

static void _raw_free(void* p) {
    if (_lm_free_func)
        _lm_free_func(p);
    else
        free(p);
}

static _mem_header_t* _header_of(const void* p) { return (_mem_header_t*)((char*)p - _HEADER_SPACE); }

static void* _stamped(char* block, size_t n, unsigned klass) {
    _mem_header_t* header = (_mem_header_t*)block;
    header->size = (uint32_t)n;
    header->pool_class = (uint8_t)klass;
    _lm_allocated += (int64_t)n;
    ++_lm_allocation_count;
    return block + _HEADER_SPACE;
}

static bool _pool_class_fits(size_t n) { return n <= _POOL_CLASSES * _POOL_GRAIN - _HEADER_SPACE; }

// A block too large for the pool's classes, or one the pool could not give.
_LM_OUT_OF_LINE static void* _malloc_outside_pool(size_t n) {
    if (n > UINT32_MAX - _HEADER_SPACE) return nullptr;
    if (_pooling && !_lm_allocate_func && n + _HEADER_SPACE >= _POOL_LARGE_BYTES)
        if (char* block = (char*)_pool_map_large(n + _HEADER_SPACE)) return _stamped(block, n, _POOL_MAPPED);
    char* block = (char*)_raw_alloc(n + _HEADER_SPACE);
    return block ? _stamped(block, n, 0) : nullptr;
}

_LM_OUT_OF_LINE static void* _malloc_from_fresh_region(size_t n, unsigned klass) {
    if (char* block = (char*)_pool_take_refilled(klass)) return _stamped(block, n, klass);
    return _malloc_outside_pool(n);
}

// A host that installs its own allocator sees every block the core asks for.
// The small blocks of nearly every request take the pool's few steps alone.
void* lm_malloc(size_t n) {
    if (_pool_class_fits(n) && _pooling && !_lm_allocate_func) {
        unsigned klass = _pool_class_for(_HEADER_SPACE, n);
        if (char* block = (char*)_pool_take(klass)) return _stamped(block, n, klass);
        return _malloc_from_fresh_region(n, klass);
    }
    return _malloc_outside_pool(n);
}

// A fresh mapping is zero already, and so is the memory calloc takes from the
// system, which it then leaves untouched: a large table index costs no pass
// over its bytes before its first use.
void* lm_zalloc(size_t n) {
    bool pooled = _pooling && !_lm_allocate_func;
    if (n > UINT32_MAX - _HEADER_SPACE || !pooled || _pool_class_fits(n)) {
        void* block = lm_malloc(n);
        if (block) memset(block, 0, n);
        return block;
    }
    if (n + _HEADER_SPACE >= _POOL_LARGE_BYTES)
        if (char* block = (char*)_pool_map_large(n + _HEADER_SPACE)) return _stamped(block, n, _POOL_MAPPED);
    char* block = (char*)calloc(1, n + _HEADER_SPACE);
    return block ? _stamped(block, n, 0) : nullptr;
}

unsigned lm_block_size(const void* p) { return p ? _header_of(p)->size : 0; }

// A block goes back where it came from, whichever allocator is installed
// now.
void lm_free(void* p) {
    if (!p) return;
    _mem_header_t* header = _header_of(p);
    _lm_allocated -= (int64_t)header->size;
    unsigned klass = header->pool_class;
    if (klass - 1u < (unsigned)_POOL_CLASSES)
        _pool_give(header, klass);
    else if (klass == _POOL_MAPPED)
        _pool_unmap_large(header, header->size + _HEADER_SPACE);
    else
        _raw_free(header);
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
