// Texts of more than 2^31 characters, whose counts and positions do not fit
// an int. The text is one shared megabyte of "a" mapped 2,048 times, then
// "xyz": 2 GiB of address space, a megabyte of memory, and one walk over
// it per check.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "host_fixture.h"
#include "lm_internal.h"

namespace {

constexpr size_t CHUNK = size_t(1) << 20;
constexpr size_t CHUNKS = 2048;
constexpr int64_t CHARACTERS = int64_t(CHUNK * CHUNKS) + 3;

class LongText {
public:
    LongText() {
        size_t page = (size_t)sysconf(_SC_PAGESIZE);
        span_ = CHUNK * CHUNKS + page;
        void* base = mmap(nullptr, span_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) return;
        base_ = static_cast<char*>(base);
        int fd = memfd_create("long_text", 0);
        if (fd < 0 || ftruncate(fd, (off_t)CHUNK) != 0) return;
        void* chunk = mmap(nullptr, CHUNK, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (chunk == MAP_FAILED) return;
        memset(chunk, 'a', CHUNK);
        munmap(chunk, CHUNK);
        for (size_t i = 0; i < CHUNKS; ++i)
            if (mmap(base_ + i * CHUNK, CHUNK, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) return;
        close(fd);
        void* tail = mmap(base_ + CHUNK * CHUNKS, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                          -1, 0);
        if (tail == MAP_FAILED) return;
        memcpy(tail, "xyz", 4);
        ready_ = true;
    }
    ~LongText() {
        if (base_) munmap(base_, span_);
    }
    LongText(const LongText&) = delete;
    LongText& operator=(const LongText&) = delete;

    bool ready() const { return ready_; }
    char* text() const { return base_; }

private:
    char* base_ = nullptr;
    size_t span_ = 0;
    bool ready_ = false;
};

class LongTextTest : public host_fixture::HostTest {};

// LEN answers a count past the integers as the real nearest to it, never
// as the wrapped negative integer.
TEST_F(LongTextTest, LenOfALongTextIsAReal) {
    LongText long_text;
    ASSERT_TRUE(long_text.ready());
    ASSERT_EQ(load("n = LEN(t)\nPRINT n; TYPE(n) = TYPE(\"REAL\");\n"), 0);
    _ls_node_t* hit = _search_identifier_in_scope_chain(s, nullptr, "T", 0, nullptr, nullptr);
    ASSERT_NE(hit, nullptr);
    // The variable only shows the mapped text, so nothing frees it.
    _object_t* value = ((_object_t*)hit->data)->data.variable->data;
    value->type = _KIND_STRING;
    value->data.string = long_text.text();
    value->is_ref = 1;
    ASSERT_EQ(lm_run(s, false), 0);
    EXPECT_EQ(host_fixture::printed, "2.14748e+09\n1\n");
    value->type = _KIND_NIL;
    value->data.string = nullptr;
}

// RIGHT starts its part at the count less the part's length: a position
// past 2^31 characters (the count itself is LEN's, above).
TEST(LongTextHelpers, CutsPastTwoGiCharacters) {
    LongText long_text;
    ASSERT_TRUE(long_text.ready());
    char* part = nullptr;
    ASSERT_EQ(_uu_substr(long_text.text(), CHARACTERS - 3, 3, &part), 3);
    EXPECT_STREQ(part, "xyz");
    lm_free(part);
}

}  // namespace
