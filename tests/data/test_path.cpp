/*
 * Pins down how paths are rewritten, joined and split as plain text, and how files and folders are
 * tested for, made, copied and removed on a real disk. The text cases are tables that need no
 * files. The disk cases work below the fixture's root folder, and some of them change process-wide
 * state such as the working directory or HOME.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tuple>

#include "path.h"
#include "platform.h"
#include "platform_fixture.h"

// Each backslash becomes one slash and nothing is collapsed or resolved: two backslashes give two
// slashes, and "./a/../b" stays as it is.
TEST(PathUniform, TurnsBackslashesIntoSlashesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\games\\disk\\", "C:/games/disk/"},  {"a\\\\b", "a//b"},       {"mixed/and\\back", "mixed/and/back"},
        {"already/uniform/", "already/uniform/"}, {"./a/../b", "./a/../b"}, {"", ""},
        {"\\\\\\", "///"},
    };
    for (const auto& [given, expected] : cases) {
        // uniform rewrites its argument in place, so the literal is copied into a string first.
        std::string path = given;
        Path::uniform(path);
        EXPECT_EQ(path, expected) << given;
    }
}

// A separator on either side is kept, even on both, so "dir/" and "/file.txt" give
// "dir//file.txt". A backslash counts as a separator, an empty side adds none, and an absolute
// second part is still appended to the first.
TEST(PathCombine, InsertsOneSlashOnlyWhereNeitherSideHasOne) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"dir", "file.txt", "dir/file.txt"},    {"dir/", "file.txt", "dir/file.txt"},
        {"dir", "/file.txt", "dir/file.txt"},   {"dir/", "/file.txt", "dir//file.txt"},
        {"", "file.txt", "file.txt"},           {"dir", "", "dir"},
        {"dir\\", "file.txt", "dir\\file.txt"}, {"/base", "/abs/file", "/base/abs/file"},
        {"", "", ""},                           {"", "/abs", "/abs"},
        {"a", "\\b", "a\\b"},                   {"./x/..", "y", "./x/../y"},
    };
    for (const auto& [a, b, expected] : cases) EXPECT_EQ(Path::combine(a, b), expected) << a << " + " << b;
}

// A separator at the very end does not split; it stays with the name. "a/b/" is therefore cut
// after "a/", leaving "b/", and "a//" gives "a/" and "/". A lone "/" is the exception and is all
// directory. Backslashes turn into slashes in the directory part, but "a\" keeps its own in the
// name.
TEST(PathSplit, NameAndDirectoryPart) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a/b/c.txt", "c.txt", "a/b/"}, {"a\\b\\c.txt", "c.txt", "a/b/"}, {"a/b/", "b/", "a/"},
        {"/home/", "home/", "/"},       {"/", "", "/"},                   {"a/", "a/", ""},
        {"a\\", "a\\", ""},             {"a//", "/", "a/"},               {"name", "name", ""},
        {"", "", ""},                   {"/x", "x", "/"},                 {"//", "/", "/"},
    };
    for (const auto& [given, name, path] : cases) {
        // The stale text shows that both outputs are overwritten even when the result is empty.
        std::string outName = "stale", outPath = "stale";
        Path::splitFilename(given, outName, outPath);
        EXPECT_EQ(outName, name) << given;
        EXPECT_EQ(outPath, path) << given;
    }
}

// The split knows nothing of directories, so "a.b/c" gives "a" and "b/c". The dot itself is
// dropped, which makes "name." and "name" indistinguishable afterwards, and a leading dot leaves
// an empty base.
TEST(PathSplit, BaseAndExtensionAtTheLastDot) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"archive.tar.gz", "archive.tar", "gz"}, {".hidden", "", "hidden"}, {"name.", "name", ""},
        {"Makefile", "Makefile", ""},            {"", "", ""},              {"a.b/c", "a", "b/c"},
    };
    for (const auto& [given, base, ext] : cases) {
        std::string outBase = "stale", outExt = "stale";
        Path::splitBaseFilename(given, outBase, outExt);
        EXPECT_EQ(outBase, base) << given;
        EXPECT_EQ(outExt, ext) << given;
    }
}

// The directory comes off first and only the remaining name is cut at its last dot:
// "saves\slot1.dat" becomes "saves/" and "slot1.dat", then "slot1" and "dat".
TEST(PathSplit, AllThreePartsAndABaseThatIsTheInput) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"dir/archive.tar.gz", "archive.tar", "gz", "dir/"},
        {"dir/Makefile", "Makefile", "", "dir/"},
        {"saves\\slot1.dat", "slot1", "dat", "saves/"},
    };
    for (const auto& [given, base, ext, path] : cases) {
        std::string outBase, outExt, outPath;
        Path::splitFullFilename(given, outBase, outExt, outPath);
        EXPECT_EQ(std::tie(outBase, outExt, outPath), std::make_tuple(std::string(base), std::string(ext),
                                                                        std::string(path)))
            << given;
    }
    std::string same = "x/y.z", ext;
    // Input and base output are the same string, so the extension must not be taken from the input
    // after the base has been written over it.
    Path::splitBaseFilename(same, same, ext);
    EXPECT_EQ(same, "x/y");
    EXPECT_EQ(ext, "z");
}

class PathFiles : public PlatformTest {};

TEST_F(PathFiles, ExistenceTellsFilesAndFoldersApart) {
    write(root + "/file", "x");
    std::filesystem::create_directories(root + "/dir");
    EXPECT_TRUE(Path::existsFile((root + "/file").c_str()));
    EXPECT_FALSE(Path::existsDirectory((root + "/file").c_str()));
    EXPECT_FALSE(Path::existsFile((root + "/dir").c_str()));
    EXPECT_TRUE(Path::existsDirectory((root + "/dir").c_str()));
    EXPECT_TRUE(Path::exists((root + "/dir").c_str()));
    EXPECT_TRUE(Path::exists((root + "/file").c_str()));
    EXPECT_FALSE(Path::exists((root + "/missing").c_str()));
    // A device node counts as a file too, so the test is not limited to regular files.
    EXPECT_TRUE(Path::existsFile("/dev/null"));
}

TEST_F(PathFiles, AFolderThatCannotBeOpenedCountsAsMissing) {
    // Permission bits do not stop root, so mode 0 would not make the folder unopenable.
    if (geteuid() == 0) GTEST_SKIP() << "root opens every folder";
    std::filesystem::create_directories(root + "/locked");
    chmod((root + "/locked").c_str(), 0);
    EXPECT_FALSE(Path::existsDirectory((root + "/locked").c_str()));
    // With mode 0 left in place, an ordinary user could no longer list the folder.
    chmod((root + "/locked").c_str(), 0700);
}

TEST_F(PathFiles, EnsureDirectoryExistsMakesMissingParentsOnly) {
    EXPECT_FALSE(Path::ensureDirectoryExists(""));
    write(root + "/a/keep", "k");
    // A folder that is already there counts as success, and its contents stay untouched.
    EXPECT_TRUE(Path::ensureDirectoryExists((root + "/a").c_str()));
    EXPECT_EQ(read(root + "/a/keep"), "k");
    // Two levels are missing here, b and c, and the trailing slash is accepted.
    EXPECT_TRUE(Path::ensureDirectoryExists((root + "/a/b/c/").c_str()));
    EXPECT_TRUE(Path::existsDirectory((root + "/a/b/c").c_str()));

    // A relative path whose first component is missing makes nothing.
    std::string here = platform_get_current_directory();
    // The working directory belongs to the whole process, so the old one is saved above and put
    // back before the test ends.
    platform_set_current_directory(root.c_str());
    EXPECT_FALSE(Path::ensureDirectoryExists("x/y"));
    EXPECT_FALSE(exists(root + "/x"));
    // This one works because its first component, a, already exists under root; rel and deeper are
    // then made.
    EXPECT_TRUE(Path::ensureDirectoryExists("a/rel/deeper"));
    platform_set_current_directory(here.c_str());
    EXPECT_TRUE(Path::existsDirectory((root + "/a/rel/deeper").c_str()));
}

TEST_F(PathFiles, CopyAndRemove) {
    write(root + "/src/one", "1");
    write(root + "/src/sub/two", "2");
    write(root + "/target", "old");
    // An existing target is replaced, but the copy below into a missing folder fails instead of
    // creating it.
    EXPECT_TRUE(Path::copyFile((root + "/src/one").c_str(), (root + "/target").c_str()));
    EXPECT_EQ(read(root + "/target"), "1");
    EXPECT_FALSE(Path::copyFile((root + "/src/one").c_str(), (root + "/no/such/dir/x").c_str()));
    EXPECT_TRUE(Path::copyDirectory((root + "/src").c_str(), (root + "/copy").c_str()));
    EXPECT_EQ(read(root + "/copy/sub/two"), "2");
    EXPECT_TRUE(Path::removeFile((root + "/target").c_str(), false));
    EXPECT_FALSE(exists(root + "/target"));
    // Removing a missing file is a failure, whereas removing a missing folder, at the end of this
    // test, is a success.
    EXPECT_FALSE(Path::removeFile((root + "/target").c_str(), false));
    EXPECT_TRUE(Path::removeDirectory((root + "/copy").c_str(), false));
    EXPECT_FALSE(exists(root + "/copy"));
    EXPECT_TRUE(Path::removeDirectory((root + "/never").c_str(), false));
}

TEST_F(PathFiles, RemovingToATrashThatCannotTakeTheFileStillRemovesIt) {
    // A home that is a file leaves no place for a trash folder.
    write(root + "/plainhome", "");
    // No folder can be created beneath a regular file, so the trash is out of reach and removeFile
    // has to delete the file directly to return true.
    setenv("HOME", (root + "/plainhome").c_str(), 1);
    write(root + "/doomed", "x");
    EXPECT_TRUE(Path::removeFile((root + "/doomed").c_str(), true));
    EXPECT_FALSE(exists(root + "/doomed"));
}

TEST(PathDocuments, EndsWithASlash) {
    std::string documents = Path::documentPath();
    // Stops the test here because back() on an empty string is undefined.
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.back(), '/');
}
