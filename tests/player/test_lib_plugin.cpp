// The plugin host over fixture plugins that CMake builds from the installed
// interface alone, copied into a fresh "plugins/x64" of a temporary working
// folder: what loads, in which order, what is refused and what is told; and
// the host's table as a plugin finds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "host_fixture.h"
#include "host_plugins.h"
#include "lib_plugin.h"
#include "lmp_interpreter.h"
#include "platform.h"

namespace fs = std::filesystem;
using host_fixture::capture_print;
using host_fixture::printed;

namespace {

const std::vector<std::string> BUILT_IN = {"plugin_primitives", "plugin_speech"};

class PluginHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lmp_init();
        driver_open(nullptr);
    }
    static void TearDownTestSuite() {
        driver_close();
        lmp_dispose();
    }

    void SetUp() override {
        previous = fs::current_path();
        char name[] = "/tmp/orvane_plugins_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        home = name;
        fs::create_directories(home / "plugins" / "x64");
        fs::current_path(home);
    }
    void TearDown() override {
        plugin_close();
        fs::current_path(previous);
        fs::remove_all(home);
    }

    static void install(const char* fixture, const std::string& as) {
        fs::copy_file(fs::path(FIXTURE_PLUGIN_DIR) / (std::string(fixture) + ".so"), fs::path(PLUGIN_FOLDER) / as);
    }
    static void write(const std::string& name, const char* text) { std::ofstream(fs::path(PLUGIN_FOLDER) / name) << text; }

    // Opens the host with the built-in plugins and the shared objects;
    // keeps what it told on standard error.
    int open(const char* list) {
        testing::internal::CaptureStderr();
        int count = plugin_open(LMPAPI{}, _open_internal_plugin, true, list, &table);
        told = testing::internal::GetCapturedStderr();
        return count;
    }

    // What a program prints on an interpreter the plugins registered on.
    static std::string run(const char* program) {
        LMPInterpreter* p = nullptr;
        EXPECT_EQ(lmp_open(&p), 0);
        lmp_set_printer(p, capture_print);
        use_lib_plugin(p, true);
        printed.clear();
        EXPECT_EQ(lmp_load_string(p, program, true), 0);
        lmp_run(p);
        lmp_close(&p);
        return printed;
    }

    static std::vector<std::string> loaded() {
        std::string lines = run("l = LOADED_PLUGINS\nFOR i = 0 TO LEN(l) - 1\nPRINT l(i);\nNEXT\n");
        std::vector<std::string> names;
        for (size_t begin = 0, end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1)
            names.push_back(lines.substr(begin, end - begin));
        return names;
    }

    static std::vector<std::string> built_in_and(std::vector<std::string> files) {
        std::vector<std::string> names = BUILT_IN;
        for (const std::string& file : files) names.push_back(std::string(PLUGIN_FOLDER) + "/" + file);
        return names;
    }

    fs::path previous, home;
    LMPAPI* table = nullptr;
    std::string told;
};

// A plugin named in the list loads before the folder is read, and the
// folder's copy of the same file does not load it again.
TEST_F(PluginHostTest, ListThenFolderLoadEachFileOnce) {
    install("good", "good.so");
    install("underscored", "second.so");
    EXPECT_EQ(open(";good.so;;second.so;"), 4);
    EXPECT_EQ(told, "");
    EXPECT_EQ(loaded(), built_in_and({"good.so", "second.so"}));
    EXPECT_EQ(run("PRINT GOOD_PLUGIN();"), "good plugin answers\n");
    EXPECT_EQ(plugin_close(), 4);
    EXPECT_EQ(plugin_close(), 0);
}

// One entry in the folder at a time: whether it loads and what is told.
TEST_F(PluginHostTest, FolderEntries) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* accepted;  // the file that loads, or null
        std::string told;      // a prefix
    };
    const Case cases[] = {
        {"a good plugin", [] { install("good", "good.so"); }, "good.so", ""},
        {"another version", [] { install("wrong_version", "old.so"); }, nullptr,
         "Plugin version not match: plugins/x64/old.so, expected 1 got 2.\n"},
        {"no use_plugin", [] { install("without_use", "partial.so"); }, nullptr, ""},
        {"the version under the underscored name", [] { install("underscored", "under.so"); }, "under.so", ""},
        {"a hidden file", [] { install("good", ".hidden.so"); }, nullptr, ""},
        {"a text file named .so", [] { write(".so", "text"); }, nullptr, ""},
        {"a text file ending in .so", [] { write("notes.so", "text"); }, nullptr,
         "Cannot load library: plugins/x64/notes.so, error "},
        {"a plugin without .so", [] { install("good", "good.so.1"); }, nullptr, ""},
        {"a folder", [] { fs::create_directory(fs::path(PLUGIN_FOLDER) / "folder.so"); }, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plugin_close();
        fs::remove_all(PLUGIN_FOLDER);
        fs::create_directory(PLUGIN_FOLDER);
        c.make();
        EXPECT_EQ(open(nullptr), c.accepted ? 3 : 2);
        EXPECT_EQ(told.substr(0, c.told.size()), c.told);
        if (c.told.empty()) {
            EXPECT_EQ(told, "");
        }
        EXPECT_EQ(loaded(), c.accepted ? built_in_and({c.accepted}) : BUILT_IN);
    }
}

// Of two plugins with one identity the first met loads; the other is
// refused without a word.
TEST_F(PluginHostTest, SameIdentityLoadsOnce) {
    install("identity_a", "a.so");
    install("identity_b", "b.so");
    EXPECT_EQ(open("b.so"), 3);
    EXPECT_EQ(told, "");
    EXPECT_EQ(loaded(), built_in_and({"b.so"}));
    EXPECT_EQ(run("PRINT IDENTITY_B();"), "good plugin answers\n");
}

TEST_F(PluginHostTest, MissingFolderKeepsTheBuiltInPlugins) {
    fs::remove_all("plugins");
    EXPECT_EQ(open("good.so"), 2);
    EXPECT_EQ(told,
              "Cannot load library: plugins/x64/good.so, error No such file or directory.\n"
              "No such file or directory\n");
    EXPECT_EQ(loaded(), BUILT_IN);
}

TEST_F(PluginHostTest, WithoutSharedObjectsOnlyTheBuiltInPluginsLoad) {
    install("good", "good.so");
    EXPECT_EQ(plugin_open(LMPAPI{}, _open_internal_plugin, false, "good.so", &table), 2);
    EXPECT_EQ(loaded(), BUILT_IN);
}

TEST_F(PluginHostTest, SecondOpenChangesNothing) {
    EXPECT_EQ(open(nullptr), 2);
    LMPAPI* again = reinterpret_cast<LMPAPI*>(&told);
    EXPECT_EQ(plugin_open(LMPAPI{}, _open_internal_plugin, true, nullptr, &again), 0);
    EXPECT_EQ(again, reinterpret_cast<LMPAPI*>(&told));
    EXPECT_EQ(loaded(), BUILT_IN);
}

// The table as the player fills it.
TEST_F(PluginHostTest, TableAsAPluginFindsIt) {
    LMPAPI* api = host_plugins_open(false, nullptr);
    ASSERT_NE(api, nullptr);
    void* slots[249];
    memcpy(slots, api, sizeof slots);
    for (int i = 0; i < 249; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
    EXPECT_EQ(api->lm_ver(), 0x01020000ul);
    EXPECT_STREQ(api->lm_ver_string(), "1.2");
    EXPECT_EQ(api->lmh_ver(), 0x01050004ul);
    EXPECT_STREQ(api->lmh_ver_string(), "1.5.4");
    const unsigned char zero[sizeof(LMPAPI_Internal)] = {};
    EXPECT_EQ(memcmp(api->internal, zero, sizeof zero), 0);
    EXPECT_EQ(api->driverManager, DriverManager::instance());
    EXPECT_EQ(host_plugins_open(false, nullptr), api);

    // The executable's folder, cut to the buffer and always terminated.
    platform_bin_path = "/opt/orvane/bin/orvane";
    char buffer[4] = {'x', 'x', 'x', 'x'};
    api->api_this_path(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("/op\0", 4));
    char here[64];
    api->api_this_path(here, sizeof here);
    EXPECT_STREQ(here, "/opt/orvane/bin/");
    platform_bin_path.clear();
    host_plugins_close();
}

// A table assembled slot by slot from values given in slot order: each
// value lands in its own slot. Given the host's own slots it makes the
// host's table again; given distinct stand-ins it puts stand-in i at slot i.
TEST_F(PluginHostTest, MakeApiFillsEverySlotFromItsValueInOrder) {
    LMPAPI* host = host_plugins_open(false, nullptr);
    ASSERT_NE(host, nullptr);
    LMPAPI source = *host;
    LMPAPI made{};
#define SLOT_OF_SOURCE(name) , source.name
    plugin_make_api(made LMPAPI_SLOTS(SLOT_OF_SOURCE));
    EXPECT_EQ(memcmp(&made, host, sizeof made), 0);

    void* standIns[249];
    for (int i = 0; i < 249; ++i) standIns[i] = reinterpret_cast<void*>(0x1000 + 16 * (uintptr_t)i);
    memcpy(&source, standIns, sizeof source);
    made = LMPAPI{};
    plugin_make_api(made LMPAPI_SLOTS(SLOT_OF_SOURCE));
#undef SLOT_OF_SOURCE
    void* slots[249];
    memcpy(slots, &made, sizeof slots);
    for (int i = 0; i < 249; ++i) EXPECT_EQ(slots[i], standIns[i]) << "slot " << i;
    EXPECT_EQ(reinterpret_cast<void*>(made.lmp_set_async), standIns[119]);
    EXPECT_EQ(reinterpret_cast<void*>(made.driverManager), standIns[248]);
    host_plugins_close();
}

}  // namespace
