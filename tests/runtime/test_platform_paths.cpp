/*
 * Checks how paths are compared, made absolute and cut to a folder, mostly as plain text, and how
 * the user's documents folder is found. The text tests walk through tables of inputs and expected
 * results. The documents tests build a home folder on disk for each case. Some of them change
 * state of the whole process, the working directory and the executable's path, and put it back at
 * the end.
 */
#include "platform.h"
#include "platform_fixture.h"

namespace fs = std::filesystem;

TEST(PlatformPaths, LexicalComparison) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
        bool parent;  // a is b or one of its ancestors
    };
    // Paths are compared part by part, not letter by letter, so "/a" is no parent of "/ab". A
    // doubled slash counts as one, but a trailing slash adds a part: "a/b/" differs from "a/b" and
    // lies below it. A "." is kept as an ordinary part, and the empty path is the parent of
    // nothing but itself.
    const Case cases[] = {
        {"/a", "/a", true, true},       {"/a", "/a/b/c", false, true}, {"/a/b", "/a", false, false},
        {"/a", "/ab", false, false},    {"a", "a/b", false, true},     {"a", "/a/b", false, false},
        {"a//b", "a/b", true, true},    {"a/b/", "a/b", false, false}, {"a/b", "a/b/", false, true},
        {"a/./b", "a/b", false, false}, {"/", "/x/y", false, true},    {"/b", "/", false, false},
        {"", "", true, true},           {"", "a", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(platform_equal(c.a, c.b), c.equal);
        EXPECT_EQ(platform_is_parent_of(c.a, c.b), c.parent);
    }
}

TEST(PlatformPaths, AbsoluteOfJoinsTheWorkingDirectory) {
    // The working directory belongs to the whole process, so it is saved here and set back at the
    // end for the tests that follow.
    std::string saved = platform_get_current_directory();
    platform_set_current_directory("/tmp");
    EXPECT_EQ(platform_get_current_directory(), "/tmp");
    // The argument is only appended: a trailing slash, a backslash or ".." stays as written, and
    // an absolute path comes back unchanged.
    EXPECT_EQ(platform_absolute_of("data/"), "/tmp/data/");
    EXPECT_EQ(platform_absolute_of("data\\"), "/tmp/data\\");
    EXPECT_EQ(platform_absolute_of("a/../b"), "/tmp/a/../b");
    EXPECT_EQ(platform_absolute_of("/x/y"), "/x/y");
    platform_set_current_directory("/");
    EXPECT_EQ(platform_get_current_directory(), "/");
    // The root already ends in a slash, so no second one is put in: the result is "/x", not "//x".
    EXPECT_EQ(platform_absolute_of("x"), "/x");
    platform_set_current_directory(saved.c_str());
}

TEST(PlatformPaths, ThisPathIsTheExecutablesFolder) {
    // Everything after the last slash is dropped and the slash kept. A name without a slash has no
    // folder part and is returned whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/app/player", "/opt/app/"}, {"player", "player"}, {"", ""}, {"/player", "/"}};
    for (const auto& [bin, folder] : cases) {
        platform_bin_path = bin;
        EXPECT_EQ(platform_this_path(), folder) << bin;
    }
    platform_bin_path.clear();
}

using PlatformDocuments = PlatformTest;

// Each case writes ".config/user-dirs.dirs" (unless null), makes the listed
// folders under the scratch root ("@" stands for it) and expects the
// documents folder, again with "@" for the root.
TEST_F(PlatformDocuments, UserDirsTable) {
    struct Case {
        const char* userDirs;
        std::vector<std::string> folders;
        const char* expected;
    };
    // The configured folder wins if it exists, then "Documents" in the home folder, then the home
    // folder itself. An entry counts only if its line starts with the key, blanks aside, and its
    // closed quotes hold an absolute path or one beginning with $HOME as a part of its own. Cases
    // with a bad entry still create the folder a careless reading would give, such as home/Docs
    // for "$HOMEDocs", so that accepting it would show.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", {"home/Dokumente"}, "@/home/Dokumente/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n", {"home/Dokumente"}, "@/home/Dokumente/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", {"home/Documents"}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", {}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"@/elsewhere\"\n", {"elsewhere"}, "@/elsewhere/"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Real\"\n",
         {"home/Commented", "home/Real"},
         "@/home/Real/"},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", {"home/Commented", "home/Documents"}, "@/home/Documents/"},
        {"MY_XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n", {"home/Other"}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"$OTHER/Docs\"\n", {"home/Docs"}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEDocs\"\n", {"home/Docs"}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"relative/Docs\"\n", {"home/relative/Docs"}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Unclosed\n", {"home/Unclosed"}, "@/home/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", {"home/Documents"}, "@/home/Documents/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", {}, "@/home/"},
        {nullptr, {"home/Documents"}, "@/home/Documents/"},
        {nullptr, {}, "@/home/"},
    };
    auto place = [this](std::string text) {
        // Each search starts again from the front, so root itself must hold no "@".
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "(no file)");
        // Folders left by an earlier case could satisfy a later one, so both places a case may
        // fill are emptied first.
        fs::remove_all(home);
        fs::remove_all(root + "/elsewhere");
        fs::create_directories(home);
        if (c.userDirs) write(home + ".config/user-dirs.dirs", place(c.userDirs));
        for (const std::string& folder : c.folders) fs::create_directories(root + "/" + folder);
        EXPECT_EQ(platform_document_path(), place(c.expected));
    }
}

// Neither the permission bits nor a plain file of the name decide: only
// whether "Documents" is a folder.
TEST_F(PlatformDocuments, FallbackNeedsAFolder) {
    fs::create_directory(home + "Documents");
    fs::permissions(home + "Documents", fs::perms::owner_all);
    EXPECT_EQ(platform_document_path(), home + "Documents/");
    fs::remove(home + "Documents");
    write(home + "Documents", "a file, not a folder");
    fs::permissions(home + "Documents", fs::perms::all);
    // With a plain file in the way the answer is the home folder, just as if "Documents" were
    // missing.
    EXPECT_EQ(platform_document_path(), home);
}
