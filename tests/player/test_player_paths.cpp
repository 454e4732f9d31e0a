#include <gtest/gtest.h>

#include <filesystem>

#include "auto_release.h"
#include "file_info.h"
#include "lmp_interpreter.h"
#include "platform.h"
#include "player_paths.h"
#include "working_folder_fixture.h"

namespace {

class PlayerPaths : public WorkingFolderTest {
protected:
    void TearDown() override {
        file_set_config_getter(nullptr);
        WorkingFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(PlayerPaths, ThePatherJoinsRelativePathsOntoTheDiskFolder) {
    FilePather pather = player_file_pather("/games/disk");
    const std::pair<const char*, const char*> cases[] = {
        {"data.txt", "/games/disk/data.txt"},
        {"content/main.palette", "/games/disk/content/main.palette"},
        {"/etc/hostname", "/etc/hostname"},
        {"", "/games/disk"},
        {"../up", "/games/disk/../up"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(pather(given), expected) << given;
    EXPECT_EQ(pather(nullptr), "/games/disk");
    EXPECT_EQ(player_file_pather("disk/")("a"), "disk/a");
}

TEST_F(PlayerPaths, TheConfigurationGetterAnswersStringValuesOnly) {
    std::string value = "kept";
    EXPECT_FALSE(player_read_config("player_program_dir", value));
    EXPECT_EQ(value, "");
    struct Case {
        const char* text;
        bool found;
        bool complains;  // a parse error is the one failure told on standard error
    };
    const Case cases[] = {
        {R"({"player_program_dir": "games"})", true, false},
        {R"({"other": "x", "player_program_dir": "games"})", true, false},
        {R"({"player_program_dir": 3})", false, false},
        {R"({"player_program_dir": null})", false, false},
        {R"({"player_program_dir": ["games"]})", false, false},
        {R"(["player_program_dir"])", false, false},
        {R"("player_program_dir")", false, false},
        {R"({"other": "x"})", false, false},
        {"{not json", false, true},
        {R"({"player_program_dir": "games",})", false, true},
        {R"({"player_program_dir": "games"} {})", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        write(root + "/config.json", c.text);
        value = "kept";
        testing::internal::CaptureStderr();
        EXPECT_EQ(player_read_config("player_program_dir", value), c.found) << c.text;
        std::string complaint = testing::internal::GetCapturedStderr();
        EXPECT_EQ(value, c.found ? "games" : "") << c.text;
        EXPECT_EQ(complaint.rfind("JSON parse error: ", 0) == 0, c.complains) << c.text << ": " << complaint;
    }
    // Read anew on every call: an edit shows at the next query.
    write(root + "/config.json", R"({"player_program_dir": "later"})");
    EXPECT_TRUE(player_read_config("player_program_dir", value));
    EXPECT_EQ(value, "later");
}

TEST_F(PlayerPaths, TheSettingsFileLivesUnderTheDocumentsInTheDisksTitleFolder) {
    write(root + "/config.json", R"({"player_persist_dir": "SAVES", "player_program_dir": "game"})");
    write(root + "/game/content/info.json", R"({"title": "My/Game"})");
    file_set_config_getter(player_read_config);
    std::string expected = home + "SAVES/My_Game/persistence_player.json";
    EXPECT_EQ(orvane_persist_file_path(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(home + "SAVES/My_Game"));
    // Computed once: a later change of disk does not move it.
    write(root + "/game/content/info.json", R"({"title": "Other"})");
    EXPECT_EQ(orvane_persist_file_path(), expected);
}

TEST_F(PlayerPaths, ATitleThatIsNotUtf8StillNamesTheSettingsFolder) {
    write(root + "/disk/content/info.json", "{\"title\": \"Caf\xe9 \xff\"}");
    std::string path = player_persist_file_path_of((root + "/disk").c_str());
    EXPECT_EQ(path, home + "VOREZED/Caf\xe9 \xff/persistence_player.json");
    EXPECT_TRUE(std::filesystem::is_directory(home + "VOREZED/Caf\xe9 \xff"));
}

// The title is read anew on every call; stray bytes of a title that is not
// UTF-8 reach the window system as U+FFFD.
TEST_F(PlayerPaths, TheWindowTitleNamesTheDiskAndTheVersion) {
    std::filesystem::create_directories(root + "/disk");
    EXPECT_EQ(orvane_window_title(), "NO DISK - ORVANE  v1.5.4");
    struct Case {
        const char* info;
        const char* title;
    } cases[] = {
        {R"({"title": "Coin Grove"})", "Coin Grove - ORVANE  v1.5.4"},
        {R"({"title": ""})", " - ORVANE  v1.5.4"},
        {"{\"title\": \"Caf\xc3\xa9\"}", "Caf\xc3\xa9 - ORVANE  v1.5.4"},
        {"{\"title\": \"Caf\xe9 \xff\"}", "Caf\xef\xbf\xbd \xef\xbf\xbd - ORVANE  v1.5.4"},
        {"{\"title\": \"cut \xe2\x82\"}", "cut \xef\xbf\xbd\xef\xbf\xbd - ORVANE  v1.5.4"},
    };
    for (const Case& c : cases) {
        write(root + "/disk/content/info.json", c.info);
        EXPECT_EQ(orvane_window_title(), c.title) << c.info;
    }
}

// The window title and the settings folder take the title the player's one
// reader of "info.json" gives: the later of two titles, and an empty one
// when the file names none, does not parse or is no object (its text fields
// are emptied first); only a disk without the file keeps "...".
TEST_F(PlayerPaths, TheTitleComesFromTheDisksOwnReader) {
    struct Case {
        const char* info;  // null: no "info.json"
        const char* title;
        const char* folder;
    } cases[] = {
        {R"({"title": "First", "title": "Second"})", "Second", "Second"},
        {R"({"author": "someone"})", "", "_"},
        {R"({"title": 5})", "", "_"},
        {R"({"title": "Broken", )", "", "_"},
        {R"(["title"])", "", "_"},
        {nullptr, "...", "..."},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root + "/disk");
        write(root + "/disk/content/main.bas", "PRINT 1");
        if (c.info) write(root + "/disk/content/info.json", c.info);
        testing::internal::CaptureStderr();
        EXPECT_EQ(orvane_window_title(), std::string(c.title) + " - ORVANE  v1.5.4") << c.info;
        EXPECT_EQ(player_persist_file_path_of((root + "/disk").c_str()),
                  home + "VOREZED/" + c.folder + "/persistence_player.json")
            << c.info;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(PlayerPaths, TheScopeGuardDestroysWhatItHolds) {
    FileInfo* seen = nullptr;
    {
        LMPAutoRelease<FileInfo> guard([] { return file_info_create("a/b.txt"); }, file_info_destroy, &seen);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(guard->parentPath(), "a/");
    }
    int destroyed = 0;
    {
        LMPAutoRelease<FileInfos> guard(file_infos_create(), [&](FileInfos* f) {
            ++destroyed;
            file_infos_destroy(f);
        });
        EXPECT_TRUE(static_cast<bool>(guard));
    }
    EXPECT_EQ(destroyed, 1);
}
