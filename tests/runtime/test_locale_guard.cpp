/*
 * Checks, under a comma-decimal process locale, that number text keeps its points and that scoped
 * guards swap the numeric locale for the calling thread alone. The fixture enters that locale
 * before each test and leaves it afterwards. A guard's scope is the extent of its change, so the
 * tests compare localeconv() inside a guard's block with what it gives after the block.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include "comma_locale.h"
#include "locale_guard.h"
#include "text.h"

namespace {

// Copies the text at once, because localeconv() returns storage that a later call or a locale
// change may overwrite.
std::string decimal_point() { return std::localeconv()->decimal_point; }

// Makes the process locale a comma-decimal one for each test.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp drops the test body but not TearDown, so leave() also runs after enter()
        // has returned false.
        if (!comma_locale::enter()) GTEST_SKIP() << "no comma-decimal locale can be had here";
    }

    void TearDown() override { comma_locale::leave(); }
};

TEST_F(CommaLocale, TextWritesPointsWhateverTheProcessLocale) {
    EXPECT_EQ(Text::toString(0.5f), "0.5");
    EXPECT_EQ(Text::toString(1234.25), "1234.25");
    EXPECT_EQ(Text::toString(1234567), "1234567");
}

TEST_F(CommaLocale, NumericGuardMakesParsingReadPoints) {
    double d = 0;
    EXPECT_FALSE(Text::fromString("1.5", d)) << "the comma locale stops at the point";
    {
        NumericFormatGuard guard;
        EXPECT_EQ(decimal_point(), ".");
        EXPECT_TRUE(Text::fromString("1.5", d));
        EXPECT_EQ(d, 1.5);
        char printed[16];
        std::snprintf(printed, sizeof printed, "%.1f", 2.5);
        EXPECT_STREQ(printed, "2.5");
    }
    EXPECT_EQ(decimal_point(), ",");
    EXPECT_TRUE(Text::fromString("1,5", d));
    EXPECT_EQ(d, 1.5);
}

TEST_F(CommaLocale, GuardsChangeTheCallingThreadOnly) {
    NumericFormatGuard guard;
    std::string seenByOther;
    std::thread other([&] { seenByOther = decimal_point(); });
    // Joining first makes the string complete before it is read, and the guard is still alive
    // while the other thread looks.
    other.join();
    EXPECT_EQ(seenByOther, ",");
    EXPECT_EQ(decimal_point(), ".");
    // A null name makes setlocale a query of the process-wide setting, which a thread's own locale
    // does not show.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8") << "the process locale stays";
}

TEST_F(CommaLocale, GuardsNestAndTouchOnlyTheirCategory) {
    {
        LocaleGuard outer(LC_NUMERIC, "C");
        EXPECT_EQ(decimal_point(), ".");
        {
            LocaleGuard inner(LC_NUMERIC, "de_DE.UTF-8");
            EXPECT_EQ(decimal_point(), ",");
            // Locals die in reverse order, so this guard ends before inner, and inner before
            // outer.
            LocaleGuard unknown(LC_NUMERIC, "xx_NOWHERE");
            EXPECT_EQ(decimal_point(), ",") << "a locale that is not installed changes nothing";
        }
        EXPECT_EQ(decimal_point(), ".");
        EXPECT_STREQ(std::localeconv()->thousands_sep, "") << "the numeric category came from C";
        // Only the numeric category changed: the German monetary symbol stays.
        EXPECT_STREQ(std::localeconv()->int_curr_symbol, "EUR ");
    }
    EXPECT_EQ(decimal_point(), ",");
}

}  // namespace
