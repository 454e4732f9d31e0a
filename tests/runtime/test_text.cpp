/*
 * Pins down the text helpers: case conversion, prefix and suffix tests, splitting, wildcard
 * matching, number formatting and parsing, and searching. Many of the tests walk a table of inputs
 * and expected results, so a new edge case is often just one more row. The wildcard matcher is
 * also compared with a small recursive reference, first on hand-written rows and then on every
 * short pattern and text. Long texts go to the matcher alone, since the reference can take
 * exponential time and recurses for each byte it matches.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "text.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(Text, CaseConversionChangesSingleByteCharactersOnly) {
    struct Case {
        std::string text, lower, upper;
    };
    // The literals are split after a hex escape because it takes in every hex digit that follows:
    // \x84BC would be read as one escape.
    const Case cases[] = {
        {"\xC3\x84" "BC", "\xC3\x84" "bc", "\xC3\x84" "BC"},
        {"stra\xC3\x9F" "e", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},
        {"Ab\x80" "CD", "ab\x80" "CD", "AB\x80" "CD"},   // stops at a byte that begins nothing
        {"\xE2\x82\xAC" "x", "\xE2\x82\xAC" "x", "\xE2\x82\xAC" "X"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string lower = c.text, upper = c.text;
        Text::toLowerCase(lower);
        Text::toUpperCase(upper);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
    }
    char buffer[] = "ABCD";
    // The buffer form converts just the given number of bytes, here 2 of 4.
    Text::toLowerCase(buffer, 2);
    EXPECT_STREQ(buffer, "abCD");
}

TEST(Text, PrefixAndSuffixTests) {
    struct Case {
        const char *text, *affix;
        bool ignoreCase, starts, ends;
    };
    // An empty affix counts as no match, even against an empty text, unlike the common rule that
    // every string starts with the empty one.
    const Case cases[] = {
        {"ABC", "ab", true, true, false},
        {"ABC", "ab", false, false, false},
        {"abc", "", true, false, false},
        {"file.BAS", ".bas", true, false, true},
        {"file.BAS", ".bas", false, false, false},
        {"a", "ab", true, false, false},
        {"abab", "ab", false, true, true},
        {"", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " / " << c.affix << " / " << c.ignoreCase);
        EXPECT_EQ(text_starts_with(c.text, c.affix, c.ignoreCase), c.starts);
        EXPECT_EQ(text_ends_with(c.text, c.affix, c.ignoreCase), c.ends);
    }
}

TEST(Text, SplitCases) {
    struct Case {
        std::string text, delimiters;
        unsigned limit;
        Pieces pieces;
    };
    // Empty pieces are dropped, so ",," gives nothing, yet an empty text gives one empty piece. A
    // nonzero limit counts cuts, and the rest stays whole: "a,b,,c," with limit 2 gives a, b and
    // "c,". A leading delimiter uses up a cut without giving a piece, so ",a,b" with limit 1 gives
    // only "a,b".
    const Case cases[] = {
        {"a,,b,", ",", 0, {"a", "b"}},
        {",a", ",", 0, {"a"}},
        {"", ",", 0, {""}},
        {",,", ",", 0, {}},
        {"a,b", "", 0, {"a,b"}},
        {"a b;c", " ;", 0, {"a", "b", "c"}},
        {"a,b,c", ",", 1, {"a", "b,c"}},
        {",a,b", ",", 1, {"a,b"}},
        {"a,,b,,c", ",", 2, {"a", "b", "c"}},
        {"a,b,,c,", ",", 2, {"a", "b", "c,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.text << "' at '" << c.delimiters << "' limit " << c.limit);
        EXPECT_EQ(Text::split(c.text, c.delimiters, c.limit), c.pieces);
    }
}

TEST(Text, TokeniseKeepsQuotedPiecesWhole) {
    struct Case {
        std::string text;
        unsigned limit;
        Pieces pieces;
    };
    // Quotes are stripped, an unclosed quote runs to the end of the text, and the other kind of
    // quote inside a quoted piece is plain text. A closing quote ends its piece even without a
    // space after it, so 'it''s' gives it and s rather than an escaped quote.
    const Case cases[] = {
        {"x 'a b' y", 0, {"x", "a b", "y"}},
        {"x 'a b", 0, {"x", "a b"}},
        {"x y   ", 0, {"x", "y"}},
        {"  x", 0, {"x"}},
        {"''a b'", 0, {"a b"}},
        {"'it''s' z", 0, {"it", "s", "z"}},
        {"\"q 'r'\" s", 0, {"q 'r'", "s"}},
        {"a b c d", 2, {"a", "b", "c d"}},
        {"", 0, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text::tokenise(c.text, " ", "'\"", c.limit), c.pieces);
    }
}

// The matching rules written as the plain recursive search they describe;
// the matcher under test must agree with it on every small case.
bool reference_wildcard(const char* t, const char* p) {
    if (*p == '\0') return *t == '\0';
    // A star absorbs the stars and question marks after it, since a question mark may match
    // nothing and the star takes any length.
    if (*p == '*') {
        while (*p == '*' || *p == '?') ++p;
        // The rest of the pattern is tried before the check for the end, so a trailing star can
        // also match an empty remainder.
        for (;; ++t) {
            if (reference_wildcard(t, p)) return true;
            if (*t == '\0') return false;
        }
    }
    // With the text used up, question marks can still match nothing. Returning here also keeps the
    // t + 1 below from stepping past the terminator.
    if (*t == '\0') return *p == '?' && reference_wildcard(t, p + 1);
    // A question mark takes one byte or none: "a?c" matches "abc" through the first branch and
    // "ac" through the second.
    if (*p == '?') return reference_wildcard(t + 1, p + 1) || reference_wildcard(t, p + 1);
    return *p == *t && reference_wildcard(t + 1, p + 1);
}

TEST(Text, WildcardCases) {
    struct Case {
        const char *text, *pattern;
        bool matches;
    };
    const Case cases[] = {
        {"ac", "a?c", true},      {"abc", "a?c", true},     {"abbc", "a?c", false}, {"abc", "a*?", true},
        {"abd", "a*c", false},    {"", "", true},           {"", "*?*", true},      {"a", "", false},
        {"", "a", false},         {"file.bas", "*.bas", true}, {"file.BAS", "*.bas", false},
        {"a*b", "a*b", true},     {"ab", "??", true},       {"abc", "??", false},   {"abc", "*b", false},
        {"x.tar.gz", "*.*", true}, {"aab", "*a?b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_match_wildcard(c.text, c.pattern), c.matches) << c.text << " vs " << c.pattern;
        EXPECT_EQ(reference_wildcard(c.text, c.pattern), c.matches) << "reference: " << c.text << " vs " << c.pattern;
    }
}

// Every pattern over {a, b, *, ?} up to 5 bytes against every text over
// {a, b} up to 5 bytes.
TEST(Text, WildcardAgreesWithTheRecursiveRulesExhaustively) {
    // Grows the list one length at a time: begin to end covers the strings of the previous length,
    // and each is extended by every letter. "ab" with length 2 gives "", a, b, aa, ab, ba, bb.
    // Indexes are used because push_back may move the storage.
    auto all = [](const std::string& alphabet, std::size_t maxLength) {
        std::vector<std::string> out{""};
        for (std::size_t begin = 0, length = 1; length <= maxLength; ++length) {
            std::size_t end = out.size();
            for (std::size_t i = begin; i < end; ++i) {
                for (char c : alphabet) out.push_back(out[i] + c);
            }
            begin = end;
        }
        return out;
    };
    // That makes 1365 patterns and 63 texts, or 85,995 pairs.
    const std::vector<std::string> patterns = all("ab*?", 5), texts = all("ab", 5);
    for (const std::string& p : patterns) {
        for (const std::string& t : texts) {
            ASSERT_EQ(text_match_wildcard(t.c_str(), p.c_str()), reference_wildcard(t.c_str(), p.c_str()))
                << "'" << t << "' vs '" << p << "'";
        }
    }
}

// Patterns that make a backtracking matcher explode, or recurse once per
// byte of the text, against long texts.
TEST(Text, WildcardPathologicalPatternsFinish) {
    const std::string as(10'000, 'a');
    // With no b to find, a matcher that retries every placement of every star would go through a
    // number of combinations that grows as a high power of the length.
    EXPECT_FALSE(text_match_wildcard(as.c_str(), "*a*a*a*a*b"));
    EXPECT_TRUE(text_match_wildcard((as + "b").c_str(), "*a*a*a*a*b"));
    EXPECT_FALSE(text_match_wildcard(as.c_str(), "*?*?*?*?*?*?*?*?b"));
    const std::string questions(2'000, '?');
    // Each question mark may match nothing, so 2,000 of them accept 1,000 bytes but cannot cover
    // 10,000.
    EXPECT_TRUE(text_match_wildcard(as.substr(0, 1'000).c_str(), questions.c_str()));
    EXPECT_FALSE(text_match_wildcard(as.c_str(), questions.c_str()));
    const std::string huge(1'000'000, 'x');
    EXPECT_TRUE(text_match_wildcard(huge.c_str(), "x*x"));
}

// Reals default to six significant digits, so 1234567.0f becomes 1.23457e+06, while integers keep
// all their digits. After a real come precision, width, fill and flags; after an integer come
// width, fill and flags.
TEST(Text, NumbersAreWrittenInTheCLocale) {
    EXPECT_EQ(Text::toString(0.1f), "0.1");
    EXPECT_EQ(Text::toString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(Text::toString(2.5), "2.5");
    EXPECT_EQ(Text::toString(3.14159, 3), "3.14");
    EXPECT_EQ(Text::toString(1.5, 6, 6, '*'), "***1.5");
    EXPECT_EQ(Text::toString(0.5, 2, 0, ' ', std::ios::fixed), "0.50");
    EXPECT_EQ(Text::toString(42, 5, '0'), "00042");
    EXPECT_EQ(Text::toString(255, 0, ' ', std::ios::hex), "ff");
    EXPECT_EQ(Text::toString(-7L), "-7");
    EXPECT_EQ(Text::toString(1234567), "1234567");
    EXPECT_EQ(Text::toString(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(Text::toString(4294967295u, false), "4294967295");
    EXPECT_EQ(Text::toString(true), "true");
    EXPECT_EQ(Text::toString(false), "false");
    // For a bool the second argument picks the pair of words, whereas for an integer it asks for
    // the localised form.
    EXPECT_EQ(Text::toString(true, true), "yes");
    EXPECT_EQ(Text::toString(false, true), "no");
}

// A localised number must not end the process when the environment names a
// locale that is not installed.
TEST(Text, LocalisedNumberWithAMissingLocaleFallsBackToC) {
    const char* saved = std::getenv("LC_ALL");
    // Copied before setenv, which may invalidate the pointer in saved.
    std::string savedValue = saved ? saved : "";
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    std::string written = Text::toString(1234567, true);
    if (saved) {
        setenv("LC_ALL", savedValue.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(written, "1234567");
}

TEST(Text, ParsesNumbersAndTruthValues) {
    // Integers follow the C prefixes, so 0x1F is 31 and -010 is octal, -8. A failed parse leaves
    // an int as it was.
    int i = -5;
    EXPECT_TRUE(Text::fromString("0x1F", i));
    EXPECT_EQ(i, 31);
    EXPECT_TRUE(Text::fromString(" -010", i));
    EXPECT_EQ(i, -8);
    i = -5;
    EXPECT_FALSE(Text::fromString("12abc", i));
    EXPECT_EQ(i, -5);
    // The escape \000 ends after three digits, so the text is 1, a zero byte and 2. The length is
    // passed because construction from a plain literal would stop at the zero.
    EXPECT_FALSE(Text::fromString(std::string("1\0002", 3), i)) << "an embedded zero ends the number";
    EXPECT_EQ(i, -5);

    unsigned u = 0;
    // A negative number wraps modulo 2^32 and still counts as parsed.
    EXPECT_TRUE(Text::fromString("-1", u));
    EXPECT_EQ(u, 4294967295u);

    long l = 0;
    // Unlike int, a long receives the digits read before the failure, and so does the double below
    // with 1.5x. Callers have to look at the return value, not at whether the target changed.
    EXPECT_FALSE(Text::fromString("12abc", l));
    EXPECT_EQ(l, 12);
    EXPECT_TRUE(Text::fromString("-9000000000", l));
    EXPECT_EQ(l, -9000000000L);

    double d = 7;
    // Empty text is a valid 0 for a double but a failure for a bool.
    EXPECT_TRUE(Text::fromString("", d));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(Text::fromString("2.5e3", d));
    EXPECT_EQ(d, 2500);
    EXPECT_FALSE(Text::fromString("1.5x", d));
    EXPECT_EQ(d, 1.5);

    struct Case {
        const char* text;
        bool parsed, value;
    };
    const Case truths[] = {{"yes", true, true}, {"true", true, true}, {"no", true, false},
                           {"false", true, false}, {"TRUE", false, false}, {"", false, false}, {"1", false, false}};
    for (const Case& c : truths) {
        bool out = false;
        if (!c.parsed) out = true;  // must be left untouched
        EXPECT_EQ(Text::fromString(c.text, out), c.parsed) << c.text;
        EXPECT_EQ(out, c.parsed ? c.value : true) << c.text;
    }
}

TEST(Text, NumericPostfix) {
    struct Case {
        std::string text, prefix;
        int number;
        bool found;
    };
    // The digits follow the octal rule too: file010 gives 8, and x09, which is not valid octal,
    // gives -1 although the call returns true. A true result therefore does not promise a usable
    // number.
    const Case cases[] = {
        {"item12", "item", 12, true}, {"item", "item", -1, false}, {"12", "", 12, true},
        {"file010", "file", 8, true}, {"x09", "x", -1, true},      {"", "", 0, true},
    };
    for (const Case& c : cases) {
        // Stale values show that both outputs are written even when no number is found.
        std::string prefix = "stale";
        int number = 99;
        EXPECT_EQ(Text::numPostfix(c.text, prefix, number), c.found) << c.text;
        EXPECT_EQ(prefix, c.prefix) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST(Text, TrimRemoveSearchAndCount) {
    EXPECT_EQ(Text::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(Text::trim("\f\v \n"), "");
    EXPECT_EQ(Text::trim("x"), "x");

    std::string text = "a-b_c-d";
    Text::removeChars(text, "-_");
    EXPECT_EQ(text, "abcd");

    EXPECT_EQ(Text::indexOf("hello", 'l'), 2u);
    EXPECT_EQ(Text::indexOf("hello", 'l', 3), 3u);
    EXPECT_EQ(Text::indexOf("hello", 'z'), std::string::npos);
    EXPECT_EQ(Text::indexOf("hello", "lo"), 3u);
    // An empty needle is found at the starting position up to and including the length of the
    // text, so 5 succeeds and 6 does not.
    EXPECT_EQ(Text::indexOf("hello", "", 5), 5u);
    EXPECT_EQ(Text::indexOf("hello", "", 6), std::string::npos);

    EXPECT_EQ(text_count("a,b,,c", ','), 3u);
    EXPECT_EQ(text_count("", ','), 0u);
    EXPECT_EQ(text_count(nullptr, ','), 0u);
}

}  // namespace
