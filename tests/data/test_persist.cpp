/*
 * Runs a persistent JSON store against real files in a folder made fresh for each test. load ties
 * the store to a path and reads it, get and set work on the document in memory, and touch marks
 * names whose values save then requests through a callback. The tests cover strict number types,
 * full and partial saves, unreadable files and a process killed while saving.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "json.h"
#include "persist.h"

namespace {

// Process id and test name are both part of the folder name, which keeps test processes running
// side by side out of each other's files.
class PersistFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("orvane_persist_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise bring its old files
        // into this test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "store.json").string();
        store = persist_create(false);
    }
    void TearDown() override {
        persist_destroy(store);
        std::filesystem::remove_all(folder);
    }

    // The temporary stream is closed at the end of the statement, so the text is on file before a
    // test calls load.
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::filesystem::path folder;
    std::string path;
    Persist* store = nullptr;
};

// Writes `value` under every touched name, so a file whose members are not
// all equal mixes two saves.
bool write_number(lm_interpreter_t*, Json*, rapidjson::Document& out, const char* name, void* data) {
    // The name is copied into the document's own allocator, so the key does not depend on the
    // caller's buffer.
    rapidjson::Value key(name, out.GetAllocator());
    // AddMember does not look for an existing name; without the erase, a second member with the
    // same name would be appended.
    out.EraseMember(name);
    out.AddMember(key, rapidjson::Value(*static_cast<int*>(data)), out.GetAllocator());
    return true;
}

}  // namespace

TEST_F(PersistFile, TypedGettersTakeOnlyTheirOwnKindOfNumber) {
    write(R"({"a":5,"b":2.0,"x":1e300,"t":true,"s":"hi","u":18446744073709551615,"a2":1,"a2":2})");
    ASSERT_TRUE(store->load(nullptr, path.c_str()));
    int i = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    unsigned long u = 0;
    std::string text;
    // An integer is not accepted as a double. The getter returns false and still writes the
    // default, so d becomes 1.5 and not 5.
    EXPECT_FALSE(store->get("a", d, 1.5));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(store->get("a", i, 0));
    EXPECT_EQ(i, 5);
    // 2.0 is a whole number but was written as a floating-point one, so the int getter refuses it.
    EXPECT_FALSE(store->get("b", i, 7));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(store->get("b", f, 0.f));
    EXPECT_EQ(f, 2.f);
    // 1e300 is far above the largest float, about 3.4e38, so the default is used; as a double it
    // fits.
    EXPECT_FALSE(store->get("x", f, 3.f));
    EXPECT_EQ(f, 3.f);
    EXPECT_TRUE(store->get("x", d, 0.0));
    EXPECT_EQ(d, 1e300);
    EXPECT_TRUE(store->get("t", b, false));
    EXPECT_TRUE(b);
    EXPECT_TRUE(store->get("s", text, "none"));
    EXPECT_EQ(text, "hi");
    // This is 2 to the power of 64 minus 1, which no signed 64-bit type can hold.
    EXPECT_TRUE(store->get("u", u, 0UL));
    EXPECT_EQ(u, 18446744073709551615UL);
    // For a name that occurs twice in the file, the last value wins.
    EXPECT_TRUE(store->get("a2", i, 0));
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(store->get("missing", i, 7));
    EXPECT_EQ(i, 7);
}

TEST_F(PersistFile, DomGetterMovesTheStoredObjectOut) {
    write(R"({"d":{"k":1}})");
    ASSERT_TRUE(store->load(nullptr, path.c_str()));
    rapidjson::Value out;
    ASSERT_TRUE(store->get("d", out, rapidjson::Value(rapidjson::kObjectType)));
    EXPECT_EQ(out.MemberCount(), 1u);
    // The first get took the member k away, yet the name still holds an object, so this call
    // succeeds with 0 members.
    ASSERT_TRUE(store->get("d", out, rapidjson::Value(rapidjson::kObjectType)));
    EXPECT_EQ(out.MemberCount(), 0u);
    // The kind of the default decides what is accepted: an object is refused where an array is
    // asked for.
    EXPECT_FALSE(store->get("d", out, rapidjson::Value(rapidjson::kArrayType)));
}

TEST_F(PersistFile, SettersAfterLoadingLeaveNoStaleMember) {
    write(R"({"a":1,"b":2,"c":3})");
    ASSERT_TRUE(store->load(nullptr, path.c_str()));
    // Erasing a moves every later member; reading c afterwards must still
    // find c, not whatever moved into its old place.
    ASSERT_TRUE(store->set("a", "a long text that the document keeps"));
    int c = 0;
    EXPECT_TRUE(store->get("c", c, 0));
    EXPECT_EQ(c, 3);
    std::string a;
    // The text is too long for RapidJSON to store inside the value itself, so reading it back
    // shows that its separate storage is still valid.
    EXPECT_TRUE(store->get("a", a, ""));
    EXPECT_EQ(a, "a long text that the document keeps");
}

TEST_F(PersistFile, SavesWriteTouchedNamesOrEverything) {
    struct Case {
        bool touchedOnly;
        const char* expected;
    };
    // The partial save drops a, which was never touched; the full save carries it over with the
    // loaded value 1. b changes from 2 to 9 in both.
    for (const Case& c : {Case{true, R"({"b":9})"}, Case{false, R"({"a":1,"b":9})"}}) {
        write(R"({"a":1,"b":2})");
        Persist* fresh = persist_create(false);
        ASSERT_TRUE(fresh->load(nullptr, path.c_str()));
        fresh->touch("b");
        int nine = 9;
        // Any name but b is refused before write_number can run, so a can never receive the 9.
        auto only_b = [&](lm_interpreter_t* s, Json* j, rapidjson::Document& out, const char* name, void* data) {
            return std::string(name) == "b" && write_number(s, j, out, name, data);
        };
        EXPECT_TRUE(fresh->save(nullptr, only_b, &nine, c.touchedOnly));
        EXPECT_EQ(read(path), c.expected) << c.touchedOnly;
        persist_destroy(fresh);
    }
}

TEST_F(PersistFile, SetOnANewStoreWritesOneMember) {
    // No file exists yet, and loading still succeeds, as an empty store.
    ASSERT_TRUE(store->load(nullptr, path.c_str()));
    EXPECT_TRUE(store->set("n", 3));
    // The null data would crash write_number if it were called, so this also shows that set does
    // not mark n as touched.
    EXPECT_TRUE(store->save(nullptr, write_number, nullptr, false));
    EXPECT_EQ(read(path), R"({"n":3})");
    int calls = 0;
    store->touch("z");
    // Only touched names are visited: n is stored but skipped, while z is passed with a null value
    // because it has no member.
    store->foreach([&](const char* name, rapidjson::Value* value) {
        ++calls;
        EXPECT_STREQ(name, "z");
        EXPECT_EQ(value, nullptr);
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(PersistFile, UnreadableTextIsKeptAsideBeforeTheFirstSave) {
    // An empty file, an object cut short and plain text all fail to load, yet the store keeps the
    // path and can save to it.
    for (const char* bad : {"", "{\"a\":", "not json"}) {
        write(bad);
        Persist* fresh = persist_create(false);
        EXPECT_FALSE(fresh->load(nullptr, path.c_str())) << bad;
        fresh->touch("a");
        int one = 1;
        EXPECT_TRUE(fresh->save(nullptr, write_number, &one, true));
        EXPECT_EQ(read(path), R"({"a":1})");
        EXPECT_EQ(read(path + ".corrupt"), bad);
        // Only the text that failed is kept aside, once.
        std::filesystem::remove(path + ".corrupt");
        EXPECT_TRUE(fresh->save(nullptr, write_number, &one, true));
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
        persist_destroy(fresh);
    }
}

TEST_F(PersistFile, AFileThatCannotBeWrittenIsAFailedSave) {
    std::string nowhere = (folder / "no_such_folder" / "store.json").string();
    // A missing folder does not make the load fail; the failure shows up at the save, which does
    // not create the folder.
    ASSERT_TRUE(store->load(nullptr, nowhere.c_str()));
    store->touch("a");
    int one = 1;
    EXPECT_FALSE(store->save(nullptr, write_number, &one, true));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// A child saves over and over, each save with a new number under many
// names; killed at any moment, it leaves a file that parses and holds one
// save's numbers only, and no temporary file is ever taken for the store.
TEST_F(PersistFile, KillingASaveLeavesTheOldOrTheNewValues) {
    write(R"({"n0":0})");
    for (int round = 0; round < 20; ++round) {
        // The saver needs a process of its own because SIGKILL ends it at once, with no chance to
        // finish a write or to run TearDown on the shared folder.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Persist* saver = persist_create(false);
            saver->load(nullptr, path.c_str());
            for (int i = 0; i < 400; ++i) saver->touch(("n" + std::to_string(i)).c_str());
            // The loop has no end, so the child never returns into the test code. Each pass gives
            // all 400 names the same number, one higher than before.
            for (int value = 1;; ++value) saver->save(nullptr, write_number, &value, true);
        }
        // The waits run from 2000 to 20000 microseconds in steps of 3000 and repeat every seven
        // rounds, so the kill lands at different points.
        usleep(2000 + 3000 * (round % 7));
        kill(child, SIGKILL);
        int status = 0;
        // The file is read only after the child is gone, when nothing can still be writing it.
        waitpid(child, &status, 0);
        rapidjson::Document doc;
        std::string text = read(path);
        doc.Parse(text.c_str(), text.size());
        ASSERT_FALSE(doc.HasParseError()) << "round " << round << ": " << text.substr(0, 80);
        ASSERT_TRUE(doc.IsObject());
        // There is a first member even if no save was completed, since the file starts with n0.
        // One differing number after it would mean that two saves were mixed.
        int first = doc.MemberBegin()->value.GetInt();
        for (auto& member : doc.GetObject()) ASSERT_EQ(member.value.GetInt(), first) << member.name.GetString();
    }
}
