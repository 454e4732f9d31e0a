/*
 * Checks UTF-8 handling at two levels: helpers that work on one character, and whole-text
 * conversions to and from wide strings. The helpers answer with 0 or -1 for bytes they refuse,
 * while the conversions return an empty optional for the whole text. A wide element holds a full
 * code point, so the expected values need a 32-bit wchar_t. One test joins both levels by walking
 * converted text with the helpers, and the last covers the operating system form, which does no
 * validation.
 */
#include <gtest/gtest.h>

#include <string>

#include "encoding.h"

namespace {

TEST(Encoding, ExpectedCharacterLengthByLeadByte) {
    struct Case {
        const char* bytes;
        int length;
    };
    const Case cases[] = {
        {"A", 1}, {"", 1}, {"\x7F", 1}, {"\xC2", 2}, {"\xC3", 2}, {"\xDF", 2}, {"\xE0", 3}, {"\xE2", 3},
        {"\xEF", 3}, {"\xF0", 4}, {"\xF4", 4}, {"\x80", 0}, {"\xBF", 0}, {"\xC0", 0}, {"\xC1", 0},
        {"\xF5", 0}, {"\xFF", 0},
    };
    for (const Case& c : cases) {
        // The mask turns a possibly negative char into 0 to 255, so a failure prints c3 rather
        // than ffffffc3.
        EXPECT_EQ(encoding_expect_utf8_char(c.bytes), c.length) << std::hex << (0xFF & c.bytes[0]);
    }
    EXPECT_EQ(encoding_expect_utf8_char(nullptr), 0);
}

// For E2 82 AC the payload bits are 2, 02 and 2C, giving 0x2000 + 0x80 + 0x2C = 0x20AC. Overlong,
// truncated and out-of-range forms give -1. The surrogate 0xD800 is decoded here, although toWide
// refuses the same bytes.
TEST(Encoding, DecodesOneCharacterOrMinusOne) {
    struct Case {
        const char* bytes;
        int code;
    };
    const Case cases[] = {
        {"A", 0x41}, {"", 0}, {"\xC3\xA9", 0xE9}, {"\xE2\x82\xAC", 0x20AC}, {"\xF0\x9F\x98\x80", 0x1F600},
        {"\xE0\xA0\x80", 0x800}, {"\xF4\x8F\xBF\xBF", 0x10FFFF}, {"\xED\xA0\x80", 0xD800},
        {"\xC0\x80", -1}, {"\xC1\xBF", -1}, {"\xE0\x80\x80", -1}, {"\xE0\x9F\xBF", -1},
        {"\xF0\x8F\xBF\xBF", -1}, {"\xF4\x90\x80\x80", -1}, {"\xF5\x80\x80\x80", -1}, {"\xC3" "A", -1},
        {"\xC3", -1}, {"\xE2\x82", -1}, {"\x80", -1}, {"\xBF", -1},
        {"\xF8\x80\x80\x80\x80", -1}, {"\xFF\x80\x80\x80\x80\x80\x80\x80", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoding_decode_utf8_char(c.bytes), c.code) << std::hex << (0xFF & c.bytes[0]);
    }
}

// The first byte lands in the lowest eight bits, so E2 82 AC reads as 0x00AC82E2. A count of zero
// or less takes nothing and gives 0.
TEST(Encoding, TakesBytesInMemoryOrder) {
    EXPECT_EQ(encoding_take_utf8_bytes("\xE2\x82\xAC", 3), 0x00AC82E2u);
    EXPECT_EQ(encoding_take_utf8_bytes("\xF0\x9F\x98\x80", 4), 0x80989FF0u);
    EXPECT_EQ(encoding_take_utf8_bytes("AB", 1), 0x41u);
    EXPECT_EQ(encoding_take_utf8_bytes("AB", 0), 0u);
    EXPECT_EQ(encoding_take_utf8_bytes("AB", -3), 0u);
}

TEST(Encoding, WideConversionOfWellFormedText) {
    struct Case {
        const char* utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"abc", L"abc"},
        {"\xC3\xA9", std::wstring(1, wchar_t(0xE9))},
        {"h\xC3\xA9llo \xE2\x82\xAC\xF0\x9F\x98\x80", std::wstring{L'h', wchar_t(0xE9), L'l', L'l', L'o', L' ',
                                                                  wchar_t(0x20AC), wchar_t(0x1F600)}},
        {"\xF4\x8F\xBF\xBF", std::wstring(1, wchar_t(0x10FFFF))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Encoding::toWide(c.utf8), c.wide);
        EXPECT_EQ(Encoding::fromWide(c.wide.c_str()), std::string(c.utf8));
    }
}

// One bad sequence rejects the whole text: the last entry has a valid euro sign before its stray
// byte, yet no partial result comes back.
TEST(Encoding, MalformedUtf8GivesNoWideText) {
    const char* malformed[] = {
        "\x80",               // lone continuation
        "ab\xC3",             // truncated at the end
        "\xE2\x82",           // truncated three-byte form
        "\xC3\x41",           // lead without continuation
        "\xC0\x80",           // overlong NUL
        "\xE0\x80\xAF",       // overlong slash
        "\xF0\x82\x82\xAC",   // overlong euro sign
        "\xED\xA0\x80",       // encoded high surrogate
        "\xED\xBF\xBF",       // encoded low surrogate
        "\xF4\x90\x80\x80",   // above U+10FFFF
        "\xF5\x80\x80\x80",   // lead that cannot occur
        "\xFF",
        "ok\xE2\x82\xAC then \xFE bad",
    };
    for (const char* text : malformed) {
        EXPECT_EQ(Encoding::toWide(text), std::nullopt) << text;
    }
}

TEST(Encoding, WideValuesOutsideUnicodeGiveNoText) {
    const wchar_t surrogate[] = {L'a', wchar_t(0xD800), 0};
    const wchar_t tooLarge[] = {wchar_t(0x110000), 0};
    const wchar_t negative[] = {wchar_t(-1), 0};
    EXPECT_EQ(Encoding::fromWide(surrogate), std::nullopt);
    EXPECT_EQ(Encoding::fromWide(tooLarge), std::nullopt);
    EXPECT_EQ(Encoding::fromWide(negative), std::nullopt);
}

// Every scalar value through both conversions and the single-character
// decoder, in one text.
TEST(Encoding, EveryCodePointRoundTrips) {
    std::wstring all;
    // Starts at 1 because c_str() text ends at the first zero, and skips the 2048 surrogates
    // because fromWide refuses them. That leaves 1112063 characters.
    for (wchar_t c = 1; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) all += c;
    }
    std::optional<std::string> utf8 = Encoding::fromWide(all.c_str());
    ASSERT_TRUE(utf8);
    EXPECT_EQ(Encoding::toWide(utf8->c_str()), all);

    std::size_t i = 0;
    // The step is the length given by the lead byte. A refused lead would give a step of 0, so the
    // check inside is an ASSERT, which leaves the test instead of looping forever.
    for (const char* p = utf8->c_str(); *p; p += encoding_expect_utf8_char(p), ++i) {
        ASSERT_EQ(encoding_decode_utf8_char(p), static_cast<int>(all[i])) << "at " << i;
    }
    EXPECT_EQ(i, all.size());
}

// The text contains FF 80, which is not valid UTF-8, and must still come through byte for byte,
// both in the returning forms and in the ones that change a string in place.
TEST(Encoding, OperatingSystemFormIsTheTextUnchanged) {
    const std::string invalid = "caf\xC3\xA9 \xFF\x80 /tmp";
    EXPECT_EQ(Encoding::toOs(invalid.c_str()), invalid);
    EXPECT_EQ(Encoding::fromOs(invalid.c_str()), invalid);
    std::string inPlace = invalid;
    Encoding::toOs(inPlace);
    Encoding::fromOs(inPlace);
    EXPECT_EQ(inPlace, invalid);
}

}  // namespace
