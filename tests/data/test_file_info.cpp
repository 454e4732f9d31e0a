/*
 * Checks file and folder objects and their collections: how a path splits into parent, name and
 * extension, what creating, renaming, copying and removing do on disk, and which entries a listing
 * gives for a pattern. The splitting tests use paths that need not exist; the disk tests build
 * their own small trees under the fixture's root. Objects from a create call go back through the
 * matching destroy call, and a collection destroys the items it still holds. Listings are sorted
 * before a comparison where order is free, and compared with readdir's own order where it is part
 * of the rule.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "file_info.h"
#include "lmp_interpreter.h"
#include "platform_fixture.h"

namespace {

// Each test's objects are made in the wrapper's memory, which lmp_init opens.
class InfoTest : public PlatformTest {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    static void TearDownTestSuite() { lmp_dispose(); }

    std::vector<std::string> fileNames(const std::string& folder, const char* pattern, bool recursive) {
        DirectoryInfo* dir = directory_info_create(folder.c_str());
        FileInfos* files = dir->getFiles(pattern, recursive);
        std::vector<std::string> names;
        // Cutting off the folder leaves names such as "/a.png", so expected lists do not depend on
        // root. The strings are copies and outlive the collection.
        files->foreach([&](const FileInfo* f) { names.push_back(f->fullPath().substr(folder.size())); });
        file_infos_destroy(files);
        directory_info_destroy(dir);
        return names;
    }

    // What readdir lists, in its own order, as getFiles must show it.
    static std::vector<std::string> listed(const std::string& folder) {
        // The folder must exist. The names are copied because readdir may reuse its entry, and "."
        // and ".." are among them, so callers skip those.
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (const dirent* entry = readdir(dir)) names.push_back(entry->d_name);
        closedir(dir);
        return names;
    }
};

}  // namespace

TEST_F(InfoTest, FileInfoSplitsItsPath) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"content/sprites/hero.sprite", "content/sprites/", "hero", "sprite"},
        {"saves\\slot1.dat", "saves/", "slot1", "dat"},
        {"archive.tar.gz", "", "archive.tar", "gz"},
        {".profile", "", "", "profile"},
        {"notes", "", "notes", ""},
    };
    // The last slash and the last dot decide: "archive.tar.gz" has the extension "gz", and
    // ".profile" is all extension with an empty name. A backslash counts as a separator and
    // becomes a slash in the parent, while the full path stays as given.
    for (const auto& [path, parent, name, ext] : cases) {
        FileInfo* info = file_info_create(path);
        EXPECT_EQ(info->fullPath(), path);
        EXPECT_EQ(info->parentPath(), parent) << path;
        EXPECT_EQ(info->fileName(), name) << path;
        EXPECT_EQ(info->extName(), ext) << path;
        file_info_destroy(info);
    }
}

TEST_F(InfoTest, DirectoryInfoSplitsItsPathAndFindsItsParent) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"/home/user", "/home/", "user", "home/"},
        {"/home/user/", "/home/", "user/", "home/"},
        {"content", "", "content", ""},
        {"/", "/", "", ""},
    };
    // A trailing slash stays with the name, so "/home/user/" and "/home/user" share the parent
    // "/home/".
    for (const auto& [path, parent, name, parentName] : cases) {
        DirectoryInfo* info = directory_info_create(path);
        EXPECT_EQ(info->parentPath(), parent) << path;
        EXPECT_EQ(info->dirName(), name) << path;
        // The parent is a new object with its own destroy call. The parent of "/" is "/" again, so
        // a loop that climbs upward needs its own stop.
        DirectoryInfo* up = info->parent();
        EXPECT_EQ(up->fullPath(), parent) << path;
        EXPECT_EQ(up->dirName(), parentName) << path;
        directory_info_destroy(up);
        directory_info_destroy(info);
    }
}

TEST_F(InfoTest, FileLifeCycle) {
    std::string path = root + "/archive.tar.gz";
    FileInfo* info = file_info_create(path.c_str());
    EXPECT_FALSE(info->exists());
    // A missing file is not blank, whereas a missing folder is.
    EXPECT_FALSE(info->blank());
    EXPECT_EQ(info->readAll(), "");
    EXPECT_TRUE(info->create());
    EXPECT_TRUE(info->blank());
    write(path, std::string("ab\0cd", 5));
    // Creating a file that exists succeeds and leaves its content, here all five bytes.
    EXPECT_TRUE(info->create());
    EXPECT_FALSE(info->blank());
    // Reading as text stops at the zero byte, though the file keeps what follows it.
    EXPECT_EQ(info->readAll(), "ab");
    EXPECT_EQ(read(path).size(), 5u);

    // The new name replaces the whole base, archive.tar; the extension gz
    // stays.
    EXPECT_TRUE(info->rename("backup"));
    // The object follows its file, so later calls act on the new path.
    EXPECT_EQ(info->fullPath(), root + "/backup.gz");
    EXPECT_EQ(info->fileName(), "backup");
    EXPECT_EQ(info->extName(), "gz");
    EXPECT_TRUE(exists(root + "/backup.gz"));
    EXPECT_FALSE(exists(path));

    EXPECT_TRUE(info->copyTo((root + "/copy").c_str()));
    EXPECT_EQ(read(root + "/copy").size(), 5u);
    EXPECT_FALSE(info->copyTo((root + "/missing/copy").c_str()));

    EXPECT_TRUE(info->remove(false));
    EXPECT_FALSE(info->exists());
    // Removing a file that is gone fails; for a folder the same call succeeds.
    EXPECT_FALSE(info->remove(false));
    file_info_destroy(info);

    FileInfo* orphan = file_info_create((root + "/missing/x").c_str());
    // Creating a file does not make the folders above it.
    EXPECT_FALSE(orphan->create());
    file_info_destroy(orphan);
}

TEST_F(InfoTest, RenamingAFileWithoutExtensionLeavesATrailingDot) {
    write(root + "/notes", "n");
    FileInfo* info = file_info_create((root + "/notes").c_str());
    EXPECT_TRUE(info->rename("memo"));
    // The new path is the name, a dot and the extension, so an empty extension leaves "memo.".
    EXPECT_TRUE(exists(root + "/memo."));
    EXPECT_FALSE(info->rename("../../../../nowhere/x"));
    // After a rename that failed, the object still names the file where it is.
    EXPECT_EQ(info->fullPath(), root + "/memo.");
    file_info_destroy(info);
}

TEST_F(InfoTest, FolderLifeCycleAndBlankness) {
    std::string path = root + "/d";
    DirectoryInfo* info = directory_info_create(path.c_str());
    EXPECT_FALSE(info->exists());
    EXPECT_TRUE(info->blank());
    EXPECT_TRUE(info->create());
    EXPECT_TRUE(info->create());
    EXPECT_TRUE(info->blank());
    symlink("/etc/hostname", (path + "/link").c_str());
    // A symbolic link alone leaves the folder blank, but a hidden file, as written next, does not.
    EXPECT_TRUE(info->blank());
    write(path + "/.keep", "");
    EXPECT_FALSE(info->blank());
    EXPECT_TRUE(info->rename("e"));
    EXPECT_EQ(info->fullPath(), root + "/e");
    EXPECT_EQ(info->dirName(), "e");
    // The target folder does not exist yet and is made by the copy.
    EXPECT_TRUE(info->copyTo((root + "/f").c_str()));
    EXPECT_TRUE(exists(root + "/f/.keep"));
    // The folder goes although it still holds the link and the hidden file.
    EXPECT_TRUE(info->remove(false));
    EXPECT_FALSE(exists(root + "/e"));
    // A second removal finds nothing left to remove and counts as success.
    EXPECT_TRUE(info->remove(false));
    directory_info_destroy(info);

    DirectoryInfo* deep = directory_info_create((root + "/x/y").c_str());
    EXPECT_FALSE(deep->create());
    directory_info_destroy(deep);
}

TEST_F(InfoTest, PatternListsAndMatching) {
    for (const char* name : {"a.png", "b.jpg", "c.txt", "d.PNG"}) write(root + "/" + name, "");
    // The system lists a folder in no fixed order, so both sides are compared sorted.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    using Names = std::vector<std::string>;
    const std::pair<const char*, Names> cases[] = {
        {"*.png;*.jpg", {"/a.png", "/b.jpg"}},
        {"*.png; *.jpg", {"/a.png"}},
        {";", {"/a.png", "/b.jpg", "/c.txt", "/d.PNG"}},
        {"", {"/a.png", "/b.jpg", "/c.txt", "/d.PNG"}},
        {";;*.txt;", {"/c.txt"}},
        {"?.t?t", {"/c.txt"}},
        {"zzz", {}},
    };
    // Patterns are split at ";" and empty parts are dropped; when no part is left, as for ";",
    // every file matches. Spaces are kept, so " *.jpg" wants a name that starts with a space, and
    // case counts, so "*.png" misses "d.PNG".
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(sorted(fileNames(root, pattern, false)), expected) << pattern;
    EXPECT_EQ(sorted(fileNames(root, nullptr, false)).size(), 4u);
}

TEST_F(InfoTest, WildcardTable) {
    const std::tuple<const wchar_t*, const wchar_t*, bool> cases[] = {
        {L"*.png", L"hero.png", true},      {L"*.png", L"hero.PNG", false},    {L"a?c", L"abc", true},
        {L"a?c", L"ac", true},              {L"a?c", L"abbc", false},          {L"level?.json", L"level.json", true},
        {L"*", L"anything", true},          {L"data*.json", L"data.json", true}, {L"*", L"", true},
        {L"?", L"", true},                  {L"", L"", true},                  {L"", L"a", false},
        {L"é?.txt", L"éa.txt", true},       {L"*?*?", L"", true},              {L"a*c", L"abd", false},
    };
    // "?" stands for one character or none: "a?c" matches "ac" and "abc" but not "abbc". The call
    // takes the name first, the table has the pattern first.
    for (const auto& [pattern, name, expected] : cases)
        EXPECT_EQ(io_text_match_wildcard(name, pattern), expected) << static_cast<bool>(expected);
}

TEST_F(InfoTest, NonAsciiAndMalformedNamesStillList) {
    write(root + "/\xc3\xa9t\xc3\xa9.txt", "");
    write(root + "/bad\xff.txt", "");
    write(root + "/with space 'and' \"quotes\".txt", "");
    auto names = fileNames(root, "*.txt", false);
    std::sort(names.begin(), names.end());
    // The byte 0xff is not valid UTF-8, yet the name must come back with it unchanged, so that the
    // path still opens the file.
    EXPECT_EQ(names, (std::vector<std::string>{"/bad\xff.txt", "/with space 'and' \"quotes\".txt",
                                               "/\xc3\xa9t\xc3\xa9.txt"}));
    // The pattern is UTF-8 as well, with two bytes for each accented letter, and its "?" takes the
    // "t" between them.
    EXPECT_EQ(fileNames(root, "\xc3\xa9?\xc3\xa9.txt", false), std::vector<std::string>{"/\xc3\xa9t\xc3\xa9.txt"});
}

TEST_F(InfoTest, RecursiveListingsFollowTheSystemOrderDepthFirst) {
    write(root + "/t/a.png", "");
    write(root + "/t/b.txt", "");
    write(root + "/t/s/c.png", "");
    write(root + "/t/s/deeper/d.png", "");
    write(root + "/t/z/e.png", "");
    std::string t = root + "/t";

    // The expected order is rebuilt from readdir itself, so it holds for any
    // file system.
    std::function<void(const std::string&, std::vector<std::string>&, std::vector<std::string>&)> walk =
        [&](const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& dirs) {
            for (const std::string& name : listed(folder)) {
                if (name == "." || name == "..") continue;
                std::string path = folder + "/" + name;
                if (std::filesystem::is_directory(path)) {
                    // A folder is noted before its content, and its content before the next
                    // sibling, so its files stand where readdir named the folder.
                    dirs.push_back(path.substr(t.size()));
                    walk(path, files, dirs);
                } else if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
                    files.push_back(path.substr(t.size()));
                }
            }
        };
    std::vector<std::string> files, dirs;
    walk(t, files, dirs);
    EXPECT_EQ(fileNames(t, "*.png", true), files);
    // Only a.png lies directly in the folder.
    EXPECT_EQ(fileNames(t, "*.png", false).size(), 1u);

    DirectoryInfo* dir = directory_info_create(t.c_str());
    DirectoryInfos* found = dir->getDirectories(true);
    std::vector<std::string> got;
    found->foreach([&](const DirectoryInfo* d) { got.push_back(d->fullPath().substr(t.size())); });
    EXPECT_EQ(got, dirs);
    EXPECT_EQ(found->at(-1), nullptr);
    // Positions outside the collection, one past the last included, give null.
    EXPECT_EQ(found->at(found->count()), nullptr);
    directory_infos_destroy(found);
    DirectoryInfos* flat = dir->getDirectories(false);
    // Without recursion only s and z count, not s/deeper.
    EXPECT_EQ(flat->count(), 2);
    directory_infos_destroy(flat);
    directory_info_destroy(dir);

    DirectoryInfo* missing = directory_info_create((root + "/none").c_str());
    FileInfos* none = missing->getFiles(nullptr, true);
    // A folder that does not exist gives an empty collection and not null, which the caller must
    // still destroy.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);
    file_infos_destroy(none);
    directory_info_destroy(missing);
}

TEST_F(InfoTest, ItemPathsJoinWithOneSlash) {
    write(root + "/c/a.png", "");
    // The folder is given with and without its slash, and both must give the same item path.
    for (std::string folder : {root + "/c", root + "/c/"}) {
        DirectoryInfo* dir = directory_info_create(folder.c_str());
        FileInfos* files = dir->getFiles(nullptr, false);
        ASSERT_EQ(files->count(), 1);
        EXPECT_EQ(files->at(0)->fullPath(), root + "/c/a.png");
        file_infos_destroy(files);
        directory_info_destroy(dir);
    }
}

TEST_F(InfoTest, ClearWithoutDestroyingHandsTheItemsOn) {
    FileInfos* files = file_infos_create();
    FileInfo* kept[] = {file_info_create("kept.txt"), file_info_create("also.txt")};
    for (FileInfo* item : kept) files->add(item);
    // The items are let go without being destroyed, so they stay valid and the test frees them at
    // its end.
    files->clear(false);
    EXPECT_EQ(files->count(), 0);
    EXPECT_EQ(kept[0]->fileName(), "kept");
    // Destroyed with the collection; the sanitizer would report it otherwise.
    files->add(file_info_create("destroyed.txt"));
    file_infos_destroy(files);
    for (FileInfo* item : kept) file_info_destroy(item);
}
