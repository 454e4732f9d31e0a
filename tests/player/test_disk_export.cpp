// The export package: what a disk packs, what unpacking places, and the
// identity read from a package or a folder.
#include <set>
#include <vector>

#include "asset_kinds.h"
#include "bytes.h"
#include "disk_fixture.h"
#include "file_info.h"

namespace {

// The caller owns the result and must release it with bytes_destroy(). The size is passed along,
// so zero bytes inside the text are kept.
Bytes* bytes_of(const std::string& text) {
    Bytes* bytes = bytes_create();
    bytes->pushBack(text.data(), text.size());
    return bytes;
}

// A ZIP package of the given entries, as bytes.
Bytes* package_of(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    Zip zip;
    EXPECT_TRUE(zip.open(path.c_str(), true, false));
    for (const auto& [name, text] : entries) {
        Bytes* data = bytes_create();
        data->pushBack(text.data(), text.size());
        EXPECT_TRUE(zip.packFromBytes(name.c_str(), data));
        bytes_destroy(data);
    }
    // The archive must be closed before it is read back: a ZIP's central directory comes at its
    // end, and without it the bytes are no complete package.
    EXPECT_TRUE(zip.close());
    std::ifstream in(path, std::ios::binary);
    return bytes_of(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Names are relative to the folder, as in "nested/fine.data". Directories are not listed, so an
// empty one goes unnoticed, and a missing folder makes the iterator throw.
std::set<std::string> files_below(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

}  // namespace

// Adds a second disk folder beside the fixture's own, so that a package made from one disk can be
// unpacked into another and the result listed.
class DiskExport : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        other = root + "/other";
        // Gives the target a file of its own, since a folder that exists but holds no files is
        // refused by disk_create(). Its text "{}" differs from a real disk's info, so a comparison
        // of the texts shows that unpacking replaced it.
        write(other + "/content/info.json", "{}");
    }

    // Packs the disk in `folder` and unpacks it into `other`; the files the
    // other disk's content folder then holds.
    std::set<std::string> carried(Disk& disk) {
        // The package belongs to this helper and is freed once unpacked. The helper does not empty
        // the target folder between calls, so a file that slipped through in one call can still
        // show up in the set of a later one.
        Bytes* package = disk.pack();
        EXPECT_NE(package, nullptr);
        if (!package) return {};
        DiskHandle target(disk_create("T", other.c_str()));
        EXPECT_TRUE(target->unpack(package));
        bytes_destroy(package);
        return files_below(other + "/content");
    }

    std::string other;
};

// The sticker is carried from a subfolder because the info names it, while "sticker.png" beside it
// stays behind because the info names another picture. "notes.txt" is no asset kind that is
// packed, and "sub/deep.bas" is left out although its kind would be.
TEST_F(DiskExport, APackageCarriesMetaStickerAssetsAndSoundsButNotSubfolders) {
    write(content + "/art/s.png", "picture");
    for (const char* name : {"main.bas", "hero.sprite", "music.sf2", "tune.mid", "save.data", "sticker.png",
                             "notes.txt", "sub/deep.bas"})
        write(content + "/" + name, name);
    DiskHandle disk(diskWithInfo(R"({"sticker":"art/s.png","title":"Packed"})"));
    disk->load(nullptr);
    EXPECT_EQ(carried(*disk.disk), (std::set<std::string>{"info.json", "art/s.png", "main.bas", "hero.sprite",
                                                           "music.sf2", "tune.mid", "save.data"}));
    EXPECT_EQ(read(other + "/content/art/s.png"), "picture");
    EXPECT_EQ(read(other + "/content/info.json"), read(content + "/info.json"));
    // Staged beside the content folder until the disk is cleaned up.
    EXPECT_TRUE(exists(folder + "/exported.q7"));
}

// Both pictures really exist, so a package without them shows a refusal and not merely a missing
// file.
TEST_F(DiskExport, AnEmptyStickerNamePacksNoPictureAndAClimbingOneNoOutsideFile) {
    write(content + "/sticker.png", "picture");
    write(root + "/secret.png", "private");
    DiskHandle disk(diskWithInfo(R"({"sticker":""})"));
    disk->load(nullptr);
    EXPECT_EQ(carried(*disk.disk), (std::set<std::string>{"info.json"}));
    // From the content folder, ".." is the disk's folder and "../.." is root, where secret.png
    // lies. The absolute name below reaches the same file by the other route.
    ASSERT_TRUE(disk->metaInfo(std::string(R"({"sticker":"../../secret.png"})")));
    EXPECT_EQ(carried(*disk.disk), (std::set<std::string>{"info.json"}));
    ASSERT_TRUE(disk->metaInfo(std::string("{\"sticker\":\"" + root + "/secret.png\"}")));
    EXPECT_EQ(carried(*disk.disk), (std::set<std::string>{"info.json"}));
}

// Covers both states of the map: before loadAssets() packing must not register what it finds, and
// afterwards it must not replace what is there.
TEST_F(DiskExport, PackingLeavesTheAssetMapAsItFoundIt) {
    write(content + "/main.bas", "PRINT 1");
    DiskHandle disk(diskWithInfo("{}"));
    Bytes* package = disk->pack();
    ASSERT_NE(package, nullptr);
    bytes_destroy(package);
    EXPECT_EQ(disk->getAsset("main.bas"), nullptr);
    disk->loadAssets();
    Asset* loaded = disk->getAsset("main.bas");
    package = disk->pack();
    ASSERT_NE(package, nullptr);
    bytes_destroy(package);
    // Compares pointers, not contents: anyone who holds an asset across a pack must still hold the
    // live object, not a reloaded twin.
    EXPECT_EQ(disk->getAsset("main.bas"), loaded);
}

// The first pack has to succeed so that a staged file exists; only then can the failed one show
// that it removes it. Taking away info.json is what makes the second pack fail.
TEST_F(DiskExport, AFailedPackAnswersNullAndLeavesNoStalePackage) {
    DiskHandle disk(diskWithInfo("{}"));
    Bytes* good = disk->pack();
    ASSERT_NE(good, nullptr);
    bytes_destroy(good);
    ASSERT_TRUE(exists(folder + "/exported.q7"));
    std::filesystem::remove(content + "/info.json");
    EXPECT_EQ(disk->pack(), nullptr);
    EXPECT_FALSE(exists(folder + "/exported.q7"));
}

// "sub/../../escaped2.txt" goes into sub, back to the content folder and then one up, so it would
// land beside the content folder. "nested/fine.data" shows that subfolders as such are allowed.
TEST_F(DiskExport, UnpackingRefusesNamesOutsideTheContentFolder) {
    Bytes* package = package_of(root + "/made.zip", {{"ok.bas", "PRINT 1"},
                                                     {"../escaped.txt", "out"},
                                                     {"sub/../../escaped2.txt", "out"},
                                                     {root + "/absolute.txt", "out"},
                                                     {"nested/fine.data", "in"}});
    DiskHandle disk(diskWithInfo("{}"));
    // The result is not checked; what counts is which files land. The accepted entries are placed
    // even though others in the same package are refused.
    disk->unpack(package);
    bytes_destroy(package);
    EXPECT_EQ(files_below(content), (std::set<std::string>{"info.json", "ok.bas", "nested/fine.data"}));
    EXPECT_FALSE(exists(folder + "/escaped.txt"));
    EXPECT_FALSE(exists(folder + "/escaped2.txt"));
    EXPECT_FALSE(exists(root + "/absolute.txt"));
}

// The bytes start with "PK" as a ZIP file does, so a look at the first two letters would not be
// enough. That main.bas survives shows the folder is not cleared before the package proves
// readable.
TEST_F(DiskExport, BytesThatAreNoPackageAreRefusedAndChangeNothing) {
    write(content + "/main.bas", "PRINT 1");
    DiskHandle disk(diskWithInfo("{}"));
    Bytes* junk = bytes_of("PK but not a zip archive");
    EXPECT_FALSE(disk->unpack(junk));
    bytes_destroy(junk);
    EXPECT_EQ(files_below(content), (std::set<std::string>{"info.json", "main.bas"}));
}

TEST_F(DiskExport, TheIdentityIsReadFromAPackageOrAFolder) {
    // The text starts with a UTF-8 byte order mark, which the reader must step over. The ugcid is
    // a string here, not a number.
    const std::string info =
        "\xEF\xBB\xBF" R"({"ugcid":"7","uid":"0123456789abcdef0123456789abcdef","title":"Packed"})";
    Bytes* package = package_of(root + "/made.zip", {{"info.json", info}});
    unsigned long ugcid = 99;
    xg::Guid uid;
    std::string title = "before";
    Disk::unpack(package, ugcid, uid, title);
    bytes_destroy(package);
    // With a string as ugcid, the package overload leaves the caller's 99, whereas the folder
    // overload below sets 0 for the same member.
    EXPECT_EQ(ugcid, 99ul);
    EXPECT_EQ(uid.str(), "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(title, "Packed");
    EXPECT_FALSE(exists(root + "/disks/exported.q7"));

    // The folder overload looks for info.json directly in the folder it is given, with no content
    // level between. An unusable uid comes back invalid here; metaInfo() would put a new one in
    // its place.
    write(root + "/loose/info.json", R"({"ugcid":"7","uid":"nonsense","title":"Loose"})");
    Disk::unpack((root + "/loose").c_str(), ugcid, uid, title);
    EXPECT_EQ(ugcid, 0ul);
    EXPECT_FALSE(uid.isValid());
    EXPECT_EQ(title, "Loose");
    write(root + "/loose/info.json", R"({"ugcid":12})");
    Disk::unpack((root + "/loose").c_str(), ugcid, uid, title);
    EXPECT_EQ(ugcid, 12ul);
    // A title that is absent is emptied, so "Loose" from the previous read does not linger.
    EXPECT_EQ(title, "");
}

TEST_F(DiskExport, AnUnreadablePackageLeavesTheIdentityAsPassed) {
    // Three ways to fail: bytes that are no ZIP, no bytes at all, and a sound ZIP without an
    // info.json. All three end in the same parse error on stderr.
    const std::vector<Bytes*> inputs = {bytes_of("not a zip"), bytes_create(),
                                        package_of(root + "/made.zip", {{"other.txt", "x"}})};
    for (Bytes* input : inputs) {
        // The values differ from the defaults 0, invalid and empty, so a reset would be noticed as
        // well as a wrong read.
        unsigned long ugcid = 5;
        xg::Guid uid(std::string("0123456789abcdef0123456789abcdef"));
        std::string title = "kept";
        testing::internal::CaptureStderr();
        Disk::unpack(input, ugcid, uid, title);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("JSON parse error: "), std::string::npos);
        EXPECT_EQ(ugcid, 5ul);
        EXPECT_TRUE(uid.isValid());
        EXPECT_EQ(title, "kept");
        bytes_destroy(input);
    }
}
