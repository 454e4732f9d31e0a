/*
 * Checks a byte buffer that grows at the back, gives up values at both ends and has a separate
 * read cursor. Helpers build a buffer with given bytes and cursor and copy its contents out, so a
 * test can compare both after an operation. Multi-byte values go in and come out low byte first.
 * The cursor may stand outside the bytes, and many cases pin down where it lands when bytes
 * vanish. Each test owns its buffers, so the order of tests doesn't matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "bytes.h"

namespace {

// Pairs bytes_create with bytes_destroy, so a buffer is released even when a failed ASSERT leaves
// the test early.
struct BytesDeleter {
    void operator()(Bytes* b) const { bytes_destroy(b); }
};
using BytesPtr = std::unique_ptr<Bytes, BytesDeleter>;

// Places the cursor last, after the bytes are in. The position is passed on unchecked, which lets
// tests start from negative or far-off cursors.
BytesPtr make(std::vector<std::uint8_t> contents = {}, std::int64_t cursor = 0) {
    BytesPtr b(bytes_create());
    for (std::uint8_t byte : contents) b->pushBack(byte);
    b->poke(cursor);
    return b;
}

// Goes through get rather than a read, so taking the copy leaves the cursor where the test put it.
std::vector<std::uint8_t> contents(Bytes& b) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < b.getSize(); ++i) out.push_back(b.get(i));
    return out;
}

// Pushes `value` and checks the exact bytes, then takes it back every way:
// from the back, from the front and by reading at the cursor.
template <typename T>
void expect_little_endian(void (Bytes::*push)(T), T value, std::vector<std::uint8_t> bytes) {
    // The unary plus promotes 8-bit values to int, so the trace shows a number instead of a
    // character.
    SCOPED_TRACE(::testing::Message() << "value " << +value);
    BytesPtr b = make();
    (b.get()->*push)(value);
    EXPECT_EQ(contents(*b), bytes);
    EXPECT_EQ(b->peek(), 0) << "appending never moves the cursor";

    // Reading moves the cursor but removes nothing, so the same buffer can still give the value
    // from its back below.
    EXPECT_EQ(b->tryRead<T>(), value);
    EXPECT_EQ(b->peek(), static_cast<std::int64_t>(sizeof(T)));
    EXPECT_TRUE(b->endOfStream());

    // Dequeuing consumes the bytes, so it gets a buffer of its own, built from the expected bytes
    // rather than by the push under test.
    BytesPtr front = make(bytes);
    EXPECT_EQ(front->tryDequeue<T>(), value);
    EXPECT_TRUE(front->isEmpty());

    // The cursor stands past the value after the read; emptying the buffer must bring it back to
    // 0.
    EXPECT_EQ(b->tryPopBack<T>(), value);
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(b->peek(), 0);
}

TEST(Bytes, NewBufferIsEmptyAtEndOfStream) {
    BytesPtr b = make();
    EXPECT_EQ(b->getSize(), 0u);
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(b->data(), nullptr);
    EXPECT_EQ(b->peek(), 0);
    EXPECT_TRUE(b->endOfStream());
}

TEST(Bytes, EveryWidthIsLittleEndianEachWay) {
    expect_little_endian(&Bytes::pushU8, std::uint8_t{0xAB}, {0xAB});
    expect_little_endian(&Bytes::pushS8, std::int8_t{-2}, {0xFE});
    expect_little_endian(&Bytes::pushU16, std::uint16_t{0x1234}, {0x34, 0x12});
    // -32768 is 0x8000, so the zero byte comes first and the sign bit ends up in the last byte.
    expect_little_endian(&Bytes::pushS16, std::int16_t{-32768}, {0x00, 0x80});
    expect_little_endian(&Bytes::pushU32, std::uint32_t{0xDEADBEEF}, {0xEF, 0xBE, 0xAD, 0xDE});
    expect_little_endian(&Bytes::pushS32, std::int32_t{-2}, {0xFE, 0xFF, 0xFF, 0xFF});
    expect_little_endian(&Bytes::pushU64, std::uint64_t{0x0102030405060708},
                         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01});
    expect_little_endian(&Bytes::pushS64, std::numeric_limits<std::int64_t>::min(),
                         {0, 0, 0, 0, 0, 0, 0, 0x80});
    // 1.0f has the bit pattern 0x3F800000, stored from its low end as 00 00 80 3F.
    expect_little_endian(&Bytes::pushSingle, 1.0f, {0x00, 0x00, 0x80, 0x3F});
    expect_little_endian(&Bytes::pushSingle, -0.5f, {0x00, 0x00, 0x00, 0xBF});
    expect_little_endian(&Bytes::pushDouble, 1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
}

TEST(Bytes, SignedAndUnsignedReadTheSameBytes) {
    BytesPtr b = make();
    b->pushS8(-1);
    EXPECT_EQ(b->popU8(), 255);
    b->pushU8(200);
    // 200 doesn't fit a signed byte, so the same bits read as 200 - 256 = -56.
    EXPECT_EQ(b->popS8(), -56);
    b->pushU16(0xFFFE);
    EXPECT_EQ(b->dequeueS16(), -2);
    b->pushS32(-1);
    EXPECT_EQ(b->popU32(), 0xFFFFFFFFu);
}

TEST(Bytes, LastValueIsTakenFromTheBack) {
    BytesPtr b = make({0x01, 0x34, 0x12});
    // The two last bytes leave as one value with their order kept: 34 12 gives 0x1234, not 0x3412.
    EXPECT_EQ(b->popU16(), 0x1234);
    EXPECT_EQ(contents(*b), std::vector<std::uint8_t>{0x01});
}

TEST(Bytes, ShortBufferGivesNothingAndKeepsItsBytes) {
    const std::vector<std::uint8_t> three = {1, 2, 3};
    // The cursor starts at 2, not 0, so a failed removal that touched it would show.
    BytesPtr b = make(three, 2);

    EXPECT_EQ(b->tryPopBack<std::uint32_t>(), std::nullopt);
    EXPECT_EQ(b->tryDequeue<double>(), std::nullopt);
    EXPECT_EQ(b->popS32(), 0) << "the unchecked form gives 0 and removes nothing";
    EXPECT_EQ(b->dequeueU64(), 0u);
    EXPECT_EQ(contents(*b), three);
    EXPECT_EQ(b->peek(), 2);

    BytesPtr empty = make();
    EXPECT_EQ(empty->tryPopBack<std::uint8_t>(), std::nullopt);
    empty->popBack();
    empty->popFront();
    EXPECT_EQ(empty->getBack(), 0);
    EXPECT_EQ(static_cast<const Bytes&>(*empty).getBack(), 0);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(Bytes, ReadNeedsTheWholeValueInsideTheBuffer) {
    // u8 and u16 tell whether a one-byte and a two-byte read must succeed at that cursor in a
    // three-byte buffer.
    struct Case {
        std::int64_t cursor;
        bool u8, u16;
    };
    // At cursor 2 one byte is left, enough for u8 but not u16. The extreme cursors catch a bounds
    // check that overflows when it adds the width.
    const Case cases[] = {
        {0, true, true}, {1, true, true}, {2, true, false}, {3, false, false},
        {1000, false, false}, {-1, false, false}, {std::numeric_limits<std::int64_t>::min(), false, false},
        {std::numeric_limits<std::int64_t>::max(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        BytesPtr b = make({10, 20, 30}, c.cursor);
        EXPECT_EQ(b->readU16() != nullptr, c.u16);
        EXPECT_EQ(b->peek(), c.cursor + (c.u16 ? 2 : 0));
        // A successful two-byte read has moved the cursor, so it is put back before the one-byte
        // read.
        b->poke(c.cursor);
        EXPECT_EQ(b->readU8() != nullptr, c.u8);
        EXPECT_EQ(b->peek(), c.cursor + (c.u8 ? 1 : 0));
        EXPECT_EQ(b->readDouble(), nullptr);
        // A one-byte read from cursor 2 ends at 3, the end of the stream. A negative cursor can't
        // be read from, yet doesn't count as the end.
        EXPECT_EQ(b->endOfStream(), c.cursor >= 3 || (c.u8 && c.cursor == 2));
    }
}

TEST(Bytes, ReadGivesAddressInsideTheBuffer) {
    BytesPtr b = make({10, 20, 30}, 2);
    const std::uint8_t* last = b->readU8();
    ASSERT_NE(last, nullptr);
    // The result points into the buffer's own storage, not at a copy.
    EXPECT_EQ(last, b->data() + 2);
    EXPECT_EQ(*last, 30);
    EXPECT_TRUE(b->endOfStream());
}

TEST(Bytes, CursorRulesOfRemovalAndResize) {
    enum class Op { PopFront, PopBack, Resize };
    struct Case {
        const char* what;
        std::size_t size;
        std::int64_t cursor;
        Op op;
        std::size_t n;  // new size for Resize
        std::int64_t expected;
    };
    // Removing the front byte lowers a positive cursor by one. After popBack or resize, a cursor
    // at or past the new size lands on the last byte: size 3 and cursor 99 become size 2 and
    // cursor 1. An emptied buffer rewinds to 0.
    const Case cases[] = {
        {"front keeps pointing at its byte", 5, 3, Op::PopFront, 0, 2},
        {"front cursor 0 stays", 5, 0, Op::PopFront, 0, 0},
        {"front negative cursor stays", 5, -4, Op::PopFront, 0, -4},
        {"front last byte rewinds", 1, 7, Op::PopFront, 0, 0},
        {"back past end lands on last byte", 3, 3, Op::PopBack, 0, 1},
        {"back far past end lands on last byte", 3, 99, Op::PopBack, 0, 1},
        {"back smaller cursor stays", 3, 1, Op::PopBack, 0, 1},
        {"back negative cursor stays", 3, -2, Op::PopBack, 0, -2},
        {"back last byte rewinds", 1, -5, Op::PopBack, 0, 0},
        {"resize to 0 rewinds", 3, 2, Op::Resize, 0, 0},
        {"shrink past cursor", 3, 5, Op::Resize, 2, 1},
        {"grow keeps cursor", 3, 5, Op::Resize, 10, 5},
        {"grow to just past cursor", 3, 5, Op::Resize, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BytesPtr b = make(std::vector<std::uint8_t>(c.size, 7), c.cursor);
        switch (c.op) {
            case Op::PopFront: b->popFront(); break;
            case Op::PopBack: b->popBack(); break;
            case Op::Resize: b->resize(c.n); break;
        }
        EXPECT_EQ(b->peek(), c.expected);
    }
}

TEST(Bytes, PoppingAfterReadingToTheEndMakesTheLastByteReadable) {
    BytesPtr b = make({1, 2, 3}, 3);
    ASSERT_TRUE(b->endOfStream());
    // Leaves {1, 2} with the cursor pulled back from 3 to 1, so the byte 2 can be read again.
    b->popBack();
    EXPECT_FALSE(b->endOfStream());
    EXPECT_EQ(b->tryRead<std::uint8_t>(), 2);
}

TEST(Bytes, DequeueMovesTheCursorOncePerByte) {
    // The cursor is on the byte 6. Four dequeued bytes take it from 5 to 1, where the remaining
    // {5, 6} still has the 6.
    BytesPtr b = make({1, 2, 3, 4, 5, 6}, 5);
    EXPECT_EQ(b->dequeueU32(), 0x04030201u);
    EXPECT_EQ(b->peek(), 1);
    EXPECT_EQ(b->tryRead<std::uint8_t>(), 6);
}

TEST(Bytes, ResizeTruncatesOrZeroFills) {
    BytesPtr b = make({9, 9, 9});
    b->resize(5);
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{9, 9, 9, 0, 0}));
    b->resize(1);
    EXPECT_EQ(contents(*b), std::vector<std::uint8_t>{9});
}

TEST(Bytes, SetWritesOnlyInsideTheBuffer) {
    struct Case {
        std::size_t index;
        int width;
        bool written;
    };
    // Index plus width wraps round for these: huge - 2 plus 4 is 1, and huge - 3 plus 8 is 4, both
    // seemingly within four bytes. They must be refused all the same.
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    const Case cases[] = {
        {0, 4, true}, {1, 4, false}, {3, 1, true}, {4, 1, false}, {0, 8, false},
        {huge, 1, false}, {huge - 2, 4, false}, {huge - 3, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index << " width " << c.width);
        BytesPtr b = make({0, 0, 0, 0}, 2);
        // The type of the value picks the width that set writes.
        bool ok = c.width == 1   ? b->set(c.index, std::uint8_t{0xAA})
                  : c.width == 4 ? b->set(c.index, std::uint32_t{0xAAAAAAAA})
                                 : b->set(c.index, std::uint64_t{0});
        EXPECT_EQ(ok, c.written);
        if (!c.written) {
            EXPECT_EQ(contents(*b), std::vector<std::uint8_t>(4, 0));
        }
        EXPECT_EQ(b->getSize(), 4u);
        EXPECT_EQ(b->peek(), 2);
    }
    BytesPtr b = make({0, 0, 0, 0, 0});
    // -2.0f is 0xC0000000, so only its last byte, at index 4, is non-zero. Index 1 also shows that
    // the target needn't be aligned.
    ASSERT_TRUE(b->set(1, -2.0f));
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{0, 0x00, 0x00, 0x00, 0xC0}));
}

TEST(Bytes, AppendsFromAnotherBufferOrMemory) {
    BytesPtr source = make({1, 2, 3});
    BytesPtr b = make();
    // Asking for ten bytes of a three-byte source appends just the three.
    b->pushBack(source.get(), 10);
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{1, 2, 3}));
    // A null source or a zero count appends nothing; the casts choose between the two overloads.
    b->pushBack(static_cast<const Bytes*>(nullptr), 5);
    b->pushBack(static_cast<const char*>(nullptr), 5);
    b->pushBack("xy", 0);
    EXPECT_EQ(b->getSize(), 3u);
    b->pushBack("\x04\x05", 2);
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST(Bytes, AppendingItselfRepeatsFromTheStart) {
    BytesPtr b = make({1, 2});
    // With itself as source the count is not cut to the size: five more bytes cycle through 1, 2,
    // 1, 2, 1.
    b->pushBack(b.get(), 5);
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2, 1}));
}

TEST(Bytes, AppendingItsOwnMemorySurvivesGrowth) {
    BytesPtr b = make({1, 2, 3});
    // Gives up spare room first, so that the append below has to grow the storage.
    b->shrink();
    // Growing the storage moves it; the source must be read before that.
    b->pushBack(reinterpret_cast<const char*>(b->data()), 3);
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3}));
}

TEST(Bytes, GetOutsideIsARangeError) {
    BytesPtr b = make({5});
    EXPECT_EQ(b->get(0), 5);
    EXPECT_THROW(b->get(1), std::out_of_range);
    // The cast selects the const overload, which must throw as well.
    EXPECT_THROW(static_cast<const Bytes&>(*b).get(1), std::out_of_range);
    // The non-const get returns a reference, so the assignment changes the buffer itself.
    b->get(0) = 6;
    EXPECT_EQ(b->getBack(), 6);
}

TEST(Bytes, ShrinkAndClear) {
    BytesPtr b = make({1, 2, 3, 4}, 2);
    b->popFront();
    b->shrink();
    EXPECT_EQ(contents(*b), (std::vector<std::uint8_t>{2, 3, 4}));
    EXPECT_EQ(b->peek(), 1);
    // data() starts at the first remaining byte, not at the removed one.
    EXPECT_EQ(b->data()[0], 2);
    b->clear();
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(b->peek(), 0);
    EXPECT_EQ(b->data(), nullptr);
    // Shrinking an empty buffer must leave it usable for the next push.
    b->shrink();
    b->pushU16(7);
    EXPECT_EQ(b->getSize(), 2u);
}

// A million single-byte dequeues: quadratic moving would take minutes here.
// Pushing between dequeues checks that the contents stay contiguous and in
// order however the front has been trimmed.
TEST(Bytes, FrontDequeueOfAMillionBytesStaysInOrder) {
    const std::size_t total = 1'000'000;
    BytesPtr b = make();
    // Since 7 is odd, i * 7 cut to a byte repeats only every 256 steps, so a lost or swapped byte
    // shows up at once.
    for (std::size_t i = 0; i < total / 2; ++i) b->pushU8(static_cast<std::uint8_t>(i * 7));
    std::size_t next = 0;
    // While pushes last, each step adds one byte and takes one, so the size holds at half a
    // million; afterwards the buffer drains.
    for (std::size_t pushed = total / 2; next < total; ++next) {
        if (pushed < total) b->pushU8(static_cast<std::uint8_t>(pushed++ * 7));
        if (next % 99'991 == 0) {
            // Finds the last pushed byte by plain indexing from data(), which works only while the
            // contents lie in one piece.
            ASSERT_EQ(b->data()[b->getSize() - 1], static_cast<std::uint8_t>((pushed - 1) * 7));
        }
        ASSERT_EQ(b->dequeueU8(), static_cast<std::uint8_t>(next * 7)) << "at " << next;
    }
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(b->data(), nullptr);
}

}  // namespace
