#pragma once
// Small blocks for lm_malloc. The core makes and frees records of a few
// sizes all the time (objects, list and table nodes, short texts); the pool
// hands them out from large regions and takes them back on per-size free
// lists, so a block costs a few instructions instead of a trip through the
// system allocator, and the blocks sit close together.
//
// A pool block is laid out like any block of lm_malloc: the header space in
// front, then the caller's bytes. The size class says how long the whole
// block is; lm_memory.cpp keeps it in the header so that lm_free knows where
// the block goes back to.
#include <cstddef>

// Classes run from 1 to _POOL_CLASSES; class k holds blocks of k grains,
// header included, up to 272 bytes. 0 means "not a pool block". A grain is a
// word, so a 32-byte record with its header takes 40 bytes, not 48.
enum { _POOL_GRAIN = 8, _POOL_CLASSES = 34 };

// The class whose blocks hold header + bytes, or 0 when the block is too
// large for the pool.
inline unsigned _pool_class_for(size_t header, size_t bytes) {
    size_t grains = (header + bytes + _POOL_GRAIN - 1) / _POOL_GRAIN;
    return grains <= _POOL_CLASSES ? (unsigned)grains : 0;
}

// A free block keeps the next free block of its class in its first bytes
// (its header, which a free block does not need). Each thread has its own
// free lists and regions, so no lock is taken; a block freed on another
// thread joins that thread's lists.
typedef struct _pool_t {
    void* free_blocks[_POOL_CLASSES + 1];
    char* unused;
    char* unused_end;
} _pool_t;

// Zero-initialised, so a thread's pool costs nothing until it allocates.
extern constinit thread_local _pool_t _pool;

// A block of the class, aligned to the grain, from the free list or what is
// left of the current region; null when neither has one. lm_malloc takes one
// for nearly every record, so this stays inline and calls nothing.
inline void* _pool_take(unsigned klass) {
    _pool_t* pool = &_pool;
    void* block = pool->free_blocks[klass];
    if (block) {
        pool->free_blocks[klass] = *(void**)block;
        return block;
    }
    size_t bytes = (size_t)klass * _POOL_GRAIN;
    char* unused = pool->unused;
    if ((size_t)(pool->unused_end - unused) < bytes) return nullptr;
    pool->unused = unused + bytes;
    return unused;
}

// The block from a fresh region, for when _pool_take found none; null when
// no region could be mapped.
void* _pool_take_refilled(unsigned klass);

inline void _pool_give(void* block, unsigned klass) {
    _pool_t* pool = &_pool;
    *(void**)block = pool->free_blocks[klass];
    pool->free_blocks[klass] = block;
}

// A block of at least _POOL_LARGE_BYTES, header included, gets a mapping of
// its own, aligned like a region, which the block's release gives back. Its
// regions are advised like a region but for a last one it fills less than
// half of: a large table index then costs a page fault per huge page
// instead of one per small page, and the bytes its header adds past a power
// of two a small page, not a huge one. Its class is _POOL_MAPPED.
enum { _POOL_LARGE_BYTES = 1 << 20, _POOL_MAPPED = 255 };
static_assert((int)_POOL_MAPPED > (int)_POOL_CLASSES);

// Null when no mapping could be had.
void* _pool_map_large(size_t bytes);
void _pool_unmap_large(void* block, size_t bytes);
