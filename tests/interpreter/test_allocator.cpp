#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "lm_memory.h"

namespace {

// The pool is what these tests look at, so it is on even under the
// sanitizer, which otherwise keeps it off; the byte counter must come back
// to where it started.
class Allocator : public ::testing::Test {
protected:
    int64_t start_bytes = 0;
    void SetUp() override {
        lmm_set_pooling(true);
        start_bytes = lmm_allocated_bytes();
    }
    void TearDown() override {
        EXPECT_EQ(lmm_allocated_bytes(), start_bytes) << "memory leaked";
        lm_set_memory_manager(nullptr, nullptr);
    }
};

// Sizes around every edge the pool has: nothing, one grain, the largest
// pooled block, the first block too large for it.
const std::vector<size_t> kSizes = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 96, 100, 263, 264, 265, 1000, 5000};

// MEM reads the counter: each block counts exactly the bytes asked for,
// pooled or not, and lm_block_size gives them back.
TEST_F(Allocator, CounterAndBlockSizeAreExactForEverySize) {
    std::vector<void*> blocks;
    int64_t expected = start_bytes;
    for (size_t n : kSizes) {
        void* p = lm_malloc(n);
        ASSERT_NE(p, nullptr) << n;
        expected += (int64_t)n;
        EXPECT_EQ(lmm_allocated_bytes(), expected) << n;
        EXPECT_EQ(lm_block_size(p), n);
        EXPECT_EQ((uintptr_t)p % alignof(double), 0u) << "block of " << n << " is misaligned";
        blocks.push_back(p);
    }
    for (void* p : blocks) {
        expected -= (int64_t)lm_block_size(p);
        lm_free(p);
        EXPECT_EQ(lmm_allocated_bytes(), expected);
    }
}

// Blocks of all sizes, freed and taken again in a scrambled order, never
// overlap: each keeps the pattern written into it.
TEST_F(Allocator, ReusedBlocksNeverOverlap) {
    struct Held {
        unsigned char* p;
        size_t n;
        unsigned char mark;
    };
    std::vector<Held> held;
    unsigned seed = 12345;
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    auto take = [&](unsigned char mark) {
        size_t n = kSizes[(next() >> 8) % kSizes.size()];
        unsigned char* p = (unsigned char*)lm_malloc(n);
        memset(p, mark, n);
        held.push_back({p, n, mark});
    };
    for (int i = 0; i < 3000; ++i) take((unsigned char)i);
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < held.size();) {
            if (next() & 0x100) {
                lm_free(held[i].p);
                held[i] = held.back();
                held.pop_back();
            } else {
                ++i;
            }
        }
        for (int i = 0; i < 1500; ++i) take((unsigned char)(round * 31 + i));
        for (const Held& h : held)
            for (size_t b = 0; b < h.n; ++b) ASSERT_EQ(h.p[b], h.mark) << "block of " << h.n << " was overwritten";
    }
    for (const Held& h : held) lm_free(h.p);
}

// Blocks around the size from which a block gets a mapping of its own, and
// one of several huge pages: each counts exactly, is aligned, holds all its
// bytes beside its neighbours, and moves whole when lm_realloc grows or
// shrinks it across that edge.
TEST_F(Allocator, LargeBlocksAreExactAlignedAndWhole) {
    const size_t mib = (size_t)1 << 20;
    const std::vector<size_t> sizes = {mib - 64, mib - 16, mib, 5 * mib + 3};
    std::vector<unsigned char*> blocks;
    int64_t expected = start_bytes;
    for (size_t i = 0; i < sizes.size(); ++i) {
        unsigned char* p = (unsigned char*)lm_malloc(sizes[i]);
        ASSERT_NE(p, nullptr) << sizes[i];
        expected += (int64_t)sizes[i];
        EXPECT_EQ(lmm_allocated_bytes(), expected);
        EXPECT_EQ(lm_block_size(p), sizes[i]);
        EXPECT_EQ((uintptr_t)p % alignof(double), 0u) << sizes[i];
        memset(p, (int)(i + 1), sizes[i]);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(blocks[i][0], i + 1);
        EXPECT_EQ(blocks[i][sizes[i] - 1], i + 1);
    }
    unsigned char* grown = (unsigned char*)lm_realloc(blocks[0], 3 * mib);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[mib - 65], 1);
    unsigned char* shrunk = (unsigned char*)lm_realloc(grown, 100);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk[99], 1);
    blocks[0] = shrunk;
    for (unsigned char* p : blocks) lm_free(p);
}

int g_host_allocations = 0;
int g_host_frees = 0;
void* counting_alloc(size_t n) {
    ++g_host_allocations;
    return malloc(n);
}
void counting_free(void* p) {
    ++g_host_frees;
    free(p);
}

// lm_zalloc hands out zeros whichever way its block comes (the pool, calloc,
// a mapping of its own, an installed allocator), also where a block of the
// same size was just freed full of other bytes, and counts like lm_malloc.
TEST_F(Allocator, ZeroedBlocksAreZeroOnEveryPath) {
    const size_t mib = (size_t)1 << 20;
    g_host_allocations = g_host_frees = 0;
    for (bool host : {false, true}) {
        if (host) lm_set_memory_manager(counting_alloc, counting_free);
        for (size_t n : {(size_t)1, (size_t)40, (size_t)264, (size_t)265, (size_t)8192, (size_t)65536, 2 * mib}) {
            SCOPED_TRACE(testing::Message() << (host ? "host " : "pool ") << n);
            void* dirty = lm_malloc(n);
            memset(dirty, 0xA5, n);
            lm_free(dirty);
            unsigned char* p = (unsigned char*)lm_zalloc(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(lmm_allocated_bytes(), start_bytes + (int64_t)n);
            EXPECT_EQ(lm_block_size(p), n);
            size_t nonzero = 0;
            for (size_t b = 0; b < n; ++b) nonzero += p[b] != 0;
            EXPECT_EQ(nonzero, 0u);
            lm_free(p);
        }
    }
    EXPECT_EQ(g_host_allocations, 14);
    EXPECT_EQ(g_host_frees, 14);
}

// A host allocator sees every block asked for while it is installed, and
// only those: a block taken from the pool before goes back to the pool, and
// a host block freed after the host allocator is gone still reaches free().
TEST_F(Allocator, InstalledAllocatorSeesEveryBlockAndOnlyItsOwn) {
    g_host_allocations = g_host_frees = 0;
    void* pooled = lm_malloc(40);
    lm_set_memory_manager(counting_alloc, counting_free);
    void* small = lm_malloc(40);
    void* large = lm_malloc(4000);
    EXPECT_EQ(g_host_allocations, 2);
    lm_free(pooled);
    EXPECT_EQ(g_host_frees, 0);
    lm_free(small);
    EXPECT_EQ(g_host_frees, 1);
    lm_set_memory_manager(nullptr, nullptr);
    lm_free(large);
    EXPECT_EQ(g_host_frees, 1);
}

// Interpreters may run on threads of their own, and a record made on one
// thread may be freed on another.
TEST_F(Allocator, BlocksMayBeFreedOnAnotherThread) {
    std::vector<void*> made(2000);
    std::thread maker([&made] {
        for (size_t i = 0; i < made.size(); ++i) {
            made[i] = lm_malloc(8 + i % 200);
            memset(made[i], 0x5a, 8 + i % 200);
        }
    });
    maker.join();
    for (void* p : made) lm_free(p);
    std::vector<void*> again;
    for (int i = 0; i < 2000; ++i) again.push_back(lm_malloc(8 + i % 200));
    for (void* p : again) lm_free(p);
}

}  // namespace
