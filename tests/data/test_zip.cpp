// ZIP archives: modes, appending, lookups, passwords (ours checked by
// unzip, the zip tool's read by ours), folders, and the registry's kind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "archive.h"
#include "bytes.h"
#include "file.h"
#include "lib_common.h"
#include "lib_zip.h"
#include "lmp_interpreter.h"
#include "zip_archive.h"

namespace {

struct BytesDeleter {
    void operator()(Bytes* b) const { bytes_destroy(b); }
};
using OwnedBytes = std::unique_ptr<Bytes, BytesDeleter>;

// For archives from zip_create and zip_clone; the one made through archive_create in the registry
// test goes back through archive_destroy instead.
struct ZipDeleter {
    void operator()(Archive* a) const { zip_destroy(a); }
};
using OwnedZip = std::unique_ptr<Archive, ZipDeleter>;

OwnedBytes text_bytes(const std::string& text) {
    OwnedBytes b(bytes_create());
    b->pushBack(text.data(), text.size());
    return b;
}

// Built from pointer and size, so zero bytes inside an entry are kept and no terminator is needed.
std::string text_of(Bytes* b) { return std::string(reinterpret_cast<const char*>(b->data()), b->getSize()); }

// Gives each test a new folder of its own, so names such as a.zip can be reused from test to test.
class ZipArchive : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/orvane_zip_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Runs the command inside the test's folder with its output thrown away. The result is the raw
    // status of std::system, so callers compare it only with 0, which means success.
    int shell(const std::string& command) const {
        return std::system(("cd '" + dir_ + "' && " + command + " >/dev/null 2>&1").c_str());
    }
    // The temporary stream closes at the end of the statement, so the file is complete when this
    // returns.
    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
    bool exists(const std::string& name) const {
        struct stat st;
        return ::stat(path(name).c_str(), &st) == 0;
    }

    // An archive of the given entries, written and closed.
    void make(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> entries,
              const char* password = nullptr) {
        OwnedZip zip(zip_create());
        if (password) zip->password(password);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(zip->open(path(name).c_str(), true, false));
        for (auto [entry, text] : entries) ASSERT_TRUE(zip->packFromBytes(entry, text_bytes(text).get()));
        ASSERT_TRUE(zip->close());
    }

    // The entry's text, or "<failed>".
    std::string read(const std::string& name, const char* entry, const char* password = nullptr) {
        // A new object for each read, so no password or open archive carries over. The outcomes
        // stay distinct: an empty entry gives "", which cannot be mistaken for a failed read or an
        // archive that did not open.
        OwnedZip zip(zip_create());
        if (password) zip->password(password);
        if (!zip->open(path(name).c_str(), false, false)) return "<no archive>";
        OwnedBytes out(bytes_create());
        return zip->unpackToBytes(entry, out.get()) ? text_of(out.get()) : "<failed>";
    }

    std::string dir_;
};

TEST_F(ZipArchive, ANewObjectHasNothingOpen) {
    OwnedZip zip(zip_create());
    OwnedBytes b = text_bytes("x");
    EXPECT_EQ(ZIP_ARCHIVE_TYPE, zip->type());
    EXPECT_FALSE(zip->unpackToBytes("x", b.get()));
    EXPECT_FALSE(zip->packFromBytes("x", b.get()));
    EXPECT_FALSE(zip->close());
    EXPECT_EQ(nullptr, zip->password());
}

TEST_F(ZipArchive, WritesReadsAndKeepsModesApart) {
    make("a.zip", {{"dir/one.txt", "one"}, {"empty", ""}, {"README.TXT", "readme"}});
    EXPECT_EQ("one", read("a.zip", "dir/one.txt"));
    EXPECT_EQ("", read("a.zip", "empty"));
    // Lookups mind upper and lower case: README.TXT is not found as Readme.txt.
    EXPECT_EQ("<failed>", read("a.zip", "Readme.txt"));
    EXPECT_EQ("<failed>", read("a.zip", "absent"));
    OwnedZip zip(zip_create());
    ASSERT_TRUE(zip->open(path("a.zip").c_str(), false, false));
    EXPECT_FALSE(zip->packFromBytes("more", text_bytes("x").get()));
    EXPECT_TRUE(zip->close());
    // A second opinion from an independent tool, since our own reader could share a mistake with
    // our writer.
    EXPECT_EQ(0, shell("unzip -t a.zip"));
}

TEST_F(ZipArchive, AppendingAddsToArchivesAndReplacesOtherFiles) {
    make("a.zip", {{"first", "1"}});
    OwnedZip zip(zip_create());
    // The second argument asks for writing and the third for appending, which must keep the
    // entries already there. The same object is opened again below, each time after a close.
    ASSERT_TRUE(zip->open(path("a.zip").c_str(), true, true));
    ASSERT_TRUE(zip->packFromBytes("second", text_bytes("2").get()));
    ASSERT_TRUE(zip->close());
    EXPECT_EQ("1", read("a.zip", "first"));
    EXPECT_EQ("2", read("a.zip", "second"));

    write("plain.zip", "not an archive at all");
    ASSERT_TRUE(zip->open(path("plain.zip").c_str(), true, true));
    ASSERT_TRUE(zip->packFromBytes("only", text_bytes("3").get()));
    ASSERT_TRUE(zip->close());
    EXPECT_EQ("3", read("plain.zip", "only"));

    ASSERT_TRUE(zip->open(path("missing.zip").c_str(), true, true));
    EXPECT_TRUE(zip->close());
    // Writing without appending starts the archive afresh, so even closing it at once loses the
    // entry "first".
    ASSERT_TRUE(zip->open(path("a.zip").c_str(), true, false));
    EXPECT_TRUE(zip->close());
    // Compared with "1" rather than a fixed failure text, because either the open or the lookup
    // may be what fails.
    EXPECT_NE("1", read("a.zip", "first"));
    EXPECT_FALSE(zip->open(path("no/folder.zip").c_str(), true, false));
}

TEST_F(ZipArchive, PasswordEntriesPassUnzipAndNeedTheirPassword) {
    make("secret.zip", {{"s.txt", "hidden words"}}, "pw");
    EXPECT_EQ(0, shell("unzip -t -P pw secret.zip"));
    EXPECT_NE(0, shell("unzip -t -P wrong secret.zip"));
    EXPECT_EQ("hidden words", read("secret.zip", "s.txt", "pw"));
    EXPECT_EQ("<failed>", read("secret.zip", "s.txt"));
    EXPECT_EQ("<failed>", read("secret.zip", "s.txt", "wrong"));
}

TEST_F(ZipArchive, ReadsTheZipToolsPasswordArchives) {
    // The long run of one letter compresses well, so the zip tool deflates the entry as well as
    // encrypting it, and the closing "end" shows that the tail survives both.
    write("plain.txt", std::string(3000, 'z') + "end");
    ASSERT_EQ(0, shell("zip -q -P password tool.zip plain.txt"));
    EXPECT_EQ(std::string(3000, 'z') + "end", read("tool.zip", "plain.txt", "password"));
    EXPECT_EQ("<failed>", read("tool.zip", "plain.txt"));
    // Differs from the right password only in its last letter.
    EXPECT_EQ("<failed>", read("tool.zip", "plain.txt", "passwore"));
}

TEST_F(ZipArchive, FilesInAndOut) {
    write("source.txt", "file body");
    OwnedZip zip(zip_create());
    ASSERT_TRUE(zip->open(path("f.zip").c_str(), true, false));
    // Without a pather the name is used as a real path, so the full path is given here.
    EXPECT_TRUE(zip->packFromFile("in", path("source.txt").c_str(), nullptr));
    EXPECT_FALSE(zip->packFromFile("missing", path("none.txt").c_str(), nullptr));
    ASSERT_TRUE(zip->close());
    ASSERT_TRUE(zip->open(path("f.zip").c_str(), false, false));
    // The pather maps a script's name to a real path.
    FilePather pather = [this](const char* name) { return path(name); };
    EXPECT_TRUE(zip->unpackToFile("in", "copy.txt", &pather));
    EXPECT_FALSE(zip->unpackToFile("missing", "never.txt", &pather));
    // Unpacking a single file does not create the folders on its way, unlike unpackToDir in the
    // next test.
    EXPECT_FALSE(zip->unpackToFile("in", "no/folder/copy.txt", &pather));
    std::ifstream copy(path("copy.txt"));
    std::stringstream body;
    body << copy.rdbuf();
    EXPECT_EQ("file body", body.str());
    EXPECT_FALSE(exists("never.txt"));
}

TEST_F(ZipArchive, UnpacksFoldersOfFilesButNotEmptyFolderEntries) {
    // The folder a must appear because a/b.txt needs it, while d/ has no file and is skipped. The
    // entry ../up.txt would land beside out, in the test's own folder, so that is where its
    // absence is checked.
    make("tree.zip", {{"a/b.txt", "b"}, {"c.txt", "c"}, {"d/", ""}, {"../up.txt", "up"}});
    OwnedZip zip(zip_create());
    ASSERT_TRUE(zip->open(path("tree.zip").c_str(), false, false));
    EXPECT_TRUE(zip->unpackToDir(path("out").c_str(), nullptr));
    EXPECT_TRUE(exists("out/a/b.txt"));
    EXPECT_TRUE(exists("out/c.txt"));
    EXPECT_FALSE(exists("out/d"));
    EXPECT_FALSE(exists("up.txt"));
}

TEST_F(ZipArchive, UnpackingAnswersFalseWhenAFileCannotBeWritten) {
    make("tree.zip", {{"c.txt", "c"}, {"ok.txt", "ok"}});
    ASSERT_EQ(0, ::mkdir(path("out").c_str(), 0755));
    // A folder standing where the file c.txt must go makes that entry fail. Since ok.txt comes
    // after it in the archive, its presence shows that unpacking goes on past a failure and still
    // answers false.
    ASSERT_EQ(0, ::mkdir(path("out/c.txt").c_str(), 0755));
    OwnedZip zip(zip_create());
    ASSERT_TRUE(zip->open(path("tree.zip").c_str(), false, false));
    EXPECT_FALSE(zip->unpackToDir(path("out").c_str(), nullptr));
    EXPECT_TRUE(exists("out/ok.txt"));
}

TEST_F(ZipArchive, ClonesCopySettingsButNotTheOpenArchive) {
    make("a.zip", {{"e", "x"}});
    OwnedZip zip(zip_create());
    zip->password("pw");
    ASSERT_TRUE(zip->open(path("a.zip").c_str(), false, false));
    OwnedZip copy(zip_clone(zip.get()));
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("pw", copy->password());
    // close answers false when nothing is open, which shows that the clone did not take over the
    // archive; the original can still be closed.
    EXPECT_FALSE(copy->close());
    EXPECT_TRUE(zip->close());
}

namespace {

// Appends the low bytes of value, lowest first, as ZIP headers store numbers: le(out, 20, 2) adds
// 0x14 and then 0x00.
void le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// A 112-byte archive of one entry "a" whose headers claim `claimed` bytes
// of data (and as many inflated) but hold 12.
std::string lying_archive(std::uint16_t flag, std::uint32_t claimed) {
    // The 24 bytes from the flags to the extra length have the same layout in the local and the
    // central header, so one helper writes both and their claims agree.
    auto fields = [&](std::string& out) {
        le(out, flag, 2);
        le(out, 8, 2);           // deflate
        le(out, 0, 4);           // time and date
        le(out, 0x12345678, 4);  // CRC
        le(out, claimed, 4);
        le(out, claimed, 4);
        le(out, 1, 2);  // name length
        le(out, 0, 2);  // extra length
    };
    std::string local;
    le(local, 0x04034b50, 4);
    le(local, 20, 2);
    fields(local);
    local += "a" + std::string(12, '\x5a');
    std::string central;
    le(central, 0x02014b50, 4);
    le(central, 20, 2);
    le(central, 20, 2);
    fields(central);
    central += std::string(10, '\0');  // comment length, disk, attributes
    le(central, 0, 4);  // the local header's offset
    central += "a";
    std::string end;
    le(end, 0x06054b50, 4);
    le(end, 0, 4);
    le(end, 1, 2);
    le(end, 1, 2);
    // The directory's size, 47, and its offset, 43, are true. Only the entry's own sizes lie, so a
    // reader gets past the directory and meets the claim at the entry.
    le(end, static_cast<std::uint32_t>(central.size()), 4);
    le(end, static_cast<std::uint32_t>(local.size()), 4);
    le(end, 0, 2);
    return local + central + end;
}

// The most memory the process has held since the last reset, in KiB.
long resident_peak_kib() {
    // The value follows the six characters of "VmHWM:"; atol skips the blanks before the number
    // and stops at the unit after it.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// On Linux, writing 5 here sets the recorded peak back to the memory resident now. Without it, an
// earlier and higher peak would hide what a read uses.
void reset_resident_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

// Sizes in an archive's headers are outside input: an entry claiming more
// data than the archive holds fails without a buffer of the claimed size.
TEST_F(ZipArchive, AnEntryClaimingMoreThanItsArchiveFailsUnallocated) {
    constexpr std::uint32_t GIB = 1u << 30;
    struct Case {
        const char* what;
        std::uint16_t flag;
        const char* password;
    } cases[] = {{"encrypted", 1, "pw"}, {"plain", 0, nullptr}};
    for (const Case& c : cases) {
        std::string archive = lying_archive(c.flag, GIB);
        // 43 bytes of local header, name and data, 47 of central directory and 22 of end record.
        ASSERT_EQ(112u, archive.size());
        write("lying.zip", archive);
        reset_resident_peak();
        // Taken after the reset and before the read, so the later difference is the growth caused
        // by the read.
        long before = resident_peak_kib();
        EXPECT_EQ("<failed>", read("lying.zip", "a", c.password)) << c.what;
        // The limit is 64 MiB, far below the 1048576 KiB that a filled buffer of the claimed size
        // would add.
        EXPECT_LT(resident_peak_kib() - before, 64 * 1024) << c.what << ": KiB held while reading";
    }
}

TEST(ZipRegistry, TheZipLibraryRegistersItsKind) {
    // The libraries open before the interpreter and close after it, in reverse order, and the
    // archive is destroyed while they are still open.
    lmp_init();
    common_open();
    archive_open();
    LMPInterpreter* p = nullptr;
    ASSERT_EQ(LM_FUNC_OK, lmp_open(&p));
    // Registers the ZIP kind, which lets archive_create build one from the type alone; type 1 has
    // no registered maker here and gives null.
    use_lib_zip(p, true);
    Archive* archive = archive_create(ZIP_ARCHIVE_TYPE);
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ(ZIP_ARCHIVE_TYPE, archive->type());
    EXPECT_FALSE(archive->close());
    archive_destroy(archive);
    EXPECT_EQ(nullptr, archive_create(1));
    lmp_close(&p);
    archive_close();
    common_close();
    lmp_dispose();
}

}  // namespace
