// The text rules of a disk: the identity's text form, the short title and
// a title as a folder name.
#include <gtest/gtest.h>

#include <set>

#include "disk.h"
#include "guid.h"
#include "lmp_interpreter.h"

// Hyphens may stand anywhere, even between the two digits of a pair: in "-0-1-23..." the 0 and the
// 1 still form the byte 01. Exactly sixteen bytes must come out; with any other count or character
// the whole identity becomes zero, keeping nothing of the part already read.
TEST(DiskIdentity, TheTextReaderTakesHexPairsAndSkipsHyphens) {
    const std::string zero = "00000000-0000-0000-0000-000000000000";
    const std::pair<const char*, const char*> cases[] = {
        {"0123456789abcdef0123456789abcdef", "01234567-89ab-cdef-0123-456789abcdef"},
        {"01234567-89AB-CDEF-0123-456789ABCDEF", "01234567-89ab-cdef-0123-456789abcdef"},
        {"-0-1-23456789abcdef0123456789abcdef--", "01234567-89ab-cdef-0123-456789abcdef"},
        {"0123456789abcdef0123456789abcde", zero.c_str()},    // a digit left over
        {"0123456789abcdef0123456789abcd", zero.c_str()},     // fifteen bytes
        {"0123456789abcdef0123456789abcdef00", zero.c_str()}, // a seventeenth byte
        {"0123456789abcdef0123456789abcdeg", zero.c_str()},   // not a digit
        {"{0123456789abcdef0123456789abcdef}", zero.c_str()},
        {"0123456789abcdef 0123456789abcdef", zero.c_str()},
        {"", zero.c_str()},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(xg::Guid(text).str(), expected) << text;
    // The all-zero identity doubles as the mark of a failed read, and a single nonzero byte is
    // enough to be valid.
    EXPECT_FALSE(xg::Guid(zero).isValid());
    EXPECT_TRUE(xg::Guid(std::string("00000000000000000000000000000001")).isValid());
}

TEST(DiskIdentity, NewIdentitiesAreValidDistinctAndReadBackFromTheirText) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        xg::Guid made = xg::Guid::make();
        ASSERT_TRUE(made.isValid());
        std::string text = made.str();
        // Thirty-two digits and four hyphens make 36 characters.
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(xg::Guid(text), made);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}

// The interpreter library is set up once around the whole suite, so a disk built inside a test
// lives entirely between lmp_init and lmp_dispose.
class DiskTitles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    static void TearDownTestSuite() { lmp_dispose(); }
};

// Titles up to width 19 stay whole. From 20 on, characters are kept until their width reaches 16,
// then three dots follow. A wide character counts 2 and is not split, so 15 digits and one wide
// character end at 17. Text that is not valid UTF-8 is returned as it is, whatever its length.
TEST_F(DiskTitles, TheShortTitleCutsAtAWidthOf16Or17) {
    const std::string wide10 = "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08\u4e09";
    const std::string a100 = "\u0100";
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"0123456789012345678", "0123456789012345678"},            // width 19
        {"01234567890123456789", "0123456789012345..."},           // width 20
        {wide10, "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07..."},  // width 20: 8 characters, 16
        {"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08", "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08"},
        {a100 + a100 + a100 + a100 + a100 + a100 + a100 + a100 + a100 + a100 + "abcdefghi",
         a100 + a100 + a100 + a100 + a100 + a100 + a100 + a100 + a100 + a100 + "abcdefghi"},  // U+0100 counts 1
        {"012345678901234\u4e00xyzw", "012345678901234\u4e00..."},  // the wide one brings it to 17
        {"\xff\xfe not UTF-8 and long enough", "\xff\xfe not UTF-8 and long enough"},
    };
    // The folder does not exist; the constructor accepts that, and the title starts out as "...".
    Disk disk("T", "/nonexistent/orvane-disk");
    EXPECT_EQ(disk.title(), "...");
    EXPECT_EQ(disk.shortTitle(), "...");
    for (const auto& [title, expected] : cases) {
        disk.title(title);
        // The full title is kept as given, and only the short form is cut.
        EXPECT_EQ(disk.title(), title);
        EXPECT_EQ(disk.shortTitle(), expected) << title;
    }
}

// Separators and null bytes become underscores, and a name that would be empty, "." or ".."
// becomes a single underscore. Three dots are an ordinary name and stay.
TEST(DiskFolderName, ATitleBecomesOneSafeFolderName) {
    const std::string e_acute = "\xc3\xa9";  // two bytes
    std::string long_ascii(300, 'a');
    std::string long_two_byte;
    // Makes 400 bytes. The limit is 255 bytes, but cutting there would leave half of a two-byte
    // character, so the name ends at 254 bytes, which is 127 characters.
    for (int i = 0; i < 200; ++i) long_two_byte += e_acute;
    // The title with the null byte needs its length of 8 spelled out, since a string built from
    // the bare literal would end at "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"My Game", "My Game"},
        {"a/b\\c", "a_b_c"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"...", "..."},
        {"../..", ".._.."},
        {"/", "_"},
        {long_ascii, std::string(255, 'a')},
        {long_two_byte, long_two_byte.substr(0, 254)},  // 255 would split a character
    };
    for (const auto& [title, expected] : cases) EXPECT_EQ(disk_folder_name(title), expected) << title;
}
