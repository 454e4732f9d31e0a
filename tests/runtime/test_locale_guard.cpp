#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "locale_guard.h"
#include "text.h"

// glibc keeps the parsed LOCPATH list of every setlocale and newlocale that
// loads a locale from it, and never frees it; the test's own locale folder is
// found through LOCPATH, so that list is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

std::string decimal_point() { return std::localeconv()->decimal_point; }

// Makes the process locale a comma-decimal one for each test: an installed
// German locale, or else one compiled for the test with localedef.
class CommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            name_ = "de_DE.UTF-8";
        } else if (compile_locale()) {
            name_ = "de_DE.UTF-8";
        }
        std::setlocale(LC_ALL, "C");
    }

    static void TearDownTestSuite() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    void SetUp() override {
        if (name_.empty() || !std::setlocale(LC_ALL, name_.c_str()) || decimal_point() != ",") {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "no comma-decimal locale can be had here";
        }
    }

    void TearDown() override { std::setlocale(LC_ALL, "C"); }

private:
    static bool compile_locale() {
        char pattern[] = "/tmp/orvane-locale-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        dir_ = pattern;
        std::string command = "localedef -i de_DE -f UTF-8 '" + dir_ + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        setenv("LOCPATH", dir_.c_str(), 1);
        return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }

    static inline std::string name_;
    static inline std::string dir_;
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
    other.join();
    EXPECT_EQ(seenByOther, ",");
    EXPECT_EQ(decimal_point(), ".");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8") << "the process locale stays";
}

TEST_F(CommaLocale, GuardsNestAndTouchOnlyTheirCategory) {
    {
        LocaleGuard outer(LC_NUMERIC, "C");
        EXPECT_EQ(decimal_point(), ".");
        {
            LocaleGuard inner(LC_NUMERIC, "de_DE.UTF-8");
            EXPECT_EQ(decimal_point(), ",");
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
