// The server's path rules before any file is opened: decoding and
// normalisation, "/op" and ".bas", and the real path a request may serve.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "web_path.h"

namespace fs = std::filesystem;

// Decoding comes before the segments are looked at, so "%2f" separates and "%2e%2e" climbs.
// "/a/b/.." drops b and keeps the slash, giving "/a/". In "/a/%2e%2e/%2e%2e/secret" the first step
// up uses a and the second would leave the root, so it is refused. A decoded zero byte is refused
// because C file functions would end the name there.
TEST(WebPath, NormalisesOnceDecodedAndRefusesWhatCannotBeAPath) {
    struct Case {
        const char* uri;
        const char* path;  // null: refused
    } cases[] = {
        {"/", "/"},
        {"/a//b///c", "/a/b/c"},
        {"/a/./b/", "/a/b/"},
        {"/a/b/..", "/a/"},
        {"/x/../main.bas", "/main.bas"},
        {"/main.ba%73", "/main.bas"},
        {"/%6Fp", "/op"},
        {"/a%2fb", "/a/b"},
        // Decoded once: an escaped escape stays an escape.
        {"/%2541", "/%41"},
        {"/../secret", nullptr},
        {"/%2e%2e/secret", nullptr},
        {"/..%2fsecret", nullptr},
        {"/a/%2e%2e/%2e%2e/secret", nullptr},
        {"/main.bas%00.txt", nullptr},
        {"/bad%4", nullptr},
        {"/bad%zz", nullptr},
        {"relative", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        bool ok = web_normalize_path(c.uri, &out);
        EXPECT_EQ(ok, c.path != nullptr) << c.uri;
        // Both are tested because a failed EXPECT does not stop the loop, and comparing a string
        // with a null path would crash.
        if (ok && c.path) {
            EXPECT_EQ(out, c.path) << c.uri;
        }
    }
}

TEST(WebPath, OpByItsBytesAndSourcesInAnyCase) {
    EXPECT_TRUE(web_is_op_path("/op"));
    // Only the first three bytes count, so a longer name that begins with "/op" is an op path too.
    EXPECT_TRUE(web_is_op_path("/opera"));
    EXPECT_FALSE(web_is_op_path("/OP"));
    EXPECT_FALSE(web_is_op_path("/o"));
    EXPECT_TRUE(web_is_source_path("/main.bas"));
    EXPECT_TRUE(web_is_source_path("/MAIN.BaS"));
    EXPECT_FALSE(web_is_source_path("/main.bas.txt"));
    // The dot is part of the ending, so the bare letters are not enough.
    EXPECT_FALSE(web_is_source_path("bas"));
}

class WebResolve : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/web_resolve_XXXXXX";
        top_ = mkdtemp(pattern);
        // The root lies one level below the scratch folder. That gives "secret" a place that
        // really exists yet is outside what may be served.
        root_ = top_ / "root";
        fs::create_directories(root_ / "dir");
        std::ofstream(root_ / "page.html") << "<p>";
        std::ofstream(root_ / "main.bas") << "PRINT 1";
        std::ofstream(root_ / "dir" / "index.htm") << "i";
        std::ofstream(top_ / "secret") << "s";
        // A relative link is resolved from the folder that holds it, so this one leads to
        // root/main.bas and the next to the secret beside the root.
        fs::create_symlink("main.bas", root_ / "alias.txt");
        fs::create_symlink("../secret", root_ / "out");
        fs::create_symlink("page.html", root_ / "inside.html");
        // A link to the folder above the root. "/up/secret" holds no "..", so path normalisation
        // alone would let it pass; the real path has to be checked.
        fs::create_symlink(top_, root_ / "up");
    }
    // remove_all deletes a link itself and does not follow it, so "up" cannot lead it round in a
    // circle.
    void TearDown() override { fs::remove_all(top_); }

    WebResolved resolve(const char* path) { return web_resolve(root_.string(), path); }

    fs::path top_, root_;
};

TEST_F(WebResolve, ServesOnlyRegularFilesAndFoldersInsideTheRoot) {
    EXPECT_EQ(resolve("/page.html").kind, WebTarget::File);
    // Compared with the canonical path because the temporary folder may itself be reached through
    // a link.
    EXPECT_EQ(resolve("/page.html").path, fs::canonical(root_ / "page.html").string());
    EXPECT_EQ(resolve("/inside.html").kind, WebTarget::File);
    EXPECT_EQ(resolve("/dir/").kind, WebTarget::Folder);
    EXPECT_EQ(resolve("/").kind, WebTarget::Folder);
    // A source by any name, and anything a link takes out of the root.
    for (const char* refused : {"/main.bas", "/alias.txt", "/out", "/up/secret", "/up/", "/missing"})
        EXPECT_EQ(resolve(refused).kind, WebTarget::Missing) << refused;
}

TEST_F(WebResolve, IndexFilesAreFileNamesOfTheFolder) {
    EXPECT_EQ(web_resolve_index(root_.string(), "/dir/", "index.html").kind, WebTarget::Missing);
    // The names are separated by commas and tried in turn: index.html does not exist in the
    // folder, so index.htm is found.
    WebResolved found = web_resolve_index(root_.string(), "/dir/", "index.html,index.htm");
    EXPECT_EQ(found.kind, WebTarget::File);
    EXPECT_EQ(found.path, fs::canonical(root_ / "dir" / "index.htm").string());
    // From "/dir/" the first entry would lead to an existing page inside the root. It is refused
    // all the same, because an entry must be a plain file name.
    EXPECT_EQ(web_resolve_index(root_.string(), "/dir/", "../page.html,../../secret").kind, WebTarget::Missing);
    // The rule against sources holds here as well, also through a link: alias.txt leads to
    // main.bas.
    EXPECT_EQ(web_resolve_index(root_.string(), "/", "alias.txt,main.bas").kind, WebTarget::Missing);
}

TEST(WebPath, TypesAndEscapes) {
    EXPECT_STREQ(web_mime_type("/a/b.HTML"), "text/html; charset=utf-8");
    EXPECT_STREQ(web_mime_type("/x.png"), "image/png");
    EXPECT_STREQ(web_mime_type("/x"), "application/octet-stream");
    // Both kinds of quote are escaped too, so the result can stand inside an HTML attribute as
    // well as in text.
    EXPECT_EQ(web_html_escape("<b>&\"'"), "&lt;b&gt;&amp;&quot;&#39;");
}
