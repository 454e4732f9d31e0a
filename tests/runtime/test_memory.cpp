// The memory block and the memory library: packed reservations, the bound
// of every access (the last byte included, no overflow), and PEEK and POKE
// over a block that a driver has reserved bytes in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib_common.h"
#include "lib_memory.h"
#include "lmp_hooks.h"
#include "script_fixture.h"

using namespace host_fixture;

namespace {

// Ties the block's release to the pointer, so it is destroyed even when a failed ASSERT leaves the
// test early.
struct BlockDeleter {
    void operator()(MemoryBlock* block) const { memory_destroy(block); }
};
using BlockPtr = std::unique_ptr<MemoryBlock, BlockDeleter>;

TEST(MemoryBlock, ReservationsArePackedAndZeroed) {
    BlockPtr block(memory_create());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->peek(0, 1), nullptr);
    // Reserving nothing gives null and leaves the block empty, so byte 0 is still out of reach on
    // the next line.
    EXPECT_EQ(block->reserve(0), nullptr);
    EXPECT_EQ(block->peek(0, 1), nullptr);
    auto* word = (std::uint8_t*)block->reserveU32();
    // The word takes offsets 0 to 3 and the byte offset 4. The base is asked for again after each
    // reservation, so the comparisons do not count on the block staying at one address.
    ASSERT_EQ(word, block->peek(0, 4));
    EXPECT_EQ(std::vector<std::uint8_t>(word, word + 4), std::vector<std::uint8_t>(4, 0));
    auto* byte = (std::uint8_t*)block->reserveU8();
    EXPECT_EQ(byte, block->peek(0, 5) + 4);
    EXPECT_NE(block->peek(4, 1), nullptr);
    EXPECT_EQ(block->peek(5, 1), nullptr);
    // No padding is put in to align the double: it starts at offset 5, right after the byte, and
    // its eight bytes end the block at 13.
    auto* real = (std::uint8_t*)block->reserveDouble();
    EXPECT_EQ(real, block->peek(0, 13) + 5);
}

TEST(MemoryBlock, AccessesMustLieInsideTheBlock) {
    BlockPtr block(memory_create());
    ASSERT_NE(block->reserve(8), nullptr);
    // Sums with this value wrap around: SIZE_MAX + 2 is 1 and 1 + SIZE_MAX is 0, so a check that
    // merely compared offset + length with 8 would let both cases through.
    const std::size_t huge = SIZE_MAX;
    struct Case {
        std::size_t offset, length;
        bool inside;
    } cases[] = {
        {0, 8, true},     {7, 1, true},     {0, 1, true},     {8, 1, false}, {0, 9, false},
        {7, 2, false},    {huge, 2, false}, {1, huge, false}, {0, 0, false},
    };
    // A length of zero counts as outside too, even at offset 0.
    for (const Case& c : cases) {
        std::uint8_t* at = block->peek(c.offset, c.length);
        EXPECT_EQ(at != nullptr, c.inside) << c.offset << "+" << c.length;
        if (at) {
            EXPECT_EQ(at, block->peek(0, 1) + c.offset);
        }
        std::uint8_t data[16];
        memset(data, 0x5A, sizeof data);
        // The length is cut to 16 so that poke cannot read past data. For offset 1 with the huge
        // length it becomes 16, and 1 + 16 still passes the end at 8, so the refusal is expected
        // either way.
        bool poked = block->poke(c.offset, data, c.length < sizeof data ? c.length : sizeof data);
        EXPECT_EQ(poked, c.inside && c.length <= sizeof data) << c.offset << "+" << c.length;
    }
    // Only the accepted pokes wrote: all eight bytes now hold 0x5A.
    EXPECT_EQ(std::vector<std::uint8_t>(block->peek(0, 8), block->peek(0, 8) + 8),
              std::vector<std::uint8_t>(8, 0x5A));
    // The range 0+1 is valid here, so the null source alone causes the refusal.
    EXPECT_FALSE(block->poke(0, nullptr, 1));
}

// What a driver's allocate does with the block: reserves eight bytes and
// marks byte 3.
struct ReservingDriver {
    void allocate(MemoryBlock* block) {
        std::uint8_t* bytes = block->reserve(8);
        bytes[3] = 0xAB;
    }
};

class MemoryScripts : public CommonLibraryTest {
protected:
    ReservingDriver driver;

    void use_libraries() override {
        CommonLibraryTest::use_libraries();
        use_lib_memory(p, true);
        // The library is set up first, then the block is attached to p and filled by the driver,
        // so scripts find eight bytes with 0xAB at offset 3.
        MemoryBlock* block = memory_attach(p);
        ASSERT_NE(block, nullptr);
        driver.allocate(block);
    }
    void TearDown() override {
        // Detaching comes before the base teardown, because this call and the check after it both
        // need p from the base fixture.
        memory_detach(p);
        EXPECT_EQ(lmp_get_memory_block(p), nullptr);
        CommonLibraryTest::TearDown();
    }
};

// A library error reaches the report list as its own code added to the extended-abort base.
constexpr int INVALID_DATA = LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA;

TEST_F(MemoryScripts, PeekAndPokeReachTheReservedBytes) {
    // POKE keeps the low eight bits of its value: 300 - 256 leaves 44, and -1 becomes 255. Byte 3
    // reads 171, which is the driver's 0xAB. Offsets 8 and -1 lie outside the eight bytes and
    // abort the script, while a POKE without its value is a type error instead.
    struct Case {
        const char* script;
        const char* output;
        std::vector<ReportCode> reports;
    } cases[] = {
        {"PRINT PEEK(3), \" \", PEEK(0);", "171 0\n", {}},
        {"POKE 0, 300\nPRINT PEEK(0);", "44\n", {}},
        {"POKE 7, -1\nPRINT PEEK(7);", "255\n", {}},
        {"x = PEEK(8)", "", {{LM_EXTENDED_ABORT, INVALID_DATA}}},
        {"x = PEEK(-1)", "", {{LM_EXTENDED_ABORT, INVALID_DATA}}},
        {"POKE 8, 1", "", {{LM_EXTENDED_ABORT, INVALID_DATA}}},
        {"POKE -1, 1", "", {{LM_EXTENDED_ABORT, INVALID_DATA}}},
        {"POKE 1", "", {{LM_UNEXPECTED_TYPE, LM_FUNC_ERR}}},
    };
    for (const Case& c : cases) {
        // Output and reports pile up across runs, so both are emptied before each case. The block
        // is not reset: a byte poked by one case is still there for the next.
        printed.clear();
        reports.clear();
        run_afresh(c.script);
        EXPECT_EQ(printed, c.output) << c.script;
        EXPECT_EQ(report_codes(), c.reports) << c.script;
    }
    // A refused POKE changed nothing.
    printed.clear();
    // 44 and 255 come from the accepted POKEs in the table and 171 from the driver, so the bytes
    // outlived every run between.
    run_afresh("PRINT PEEK(0), \" \", PEEK(3), \" \", PEEK(7);");
    EXPECT_EQ(printed, "44 171 255\n");
}

TEST_F(MemoryScripts, GcIntervalIsForTheBootProgramOnly) {
    // A negative interval ends up as 0, not as an error.
    run_afresh("set_gc_interval(-1)");
    EXPECT_EQ(lmp_get_gc_interval(p), 0.0f);
    run_afresh("set_gc_interval(2)");
    EXPECT_EQ(lmp_get_gc_interval(p), 2.0f);
    // Checked before the boot phase ends, so that the report found at the end can only come from
    // the third call.
    EXPECT_TRUE(reports.empty());
    // From here on the call is refused with a report and the interval keeps its last accepted
    // value, 2.
    booted_lib_memory(p);
    run_afresh("set_gc_interval(5)");
    EXPECT_EQ(lmp_get_gc_interval(p), 2.0f);
    EXPECT_FALSE(reports.empty());
}

}  // namespace
