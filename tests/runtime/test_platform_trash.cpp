/*
 * Checks removal to the desktop trash, which keeps each entry in "files" and a small text with its
 * origin and date in "info". The fixture builds an empty trash below the scratch home, and the
 * tests read both folders back after each move. The two halves must appear together or not at all,
 * so much of the code spoils one step and then looks for leftovers. The low-level move reports
 * failure when no trash can take the file, while the ordinary file removal then deletes it in
 * place.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <csignal>

#include "platform.h"
#include "platform_fixture.h"

namespace fs = std::filesystem;

class PlatformTrash : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        trash = home + ".local/share/Trash/";
        fs::create_directories(trash + "info");
        fs::create_directories(trash + "files");
    }

    // The recorded path of an entry, after checking the information file's
    // exact form; the date is checked by shape, since it depends on the clock.
    std::string recorded_path(const std::string& entry) {
        std::string info = read(trash + "info/" + entry + ".trashinfo");
        // The path is what lies between these two markers. The second begins with a line feed, so
        // the path ends where its line does.
        const std::string head = "[Trash Info]\nPath=", key = "\nDeletionDate=";
        size_t keyAt = info.find(key);
        bool wellFormed = info.compare(0, head.size(), head) == 0 && keyAt != std::string::npos &&
                          is_deletion_date(info.substr(keyAt + key.size()));
        EXPECT_TRUE(wellFormed) << info;
        // A malformed file gives an empty string, so the caller's comparison with a path fails as
        // well.
        return wellFormed ? info.substr(head.size(), keyAt - head.size()) : std::string();
    }

    // "YYYY-MM-DDThh:mm:ss" and a line feed.
    static bool is_deletion_date(const std::string& text) {
        // A "d" stands for a digit and every other character for itself, 20 in all with the line
        // feed.
        const std::string shape = "dddd-dd-ddTdd:dd:dd\n";
        if (text.size() != shape.size()) return false;
        // The cast is needed because isdigit is undefined for negative values, which bytes above
        // 127 can have as plain char.
        for (size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == 'd' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
        return true;
    }

    std::string trash;
};

TEST_F(PlatformTrash, ClashingNamesGetCounters) {
    const std::string files[] = {root + "/photo.png", root + "/notes"};
    for (int round = 0; round < 3; ++round) {
        for (const std::string& file : files) {
            write(file, "round " + std::to_string(round));
            ASSERT_TRUE(platform_remove_file(file.c_str(), true));
            EXPECT_FALSE(exists(file));
        }
    }
    // The first entry keeps its name and counting starts at 2. The number goes before the
    // extension, or at the end if there is none, while the recorded path stays the original one
    // each time.
    const char* photos[] = {"photo.png", "photo.2.png", "photo.3.png"};
    const char* notes[] = {"notes", "notes.2", "notes.3"};
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(read(trash + "files/" + photos[round]), "round " + std::to_string(round));
        EXPECT_EQ(recorded_path(photos[round]), root + "/photo.png");
        EXPECT_EQ(read(trash + "files/" + notes[round]), "round " + std::to_string(round));
        EXPECT_EQ(recorded_path(notes[round]), root + "/notes");
    }
}

TEST_F(PlatformTrash, NameTakenByAStrayInfoFileOrEntryIsSkipped) {
    // A name is free only if both folders lack it: "a.txt" is taken in info alone and "a.2.txt" in
    // files alone, which leaves "a.3.txt".
    write(trash + "info/a.txt.trashinfo", "stray");
    write(trash + "files/a.2.txt", "stray");
    write(root + "/a.txt", "mine");
    ASSERT_TRUE(platform_remove_to_trash_bin((root + "/a.txt").c_str()));
    EXPECT_EQ(read(trash + "files/a.3.txt"), "mine");
    EXPECT_EQ(read(trash + "info/a.txt.trashinfo"), "stray");
    // The attempt with the second name must not leave an information file that belongs to no entry
    // of this trash.
    EXPECT_FALSE(exists(trash + "info/a.2.txt.trashinfo"));
}

TEST_F(PlatformTrash, PathIsAbsoluteAndEscaped) {
    write(root + "/my file;#[x]%ü.txt", "x");
    write(root + "/rel.txt", "y");
    ASSERT_TRUE(platform_remove_to_trash_bin((root + "/my file;#[x]%ü.txt").c_str()));
    // The blank becomes %20 and the percent sign %25, while the slashes, the punctuation used here
    // and the bytes of the umlaut stay as they are. Only the recorded path is escaped, not the
    // entry's name.
    EXPECT_EQ(recorded_path("my file;#[x]%ü.txt"), root + "/my%20file;#[x]%25ü.txt");

    std::string saved = platform_get_current_directory();
    platform_set_current_directory(root.c_str());
    // EXPECT rather than ASSERT, so that the working directory is set back even if the move fails.
    EXPECT_TRUE(platform_remove_to_trash_bin("rel.txt"));
    platform_set_current_directory(saved.c_str());
    EXPECT_EQ(recorded_path("rel.txt"), root + "/rel.txt");
}

TEST_F(PlatformTrash, FoldersMoveWhole) {
    write(root + "/album/one.png", "1");
    // The trailing slash is left out when the entry is named "album", but it stays in the recorded
    // path.
    ASSERT_TRUE(platform_remove_directory((root + "/album/").c_str(), true));
    EXPECT_FALSE(exists(root + "/album"));
    EXPECT_EQ(read(trash + "files/album/one.png"), "1");
    EXPECT_EQ(recorded_path("album"), root + "/album/");
}

// Each of these trashes cannot take the entry; the move must fail without
// moving anything or leaving an information file behind.
TEST_F(PlatformTrash, UnusableTrashFailsAndLeavesThePath) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& trash);
    };
    const Case cases[] = {
        {"info is a file",
         [](const std::string& t) {
             fs::remove(t + "info");
             write(t + "info", "");
         }},
        {"files is missing", [](const std::string& t) { fs::remove(t + "files"); }},
        {"files is a file",
         [](const std::string& t) {
             fs::remove(t + "files");
             write(t + "files", "");
         }},
        {"no trash", [](const std::string& t) { fs::remove_all(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left its trash spoiled, perhaps with a file where a folder belongs, so
        // it is removed and built anew.
        fs::remove_all(trash);
        fs::create_directories(trash + "info");
        fs::create_directories(trash + "files");
        c.spoil(trash);
        write(root + "/a.txt", "kept");
        // The direct call has no fallback and must leave the file, which the removal below then
        // needs.
        EXPECT_FALSE(platform_remove_to_trash_bin((root + "/a.txt").c_str()));
        EXPECT_EQ(read(root + "/a.txt"), "kept");
        // Without a trash the file is deleted in place.
        EXPECT_TRUE(platform_remove_file((root + "/a.txt").c_str(), true));
        EXPECT_FALSE(exists(root + "/a.txt"));
    }
}

TEST_F(PlatformTrash, InfoFileThatCannotBeCreatedFailsTheMove) {
    // The entry name fits a folder, its information file name does not.
    std::string name(250, 'n');
    // With the ten characters of ".trashinfo" the name grows to 260 bytes, above the limit of 255
    // on common Linux file systems.
    write(root + "/" + name, "kept");
    EXPECT_FALSE(platform_remove_to_trash_bin((root + "/" + name).c_str()));
    EXPECT_EQ(read(root + "/" + name), "kept");
    EXPECT_TRUE(fs::is_empty(trash + "files"));
    EXPECT_TRUE(fs::is_empty(trash + "info"));
}

TEST_F(PlatformTrash, InfoFileThatCannotBeWrittenFailsTheMove) {
    write(root + "/a.txt", "kept");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    struct rlimit tiny = saved;
    tiny.rlim_cur = 8;  // shorter than the information text
    // Ignored before the limit is set, because by default this signal ends the process. With it
    // ignored, a write past the limit fails with an error that the function can handle.
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    bool moved = platform_remove_to_trash_bin((root + "/a.txt").c_str());
    // Put back before the checks, since the limit would also cut anything the test itself writes
    // to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(moved);
    EXPECT_EQ(read(root + "/a.txt"), "kept");
    EXPECT_TRUE(fs::is_empty(trash + "files"));
    // The information file could be created and only its writing failed, so the function has to
    // remove it again.
    EXPECT_TRUE(fs::is_empty(trash + "info"));
}

TEST_F(PlatformTrash, LaterTrashFoldersAreUsedWhenEarlierAreMissing) {
    // Takes away the trash the fixture built, so the search has to go on to the next candidate in
    // the home folder.
    fs::remove_all(home + ".local");
    std::string second = home + ".trash/";
    // Both subfolders are made here because a trash without them is not usable.
    fs::create_directories(second + "info");
    fs::create_directories(second + "files");
    write(root + "/a.txt", "x");
    EXPECT_TRUE(platform_remove_to_trash_bin((root + "/a.txt").c_str()));
    EXPECT_EQ(read(second + "files/a.txt"), "x");
    EXPECT_TRUE(exists(second + "info/a.txt.trashinfo"));
}
