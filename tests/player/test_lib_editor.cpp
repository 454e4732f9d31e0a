// Editor plug-ins: the list's sealing (which entries stay, their order and
// the counters) and the running of each entry's script on an interpreter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "lib_editor.h"
#include "lmp_interpreter.h"

namespace fs = std::filesystem;

namespace {

// Sets just the fields that sealing sorts by; the flags for targets and shapes keep their defaults
// unless a test changes them.
EditorEntry entry(const char* name, int category, int priority, std::uint32_t id) {
    EditorEntry e;
    e.name(name);
    e.category(category);
    e.priority(priority);
    e.id(id);
    return e;
}

// The id is joined to the name so that entries sharing a name, such as the two called Fill, can be
// told apart in the order.
std::vector<std::string> order(EditorPlugins& plugins) {
    std::vector<std::string> names;
    plugins.foreach([&](EditorEntry& e) { names.push_back(e.name() + "#" + std::to_string(e.id())); });
    return names;
}

TEST(EditorPlugins, SealDropsTheNamelessAndSorts) {
    EditorPlugins plugins;
    // Sealing compares category, then priority, then name, then id. Sharpen leads category 1 with
    // priority 50; the others there tie at 100 and go by name, Fil before the longer Fill. The two
    // Fills fall back on their ids, 4 before 9, although 9 was added first. Blur comes last for
    // its category 2, whatever its name.
    plugins.add(entry("Blur", 2, 100, 1));
    plugins.add(entry("", 0, 0, 2));
    plugins.add(entry("Sharpen", 1, 50, 3));
    plugins.add(entry("Fill", 1, 100, 9));
    plugins.add(entry("Fill", 1, 100, 4));
    plugins.add(entry("Fil", 1, 100, 5));
    plugins.add(entry("Edge", 1, 100, 6));
    // The nameless entry still counts until the seal removes it.
    EXPECT_EQ(plugins.count(), 7);
    plugins.seal();
    EXPECT_EQ(order(plugins),
              (std::vector<std::string>{"Sharpen#3", "Edge#6", "Fil#5", "Fill#4", "Fill#9", "Blur#1"}));
    EXPECT_TRUE(plugins.has("Fil"));
    EXPECT_FALSE(plugins.has(""));
    EXPECT_FALSE(plugins.has("fill"));
}

TEST(EditorPlugins, CountersAddUpOverSeals) {
    EditorPlugins plugins;
    EditorEntry a = entry("A", 1, 1, 1);
    a.selectionOnly(true);
    a.forMap(false);
    EditorEntry b = entry("B", 1, 1, 2);
    b.squareOnly(true);
    b.forTiles(false);
    b.forQuantized(false);
    plugins.add(a);
    plugins.add(b);
    plugins.add(entry("", 1, 1, 3));
    plugins.seal();
    const int once[] = {plugins.forSprite(),    plugins.forMap(),    plugins.forTiles(),
                        plugins.forQuantized(), plugins.forSelection(), plugins.forSquare(),
                        plugins.optionalSelection(), plugins.optionalSquare()};
    // Entry a misses the map count and b misses tiles and quantized, while both serve sprites,
    // hence 2 followed by three 1s. Each is restricted in one way, so it counts as required there
    // and as optional for the other. The nameless entry has default flags and would raise several
    // of these if it were counted.
    const int expected[] = {2, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(std::equal(std::begin(once), std::end(once), std::begin(expected)));
    // A second seal counts the same entries again on top of the old totals: sprites go from 2 to
    // 4.
    plugins.seal();
    EXPECT_EQ(plugins.forSprite(), 4);
    EXPECT_EQ(plugins.optionalSquare(), 2);
}

TEST(EditorPlugins, DefaultsOfAnEntry) {
    EditorEntry e;
    EXPECT_EQ(e.magic(), 0x45445452u);
    EXPECT_EQ(e.category(), 1);
    EXPECT_EQ(e.priority(), 100);
    EXPECT_TRUE(e.forSprite() && e.forMap() && e.forTiles() && e.forQuantized());
    EXPECT_FALSE(e.selectionOnly() || e.squareOnly());
    // The creating function yields null here, so the test below allocates its list itself;
    // destroying null is allowed.
    EXPECT_EQ(editor_create_plugin(), nullptr);
    editor_destroy_plugin(nullptr);
}

// Each script runs once, in list order, with its entry at hand; one that
// does not load is told and the rest still run; the list is sealed after.
TEST(EditorPlugins, PlugRunsEachScriptOnce) {
    char folder[] = "/tmp/orvane_editor_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::ofstream(fs::path(folder) / "one.bas") << "PRINT \"one\";\n";
    std::ofstream(fs::path(folder) / "two.bas") << "PRINT \"two\";\n";
    lmp_init();
    LMPInterpreter* p = nullptr;
    ASSERT_EQ(lmp_open(&p), 0);
    lmp_set_printer(p, host_fixture::capture_print);
    // The captured output is shared by the tests that use the fixture, so it is emptied before the
    // scripts print.
    host_fixture::printed.clear();

    // On the heap because editor_destroy_plugin takes the list at the end.
    EditorPlugins* plugins = new EditorPlugins();
    plugins->pluginDirectory(folder);
    const char* scripts[] = {"two.bas", "missing.bas", "one.bas"};
    // Priorities fall from 100 to 98, the reverse of the order of adding. Running before the seal
    // therefore prints two, then one, while the sealed list begins with one.bas at 98. The entry
    // for missing.bas has no file behind it, yet keeps its place because sealing looks at the
    // name.
    for (int i = 0; i < 3; ++i) {
        EditorEntry e = entry(scripts[i], 1, 100 - i, (std::uint32_t)i);
        e.path((std::string(folder) + "/" + scripts[i]).c_str());
        plugins->add(e);
    }
    testing::internal::CaptureStderr();
    editor_plug(nullptr, p, plugins);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid file or wrong program.\n");
    EXPECT_EQ(host_fixture::printed, "two\none\n");
    // No entry remains current once the scripts have run.
    EXPECT_EQ(plugins->withEntry(), nullptr);
    EXPECT_EQ(order(*plugins), (std::vector<std::string>{"one.bas#2", "missing.bas#1", "two.bas#0"}));
    EXPECT_EQ(lmp_get_userdata(p), plugins);
    EXPECT_STREQ(lmp_get_importing_directories(p), (std::string(folder) + ";libs").c_str());

    // The interpreter's closer leaves the directories to its host.
    lmp_destroy_importing_directories(p);
    // The interpreter's userdata still points at the list, so the interpreter is closed before the
    // list is destroyed.
    lmp_close(&p);
    editor_destroy_plugin(plugins);
    lmp_dispose();
    fs::remove_all(folder);
}

}  // namespace
