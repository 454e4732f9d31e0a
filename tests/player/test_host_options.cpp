/*
 * Checks how a command line becomes host options, and what a missing, malformed or repeated value
 * leaves behind. Apart from the test without arguments, which reads the parser's result directly,
 * the tests go through one helper that runs the parser and copies the outcome into a flat record.
 * Tables of argument lists and expected values then cover the edge cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_options.h"

namespace {

struct Parsed {
    bool borderless = false;
    int monitor = -1, width = 0, height = 0;
    bool drawCursor = false, loadConfigAndPlugins = true;
    const char* locale = "";  // null: left untouched
    std::string pluginList;
};

Parsed parse(const std::vector<const char*>& args) {
    HostOptions options = host_parse_options(args.data(), (int)args.size());
    Parsed parsed;
    parsed.borderless = options.config.borderless;
    parsed.monitor = options.config.monitor;
    parsed.width = options.config.width;
    parsed.height = options.config.height;
    parsed.drawCursor = options.config.drawCursor;
    parsed.loadConfigAndPlugins = options.loadConfigAndPlugins;
    // The returned pointer refers to this static string, so it outlives the call, but the next
    // parse overwrites the text. Compare a locale before parsing again.
    static std::string locale;
    locale = options.locale.value_or("");
    parsed.locale = options.locale ? locale.c_str() : nullptr;
    parsed.pluginList = options.pluginList;
    return parsed;
}

}  // namespace

TEST(HostOptions, NoArgumentsKeepEveryDefault) {
    HostOptions options = host_parse_options(nullptr, 0);
    EXPECT_FALSE(options.config.borderless);
    EXPECT_EQ(options.config.monitor, -1);
    EXPECT_EQ(options.config.width, 0);
    EXPECT_EQ(options.config.height, 0);
    EXPECT_FALSE(options.config.drawCursor);
    EXPECT_TRUE(options.loadConfigAndPlugins);
    ASSERT_TRUE(options.locale.has_value());
    EXPECT_EQ(*options.locale, "");
    EXPECT_EQ(options.pluginList, "");
}

TEST(HostOptions, TheMonitorIsTakenOnlyFromAWhollyNumericValue) {
    // Prefixes choose the base, so 0x1 is 1 and 010 is octal 8. Leading space passes, trailing
    // space does not, and an empty value counts as 0. A rejected value leaves the field as it was:
    // -1 at first, but 1 in the last case, where an earlier -m had set it.
    const std::pair<std::vector<const char*>, int> cases[] = {
        {{"-m", "2"}, 2},
        {{"-M", "2"}, 2},
        {{"-m", "0x1"}, 1},
        {{"-m", "010"}, 8},
        {{"-m", " -3"}, -3},
        {{"-m", ""}, 0},
        {{"-m", "two"}, -1},
        {{"-m", "2 "}, -1},
        {{"-m", "99999999999"}, -1},
        {{"-m"}, -1},
        {{"-m", "1", "-m", "3"}, 3},
        {{"-m", "1", "-m", "x"}, 1},
    };
    for (const auto& [args, monitor] : cases) EXPECT_EQ(parse(args).monitor, monitor) << args.back();
}

TEST(HostOptions, TheSizeSplitsAtRunsOfLowerCaseX) {
    struct Case {
        const char* value;
        int width, height;
    };
    // Only a value of exactly two pieces counts. Outer x's add no piece, so x800x600x still gives
    // 800 and 600, while 0x10x600 falls into 0, 10 and 600 and changes nothing. Each piece is then
    // judged alone: in "wide x600" the width stays 0 and the height becomes 600.
    const Case cases[] = {
        {"800x600", 800, 600},   {"800xx600", 800, 600}, {"x800x600x", 800, 600}, {"600x400", 600, 400},
        {"800X600", 0, 0},       {"800", 0, 0},          {"1x2x3", 0, 0},         {"wide x600", 0, 600},
        {"0x10x600", 0, 0},
    };
    for (const Case& c : cases) {
        Parsed parsed = parse({"-s", c.value});
        EXPECT_EQ(parsed.width, c.width) << c.value;
        EXPECT_EQ(parsed.height, c.height) << c.value;
    }
}

TEST(HostOptions, FlagsLocaleAndPluginListsFollowTheirOptions) {
    Parsed flags = parse({"-B", "stray", "-c", "-D"});
    EXPECT_TRUE(flags.borderless);
    EXPECT_TRUE(flags.drawCursor);
    EXPECT_FALSE(flags.loadConfigAndPlugins);

    // NIL in either case empties the optional, and a later locale fills it again. An option at the
    // end without its value keeps the default, an empty string.
    const std::pair<std::vector<const char*>, const char*> locales[] = {
        {{"-l", "C.UTF-8"}, "C.UTF-8"},
        {{"-l", "NIL"}, nullptr},
        {{"-l", "nil", "-L", "C"}, "C"},
        {{"-l"}, ""},
    };
    for (const auto& [args, locale] : locales) {
        Parsed parsed = parse(args);
        if (locale) {
            ASSERT_NE(parsed.locale, nullptr) << locale;
            EXPECT_STREQ(parsed.locale, locale);
        } else {
            EXPECT_EQ(parsed.locale, nullptr);
        }
    }

    // A second list replaces the first and is not appended to it.
    EXPECT_EQ(parse({"-p", "a.so;b.so", "-P", "c.so"}).pluginList, "c.so");
    // An option's value is consumed, even when it looks like an option.
    Parsed consumed = parse({"-p", "-b"});
    EXPECT_EQ(consumed.pluginList, "-b");
    EXPECT_FALSE(consumed.borderless);
}
