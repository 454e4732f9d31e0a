/*
 * Runs the platform layer's file and folder operations on real files below a scratch root and
 * checks both the returned flag and what is left on disk. The fixture supplies root and the
 * helpers that write, read and look for files. Much of the care goes to what a recursive walk
 * could get wrong: copying a folder into itself, following links out of the tree, blocking on a
 * pipe or running past the path length limit. A failed call is followed, where it matters, by a
 * look at the files it had to leave alone.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform.h"
#include "platform_fixture.h"

namespace fs = std::filesystem;

using PlatformFiles = PlatformTest;

TEST_F(PlatformFiles, MakeDirectoryCreatesOneLevelOnly) {
    EXPECT_TRUE(platform_make_directory((root + "/new").c_str()));
    EXPECT_TRUE(fs::is_directory(root + "/new"));
    // An existing folder is a failure, not a silent success, and missing parents are not created
    // on the way.
    EXPECT_FALSE(platform_make_directory((root + "/new").c_str()));
    EXPECT_FALSE(platform_make_directory((root + "/missing/child").c_str()));
}

TEST_F(PlatformFiles, MoveReplacesFilesAndEmptyFoldersOnly) {
    write(root + "/a.txt", "new");
    write(root + "/b.txt", "old");
    EXPECT_TRUE(platform_move_file((root + "/a.txt").c_str(), (root + "/b.txt").c_str()));
    EXPECT_EQ(read(root + "/b.txt"), "new");
    EXPECT_FALSE(exists(root + "/a.txt"));

    // The write helper makes the missing parent folder, so src needs no step of its own.
    write(root + "/src/f", "1");
    fs::create_directory(root + "/empty");
    // The source takes over the empty folder's name: f lands at empty/f, not at empty/src/f.
    EXPECT_TRUE(platform_move_directory((root + "/src").c_str(), (root + "/empty").c_str()));
    EXPECT_EQ(read(root + "/empty/f"), "1");

    write(root + "/other/f", "2");
    write(root + "/full/g", "3");
    // A target with content is neither merged nor replaced, and both trees must come out of the
    // failed move unchanged.
    EXPECT_FALSE(platform_move_directory((root + "/other").c_str(), (root + "/full").c_str()));
    EXPECT_EQ(read(root + "/other/f"), "2");
    EXPECT_EQ(read(root + "/full/g"), "3");
}

TEST_F(PlatformFiles, CopyFileOverwritesTarget) {
    write(root + "/a.txt", "fresh");
    // The old text is the longer one on purpose: writing over it without cutting the file would
    // leave "fresh and longer".
    write(root + "/b.txt", "stale and longer");
    EXPECT_TRUE(platform_copy_file((root + "/a.txt").c_str(), (root + "/b.txt").c_str()));
    EXPECT_EQ(read(root + "/b.txt"), "fresh");
    EXPECT_EQ(read(root + "/a.txt"), "fresh");
    EXPECT_FALSE(platform_copy_file((root + "/none").c_str(), (root + "/c.txt").c_str()));
}

TEST_F(PlatformFiles, CopyDirectoryCopiesTreeOverExistingFiles) {
    write(root + "/src/top.txt", "top");
    write(root + "/src/sub/.hidden", "hidden");
    // The copy merges into an existing folder: top.txt exists on both sides and is replaced,
    // keep.txt exists only in the target and stays. Hidden files are copied as well.
    write(root + "/dst/top.txt", "old");
    write(root + "/dst/keep.txt", "keep");
    EXPECT_TRUE(platform_copy_directory((root + "/src").c_str(), (root + "/dst").c_str()));
    EXPECT_EQ(read(root + "/dst/top.txt"), "top");
    EXPECT_EQ(read(root + "/dst/sub/.hidden"), "hidden");
    EXPECT_EQ(read(root + "/dst/keep.txt"), "keep");
}

TEST_F(PlatformFiles, CopyDirectoryIntoItselfIsRefused) {
    write(root + "/tree/f", "1");
    fs::create_directory(root + "/tree/sub");
    fs::create_directory_symlink(root + "/tree", root + "/alias");
    // The targets are the folder itself, an existing child, a child two levels deep that does not
    // exist yet, a child reached through a link, and the folder with a trailing slash. The link
    // case cannot be seen from the text of the paths: alias/sub has to be resolved to tree/sub
    // first.
    const std::string targets[] = {root + "/tree", root + "/tree/sub", root + "/tree/new/deeper", root + "/alias/sub",
                                   root + "/tree/"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(platform_copy_directory((root + "/tree").c_str(), target.c_str()));
    }
    // The refusal must come before the first change, so neither a copied file nor a newly made
    // target folder may be found.
    EXPECT_FALSE(exists(root + "/tree/sub/f"));
    EXPECT_FALSE(exists(root + "/tree/new"));
    // A sibling whose name merely starts the same is not inside.
    EXPECT_TRUE(platform_copy_directory((root + "/tree").c_str(), (root + "/tree2").c_str()));
    EXPECT_EQ(read(root + "/tree2/f"), "1");
}

TEST_F(PlatformFiles, CopyDirectoryKeepsLinksAsLinks) {
    write(root + "/tree/f", "1");
    // From inside tree this link leads to root, which also holds the copy being made, so a walk
    // that followed it would keep finding its own output.
    fs::create_directory_symlink("..", root + "/tree/up");
    EXPECT_TRUE(platform_copy_directory((root + "/tree").c_str(), (root + "/copy").c_str()));
    EXPECT_TRUE(fs::is_symlink(root + "/copy/up"));
    EXPECT_EQ(fs::read_symlink(root + "/copy/up"), "..");
    EXPECT_EQ(read(root + "/copy/f"), "1");
}

TEST_F(PlatformFiles, RemoveFileUnlinks) {
    write(root + "/a.txt", "x");
    // The second argument chooses between deleting in place, as here, and trying the trash first.
    EXPECT_TRUE(platform_remove_file((root + "/a.txt").c_str(), false));
    EXPECT_FALSE(exists(root + "/a.txt"));
    // A missing file is a failure, unlike a missing folder, which counts as removed.
    EXPECT_FALSE(platform_remove_file((root + "/a.txt").c_str(), false));
}

TEST_F(PlatformFiles, RemoveDirectoryRemovesWholeTree) {
    write(root + "/tree/a.txt", "a");
    write(root + "/tree/.dot", "b");
    write(root + "/tree/sub/deeper/c.txt", "c");
    fs::create_directory(root + "/tree/empty");
    EXPECT_TRUE(platform_remove_directory((root + "/tree").c_str(), false));
    EXPECT_FALSE(exists(root + "/tree"));
    EXPECT_TRUE(platform_remove_directory((root + "/tree").c_str(), false)) << "a missing folder counts as removed";
}

TEST_F(PlatformFiles, RemoveDirectoryNeverFollowsLinks) {
    write(root + "/outside/precious.txt", "keep me");
    write(root + "/outside-file.txt", "keep me too");
    write(root + "/tree/own.txt", "x");
    // One link leads to a folder outside, one to a file outside, and the last back to the tree
    // itself, where a walk that followed it would go round in circles. The links have to vanish
    // with the tree while their targets keep their content.
    fs::create_directory_symlink(root + "/outside", root + "/tree/dirlink");
    fs::create_symlink(root + "/outside-file.txt", root + "/tree/filelink");
    fs::create_directory_symlink(root + "/tree", root + "/tree/self");
    EXPECT_TRUE(platform_remove_directory((root + "/tree").c_str(), false));
    EXPECT_FALSE(exists(root + "/tree"));
    EXPECT_EQ(read(root + "/outside/precious.txt"), "keep me");
    EXPECT_EQ(read(root + "/outside-file.txt"), "keep me too");
}

TEST_F(PlatformFiles, RemoveDirectoryOfALinkLeavesLinkAndTarget) {
    write(root + "/target/f", "1");
    fs::create_directory_symlink(root + "/target", root + "/link");
    // Here the link is the path given, not an entry met during the walk, so the call fails and
    // removes neither end.
    EXPECT_FALSE(platform_remove_directory((root + "/link").c_str(), false));
    EXPECT_TRUE(fs::is_symlink(root + "/link"));
    EXPECT_EQ(read(root + "/target/f"), "1");
}

TEST_F(PlatformFiles, RemoveDirectoryDoesNotBlockOnPipes) {
    fs::create_directory(root + "/tree");
    ASSERT_EQ(mkfifo((root + "/tree/pipe").c_str(), 0600), 0);
    // The default action of SIGALRM ends the process, which turns a hang into a visible failure.
    // alarm(0) cancels it, or it would strike a later test.
    alarm(20);  // a walk that opened the pipe would wait for a writer forever
    EXPECT_TRUE(platform_remove_directory((root + "/tree").c_str(), false));
    alarm(0);
    EXPECT_FALSE(exists(root + "/tree"));
}

// Deeper than any path buffer: the walk goes by descriptor, so nothing is cut.
TEST_F(PlatformFiles, RemoveDirectoryBeyondPathLength) {
    // Thirty levels of 200 letters and a slash make 6030 bytes, more than Linux's PATH_MAX of
    // 4096, while each single name stays under the usual limit of 255.
    const std::string name(200, 'd');
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(mkdirat(fd, "deep", 0700), 0);
    int level = openat(fd, "deep", O_RDONLY | O_DIRECTORY);
    close(fd);
    // Each level is made and opened relative to the one above, since the full path would be too
    // long to pass. Closing the parent at every step keeps a single descriptor open however deep
    // it goes.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(mkdirat(level, name.c_str(), 0700), 0);
        int next = openat(level, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(level);
        level = next;
        ASSERT_GE(level, 0);
    }
    close(openat(level, "leaf.txt", O_WRONLY | O_CREAT, 0600));
    close(level);
    EXPECT_TRUE(platform_remove_directory((root + "/deep").c_str(), false));
    EXPECT_FALSE(exists(root + "/deep"));
}

TEST_F(PlatformFiles, RemoveDirectoryLeavesUnreadableFiles) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    write(root + "/tree/locked.txt", "x");
    write(root + "/tree/free.txt", "y");
    fs::permissions(root + "/tree/locked.txt", fs::perms::none);
    // Unlinking depends on the rights to the folder, not to the file, so the system itself would
    // allow it: the refusal is the function's own. The rest of the tree is still removed, so false
    // does not mean that nothing was touched.
    EXPECT_FALSE(platform_remove_directory((root + "/tree").c_str(), false));
    EXPECT_TRUE(exists(root + "/tree/locked.txt"));
    EXPECT_FALSE(exists(root + "/tree/free.txt"));
}
