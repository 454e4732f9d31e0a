// Per-disk settings: the typed getters and setters and the file beside the
// content folder.
#include <cmath>

#include "disk_fixture.h"

// Settings are held in memory as texts, and the typed getters parse them on each read. loadPersist
// brings in the file's settings and savePersist writes them back to persistence_disk.json, beside
// the content folder. Each test starts with an empty map and no such file, so whatever a test
// reads it has set, defaulted or written itself.
class DiskSettings : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        write(content + "/info.json", "{}");
        disk = disk_create("T", folder.c_str());
        ASSERT_NE(disk, nullptr);
    }
    void TearDown() override {
        disk_destroy(disk);
        DiskTest::TearDown();
    }

    std::string file() const { return folder + "/persistence_disk.json"; }

    Disk* disk = nullptr;
};

TEST_F(DiskSettings, AMissingSettingStoresItsDefaultAsText) {
    EXPECT_EQ(disk->get("view", "zoom"), nullptr);
    // Asking with a default stores that default, so the plain getter, null a line earlier, now
    // finds "2".
    EXPECT_EQ(disk->get("view", "zoom", 2.0f), 2.0f);
    EXPECT_STREQ(disk->get("view", "zoom"), "2");
    // Floats are stored with six significant digits, so a third does not read back exactly.
    const std::pair<float, const char*> floats[] = {{0.5f, "0.5"}, {1e6f, "1e+06"}, {1.0f / 3, "0.333333"}};
    for (const auto& [value, text] : floats) {
        disk->set("f", "v", value);
        EXPECT_STREQ(disk->get("f", "v"), text);
    }
    disk->set("b", "v", true);
    EXPECT_STREQ(disk->get("b", "v"), "true");
    EXPECT_TRUE(disk->get("b", "v", false));
    // The largest unsigned value is stored as "-1" and wraps back to the same number when read as
    // unsigned.
    disk->set("u", "v", 18446744073709551615ul);
    EXPECT_STREQ(disk->get("u", "v"), "-1");
    EXPECT_EQ(disk->get("u", "v", 0ul), 18446744073709551615ul);
    EXPECT_EQ(disk->get("i", "v", -3), -3);
    EXPECT_STREQ(disk->get("i", "v"), "-3");
}

TEST_F(DiskSettings, StoredTextsAreParsedPerType) {
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
        unsigned long asUnsigned;
        float asFloat;
    };
    // Defaults: true, 77, 88, 9.5.
    const Case cases[] = {
        {"yes", true, 77, 0, 0.0f},      {"no", false, 77, 0, 0.0f},     {"false", false, 77, 0, 0.0f},
        {"True", true, 77, 0, 0.0f},     {"12abc", true, 77, 12, 12.0f}, {"0x10", true, 16, 16, 16.0f},
        {"010", true, 8, 8, 10.0f},      {"-4", true, -4, static_cast<unsigned long>(-4L), -4.0f},
        {"2.5", true, 77, 2, 2.5f},      {"", true, 77, 0, 0.0f},        {"1e40", true, 77, 1, HUGE_VALF},
    };
    // An int must use up the whole text or the default is returned: "12abc" gives 77. Unsigned and
    // float take the leading number, 12 here, and give 0 when there is none. A leading zero means
    // octal for the integers, so "010" is 8, but 10 as a float.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = std::string("\"") + c.text + "\"";
        write(file(), "{\"s/b\":" + text + ",\"s/i\":" + text + ",\"s/u\":" + text + ",\"s/f\":" + text + "}");
        // A new disk for each case, because a setting already in memory would win over the one in
        // the file.
        Disk reader("T", folder.c_str());
        reader.loadPersist(nullptr);
        EXPECT_EQ(reader.get("s", "b", true), c.asBool);
        EXPECT_EQ(reader.get("s", "i", 77), c.asInt);
        EXPECT_EQ(reader.get("s", "u", 88ul), c.asUnsigned);
        EXPECT_EQ(reader.get("s", "f", 9.5f), c.asFloat);
    }
}

TEST_F(DiskSettings, TheFileKeepsOtherMembersAndPutsSettingsLastInKeyOrder) {
    write(file(), R"({"z/last":"old","count":3,"a/first":"1","nested":{"x":[1]}})");
    // Set before loading, so that the file's "1" for the same key meets an entry that is already
    // there.
    disk->set("a", "first", 5);
    disk->loadPersist(nullptr);
    EXPECT_STREQ(disk->get("a", "first"), "5");  // the map's own entry wins
    EXPECT_STREQ(disk->get("z", "last"), "old");
    disk->set("m", "middle", true);
    ASSERT_TRUE(disk->savePersist(nullptr));
    // Members that are not settings come first in their old order; the settings follow, sorted by
    // key, so "z/last" moves from the front to the end.
    EXPECT_EQ(read(file()), R"({"count":3,"nested":{"x":[1]},"a/first":"5","m/middle":"true","z/last":"old"})");

    Disk again("T", folder.c_str());
    again.loadPersist(nullptr);
    EXPECT_EQ(again.get("a", "first", 0), 5);
    EXPECT_EQ(again.get("count", ""), nullptr);
}

TEST_F(DiskSettings, AMalformedFileAddsNothingAndIsKeptAsideOnSave) {
    disk->set("kept", "k", 1);
    write(file(), "{\"broken\":");
    testing::internal::CaptureStderr();
    disk->loadPersist(nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("JSON parse error: "), std::string::npos);
    EXPECT_STREQ(disk->get("kept", "k"), "1");
    EXPECT_EQ(disk->get("broken", ""), nullptr);
    // Saving moves the unreadable file aside under the added suffix, then writes a new one from
    // memory alone.
    ASSERT_TRUE(disk->savePersist(nullptr));
    EXPECT_EQ(read(file()), R"({"kept/k":"1"})");
    EXPECT_EQ(read(file() + ".corrupt"), "{\"broken\":");
}

TEST_F(DiskSettings, AFailedWriteIsReportedAndTheOldFileStays) {
    write(file(), R"({"a/b":"1"})");
    disk->loadPersist(nullptr);
    disk->set("a", "b", 2);
    std::filesystem::remove(file());
    // A directory with something in it now stands where the file belongs, so the write cannot put
    // a file in its place.
    std::filesystem::create_directories(file() + "/blocked");
    EXPECT_FALSE(disk->savePersist(nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}
