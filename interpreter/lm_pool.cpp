#include "lm_pool.h"

#include <cstdint>
#include <sys/mman.h>

// Regions are aligned to their own size, which is a huge page, so that the
// kernel can back a region with one page instead of hundreds: a program
// holding a million list elements then spends almost nothing on page faults.
// A thread's first region is left to small pages: a short program touches a
// few dozen kilobytes of it, where a huge page would take two megabytes.
static const size_t _REGION_BYTES = (size_t)2 << 20;

// Regions are never given back: a block may be held, and freed, by any
// thread, so no thread can tell when a region is empty.
constinit thread_local _pool_t _pool = {};

// bytes is a whole number of regions; the first huge_bytes of them, a whole
// number of regions too, are advised to take huge pages.
static char* _map_aligned(size_t bytes, size_t huge_bytes) {
    size_t span = bytes + _REGION_BYTES;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    uintptr_t start = (uintptr_t)mapped;
    uintptr_t region = (start + _REGION_BYTES - 1) & ~(uintptr_t)(_REGION_BYTES - 1);
    uintptr_t stop = start + span;
    if (region > start) munmap(mapped, region - start);
    if (stop > region + bytes) munmap((void*)(region + bytes), stop - region - bytes);
#ifdef MADV_HUGEPAGE
    if (huge_bytes) madvise((void*)region, huge_bytes, MADV_HUGEPAGE);
#else
    (void)huge_bytes;
#endif
    return (char*)region;
}

static size_t _whole_regions(size_t bytes) { return (bytes + _REGION_BYTES - 1) & ~(_REGION_BYTES - 1); }

// The few bytes left at the end of a region, too short for the block
// asked for, stay unused.
void* _pool_take_refilled(unsigned klass) {
    _pool_t* pool = &_pool;
    char* region = _map_aligned(_REGION_BYTES, pool->unused ? _REGION_BYTES : 0);
    if (!region) return nullptr;
    pool->unused = region + (size_t)klass * _POOL_GRAIN;
    pool->unused_end = region + _REGION_BYTES;
    return region;
}

// Rounded to the nearest whole region: a power-of-two table with its header
// in front reaches a few bytes into a last region it leaves unadvised.
void* _pool_map_large(size_t bytes) {
    return _map_aligned(_whole_regions(bytes), (bytes + _REGION_BYTES / 2) & ~(_REGION_BYTES - 1));
}

void _pool_unmap_large(void* block, size_t bytes) { munmap(block, _whole_regions(bytes)); }
