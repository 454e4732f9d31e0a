/*
 * Drives a File object, made anew for each test, through opening, reading, writing and closing
 * files, then checks the free functions for whole-file reading, writing handlers and the
 * configuration getter. Reading tests put bytes on disk first and look at what the object returns.
 * Writing tests mostly go through written, which closes the stream before it reads the file back,
 * so buffered bytes are counted too. A line that readLine hands out belongs to the caller, who
 * gives it back with lmp_push_mem, and the suite keeps the wrapper open around all the tests for
 * that.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

#include "file.h"
#include "lmp_interpreter.h"
#include "platform_fixture.h"

namespace {

class FileTest : public PlatformTest {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    static void TearDownTestSuite() { lmp_dispose(); }

    void SetUp() override {
        // The base comes first because path is built from its root; TearDown undoes the two in
        // reverse.
        PlatformTest::SetUp();
        file = file_create();
        path = root + "/f.bin";
    }
    void TearDown() override {
        file_destroy(file);
        PlatformTest::TearDown();
    }

    // The lines readLine gives until it reads nothing at all.
    std::vector<std::string> lines(const std::string& bytes) {
        write(path, bytes);
        EXPECT_TRUE(file->open(path.c_str(), "rb", nullptr));
        std::vector<std::string> out;
        // The bound keeps a readLine that never gives null from hanging the test.
        for (int guard = 0; guard < 100; ++guard) {
            char* line = nullptr;
            std::size_t size = 0;
            file->readLine(&line, &size);
            if (!line) {
                EXPECT_EQ(size, 0u);
                break;
            }
            // A zero byte inside a line cuts it as a C text, not its count.
            EXPECT_GE(size, std::strlen(line) + 1);
            // push_back copies the text, so the line can be given back right after.
            out.push_back(line);
            lmp_push_mem(line);
        }
        file->close();
        return out;
    }

    std::string written(const std::function<void(File*)>& writes) {
        EXPECT_TRUE(file->open(path.c_str(), "wb", nullptr));
        writes(file);
        // A write that failed in the stream's buffer shows only when the stream is closed, so the
        // result is checked here.
        EXPECT_TRUE(file->close());
        return read(path);
    }

    File* file = nullptr;
    std::string path;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(FileTest, LineEnds) {
    // A line ends at LF or CR; a CR straight after either is part of the
    // same end. The read after the last end gives one empty line, then
    // nothing.
    const std::pair<std::string, Lines> cases[] = {
        {"a\r\nb", {"a", "", "b"}},   {"a\n\rb", {"a", "b"}},     {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},         {"a\r\rb", {"a", "b"}},     {"a\n", {"a", ""}},
        {"last", {"last"}},           {"", {""}},                 {"\n\n", {"", "", ""}},
        {std::string("a\0b\n", 4), {"a", ""}},
    };
    // In "a\r\nb" the CR ends "a" and the LF, which is no CR, ends an empty line of its own. In
    // "a\n\rb" the CR joins the LF before it, so two lines come out.
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(lines(bytes), expected) << bytes;
}

TEST_F(FileTest, ALongLineReadsWhole) {
    std::string big(1 << 20, 'x');
    EXPECT_EQ(lines(big + "\nend"), (Lines{big, "end"}));
}

TEST_F(FileTest, ReadLineLeavesTheEndOfStreamAfterTheLastLine) {
    write(path, "a\n");
    ASSERT_TRUE(file->open(path.c_str(), "rb", nullptr));
    char* line = nullptr;
    file->readLine(&line, nullptr);
    EXPECT_STREQ(line, "a");
    lmp_push_mem(line);
    // The end is reported without a further failed read, so a loop that stops on endOfStream does
    // not see the empty line that one more readLine would give.
    EXPECT_TRUE(file->endOfStream());
}

TEST_F(FileTest, NumbersAndBytes) {
    // A number goes out as one byte and not as decimal text: 65 is "A", and 300 keeps its low
    // byte, 300 - 256 = 44, a comma.
    EXPECT_EQ(written([](File* f) { f->writeLine(65); }), "A\n");
    EXPECT_EQ(written([](File* f) { f->writeLine(300); }), ",\n");
    EXPECT_EQ(written([](File* f) { f->writeU8(-1); }), "\xff");
    // Reals lose their fraction first: 66.7 becomes 66, and -1.5 below becomes -1, the byte 0xff.
    EXPECT_EQ(written([](File* f) { f->writeU8(66.7f); }), "B");
    EXPECT_EQ(written([](File* f) { f->writeLine(-1.5f); }), "\xff\n");
    EXPECT_EQ(written([](File* f) { f->writeInt(1); }), std::string("\1\0\0\0", 4));
    EXPECT_EQ(written([](File* f) { f->writeReal(2.0f); }), std::string("\0\0\0\x40", 4));
    EXPECT_EQ(written([](File* f) { f->writeLine("hi"); }), "hi\n");
    EXPECT_EQ(written([](File* f) { f->writeLine(); }), "\n");
    EXPECT_EQ(written([](File* f) {
                  // Empty text counts as written, while an explicit count of 0 is refused.
                  EXPECT_TRUE(f->write(""));
                  EXPECT_FALSE(f->write("x", 0));
              }),
              "");

    write(path, std::string("\1\0\0\0", 4));
    ASSERT_TRUE(file->open(path.c_str(), "rb", nullptr));
    EXPECT_EQ(file->readInt(), 1);
    write(path, "\1\2");
    ASSERT_TRUE(file->open(path.c_str(), "rb", nullptr));
    // The missing high bytes count as zero: 1 + 2 * 256 = 513. The next read finds nothing at all
    // and gives 0.
    EXPECT_EQ(file->readInt(), 513);
    EXPECT_EQ(file->readInt(), 0);
    int byte = 7;
    file->readU8(byte);
    // At the end of an open file the byte becomes -1; on a closed object it keeps its old value.
    EXPECT_EQ(byte, -1);
}

TEST_F(FileTest, RealsSaturateOnTheirWayToInts) {
    const std::pair<float, int> cases[] = {
        {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {NAN, 0}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
        {-2.9f, -2},      {2147483520.0f, 2147483520},
    };
    // 2147483520 is the largest float below 2 to the 31st, so it must pass unchanged while larger
    // values stop at INT_MAX.
    for (const auto& [real, expected] : cases) EXPECT_EQ(file_real_to_int(real), expected) << real;
    EXPECT_EQ(written([](File* f) { f->writeU8(1e20f); }), "\xff");
}

TEST_F(FileTest, ClosedObjectsAnswerNeutrally) {
    EXPECT_EQ(file->ptr(), nullptr);
    EXPECT_EQ(file->peek(), -1);
    EXPECT_EQ(file->length(), 0);
    EXPECT_FALSE(file->endOfStream());
    EXPECT_FALSE(file->close());
    EXPECT_FALSE(file->write("x"));
    EXPECT_FALSE(file->writeLine());
    EXPECT_FALSE(file->writeInt(1));
    EXPECT_EQ(file->readInt(), 0);
    char buffer[4];
    EXPECT_EQ(file->read(buffer, 4), 0u);
    int byte = 7;
    file->readU8(byte);
    EXPECT_EQ(byte, 7);
    // Both outputs start with values readLine must overwrite even when no file is open.
    char* line = reinterpret_cast<char*>(1);
    std::size_t size = 9;
    file->readLine(&line, &size);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(file->open((root + "/no/such").c_str(), "rb", nullptr));
    EXPECT_EQ(file->ptr(), nullptr);
}

TEST_F(FileTest, OpeningAgainClosesTheOldFileAndPositionsMove) {
    write(path, "");
    ASSERT_TRUE(file->open(path.c_str(), "rb", nullptr));
    EXPECT_TRUE(file->endOfStream());
    write(root + "/g", "hello");
    ASSERT_TRUE(file->open((root + "/g").c_str(), "rb", nullptr));
    EXPECT_EQ(file->length(), 5);
    file->poke(3);
    EXPECT_EQ(file->peek(), 3);
    // Measuring the length must put the position back, so peek gives 3 before and after it.
    EXPECT_EQ(file->length(), 5);
    EXPECT_EQ(file->peek(), 3);
    EXPECT_FALSE(file->open((root + "/none").c_str(), "rb", nullptr));
    // A failed open has still closed the file that was open before.
    EXPECT_EQ(file->ptr(), nullptr);
}

TEST_F(FileTest, APatherDecidesWhatOpens) {
    write(root + "/content/data.txt", "mapped");
    FilePather pather = [this](const char* p) { return root + "/content/" + p; };
    ASSERT_TRUE(file->open("data.txt", "rb", &pather));
    char buffer[7] = {};
    EXPECT_EQ(file->read(buffer, 6), 6u);
    EXPECT_STREQ(buffer, "mapped");
    EXPECT_FALSE(file->open("data.txt", "rb", nullptr));
}

TEST_F(FileTest, AFullDiskIsReportedNotTakenForSuccess) {
    ASSERT_TRUE(file->open("/dev/full", "wb", nullptr));
    // Small writes stay in the stream's buffer; close must tell.
    file->write("abc");
    EXPECT_FALSE(file->close());
    ASSERT_TRUE(file->open("/dev/full", "wb", nullptr));
    std::string big(1 << 16, 'x');
    // 65536 bytes do not fit the usual stream buffer, so the failure shows in the write itself.
    EXPECT_FALSE(file->write(big.data(), big.size()));
    EXPECT_FALSE(file->writeLine());
    file->close();
}

TEST_F(FileTest, ReadAllStopsAtTheFirstZero) {
    write(path, std::string("ab\0cd", 5));
    // The old text shows that the string is replaced on success and emptied on failure.
    std::string text = "stale";
    EXPECT_TRUE(file_read_all(path.c_str(), text));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(file_read_all((root + "/none").c_str(), text));
    EXPECT_EQ(text, "");
}

namespace {
// Returning 0 passes the stream on to the next handler.
unsigned char first_handler(FILE*, LMPReferenced*) { return 0; }
unsigned char second_handler(FILE* stream, LMPReferenced*) { return fputs("2", stream) >= 0; }
bool config_answer(const std::string& key, std::string& value) {
    if (key != "k") return false;
    value = "v";
    return true;
}
}  // namespace

TEST_F(FileTest, WritingHandlersAndTheConfigurationGetter) {
    EXPECT_FALSE(file_write_with_handlers(nullptr, nullptr));
    file_add_writting_handler(second_handler);
    file_open();
    file_add_writting_handler(second_handler);
    file_add_writting_handler(first_handler);
    file_add_writting_handler(second_handler);
    // However often second_handler was added, it writes just once.
    EXPECT_EQ(written([](File* f) { EXPECT_TRUE(file_write_with_handlers(f->ptr(), nullptr)); }), "2");
    // One removal is enough to silence a handler that was added several times.
    file_remove_writting_handler(second_handler);
    EXPECT_EQ(written([](File* f) { EXPECT_FALSE(file_write_with_handlers(f->ptr(), nullptr)); }), "");
    file_close();
    file_close();

    std::string value = "kept";
    EXPECT_FALSE(file_get_config("k", value));
    EXPECT_EQ(value, "kept");
    file_set_config_getter(config_answer);
    EXPECT_TRUE(file_get_config("k", value));
    EXPECT_EQ(value, "v");
    // The getter is shared by the whole process, so it is taken out again for the tests that
    // follow.
    file_set_config_getter(nullptr);
}
