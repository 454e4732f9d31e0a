// Opening a disk folder, its "info.json" reader and writer, and the entry
// source it resolves.
#include <functional>
#include <tuple>

#include "disk_fixture.h"
#include "disk_sticker.h"
#include "file_info.h"
#include "image.h"
#include "path.h"

namespace {

// Compared byte for byte, so the order of the keys, the lack of spaces and the missing final
// newline count as much as the defaults. A key added to the writer must be added here at the same
// place.
const char FRESH_INFO[] =
    R"({"lang":1,"usage":0,"ugcid":0,"uid":"00000000-0000-0000-0000-000000000000","sticker":"","title":"...",)"
    R"("description":"","author":"","version":"","genre":"","email":"","url":"","creation":0,"controls":[],)"
    R"("entries":{"main":"main.bas","editor":""}})";

}  // namespace

// An existing folder is accepted once some file with a dot in its name lies at any depth:
// notes.txt three levels down is enough, while an empty subfolder or a bare README is not. A
// folder that does not exist yet is made, together with its content folder.
TEST_F(DiskTest, OpeningRefusesEmptyFoldersAndMakesMissingOnes) {
    std::filesystem::create_directories(root + "/empty");
    std::filesystem::create_directories(root + "/hollow/sub");
    write(root + "/undotted/README", "no dot in the name");
    write(root + "/deep/a/b/notes.txt", "x");
    EXPECT_EQ(disk_create("T", (root + "/empty").c_str()), nullptr);
    EXPECT_EQ(disk_create("T", (root + "/hollow").c_str()), nullptr);
    EXPECT_EQ(disk_create("T", (root + "/undotted").c_str()), nullptr);
    DiskHandle deep(disk_create("T", (root + "/deep").c_str()));
    EXPECT_NE(deep.disk, nullptr);
    EXPECT_TRUE(exists(root + "/deep/content"));

    DiskHandle made(disk_create("PLAYER", (root + "/new").c_str()));
    ASSERT_NE(made.disk, nullptr);
    EXPECT_TRUE(exists(root + "/new/content"));
    // There is no info.json to load, so the title keeps its default "...". A file that exists but
    // cannot be parsed empties the title instead.
    made->load(nullptr);
    EXPECT_EQ(made->name(), "PLAYER");
    EXPECT_EQ(made->title(), "...");
    // Preset so that the check below shows mainEntry() clearing the name when it finds no source.
    std::string entry = "stale";
    EXPECT_EQ(made->mainEntry(entry), "");
    EXPECT_EQ(entry, "");
}

// The disk is saved without a load, so the fields still have their initial values. Saving makes up
// no identity: the invalid one is written as zeros.
TEST_F(DiskTest, AFreshDiskSavesEveryKeyWithItsDefault) {
    DiskHandle disk(disk_create("T", folder.c_str()));
    ASSERT_NE(disk.disk, nullptr);
    EXPECT_FALSE(disk->uid().isValid());
    ASSERT_TRUE(disk->save());
    EXPECT_EQ(read(content + "/info.json"), FRESH_INFO);
}

TEST_F(DiskTest, SavedFieldsReadBack) {
    DiskHandle disk(diskWithInfo(
        R"({"lang":7,"usage":32768,"ugcid":18446744073709551615,"uid":"0123456789abcdef0123456789abcdef",)"
        R"("sticker":"art/s.png","title":"Caf\u00e9 \"quoted\"","description":"d","author":"a","version":"v",)"
        R"("genre":"g","email":"e","url":"u","creation":42,)"
        R"("controls":[{"control":"b","action":"jump"},{"control":"a","action":"fire\u0000x"}],)"
        R"("entries":{"main":"src/game.bas","editor":"ed.bas"}})"));
    ASSERT_NE(disk.disk, nullptr);
    disk->load(nullptr);
    ASSERT_TRUE(disk->save());
    // A second disk on the same folder, so the values checked have passed through the saved file
    // and do not come from the first object's memory.
    DiskHandle again(disk_create("T", folder.c_str()));
    again->load(nullptr);
    EXPECT_EQ(again->lang(), 7u);
    EXPECT_EQ(again->usage(), 32768u);
    EXPECT_EQ(again->ugcid(), 18446744073709551615ul);
    EXPECT_EQ(again->uid().str(), "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(again->stickerName(), "art/s.png");
    EXPECT_EQ(again->title(), "Caf\u00e9 \"quoted\"");
    // Each field holds its own letter, so two fields swapped in the reader or writer would change
    // the joined text.
    EXPECT_EQ(again->description() + again->author() + again->version() + again->genre() + again->email() +
                  again->url(),
              "davgeu");
    EXPECT_EQ(again->creation(), 42ul);
    // The length 6 is given because a plain literal would end at the zero byte and leave only
    // "fire".
    std::map<std::string, std::string> controls{{"a", std::string("fire\0x", 6)}, {"b", "jump"}};
    EXPECT_EQ(again->controls(), controls);
    EXPECT_EQ(again->mainEntryFile(), "src/game.bas");
    EXPECT_EQ(again->editorEntry(), "ed.bas");
    // Controls come out in key order, whatever order the file had.
    EXPECT_NE(read(content + "/info.json").find(R"("controls":[{"control":"a")"), std::string::npos);
}

TEST_F(DiskTest, TheReaderSkipsMembersOfTheWrongType) {
    using Check = std::function<void(Disk&)>;
    // Each text is paired with the check of what it leaves behind. lang takes up to 4294967295 and
    // stays at its default 1 for one more, while ugcid accepts that larger value and gives 0 only
    // at 2 to the 64th. 1.0 and 1e0 are refused although they equal a whole number. A missing or
    // mistyped title becomes empty, not "...", and of duplicate keys or controls the last one
    // wins.
    const std::pair<const char*, Check> cases[] = {
        {R"({"lang":-1})", [](Disk& d) { EXPECT_EQ(d.lang(), 1u); }},
        {R"({"lang":4294967296})", [](Disk& d) { EXPECT_EQ(d.lang(), 1u); }},
        {R"({"lang":4294967295})", [](Disk& d) { EXPECT_EQ(d.lang(), 4294967295u); }},
        {R"({"usage":1.0})", [](Disk& d) { EXPECT_EQ(d.usage(), 0u); }},
        {R"({"usage":1e0})", [](Disk& d) { EXPECT_EQ(d.usage(), 0u); }},
        {R"({"creation":"5"})", [](Disk& d) { EXPECT_EQ(d.creation(), 0u); }},
        {R"({"ugcid":4294967296})", [](Disk& d) { EXPECT_EQ(d.ugcid(), 4294967296ul); }},
        {R"({"ugcid":18446744073709551616})", [](Disk& d) { EXPECT_EQ(d.ugcid(), 0ul); }},
        {R"({"title":5})", [](Disk& d) { EXPECT_EQ(d.title(), ""); }},
        {R"({"Title":"x"})", [](Disk& d) { EXPECT_EQ(d.title(), ""); }},
        {R"({"title":"A","title":"B"})", [](Disk& d) { EXPECT_EQ(d.title(), "B"); }},
        {R"({"sticker":null,"url":["u"]})", [](Disk& d) { EXPECT_EQ(d.stickerName() + d.url(), ""); }},
        {R"({"controls":[{"control":"up","action":"a"},{"control":"up","action":"b"},3]})",
         [](Disk& d) { EXPECT_EQ(d.controls(), (std::map<std::string, std::string>{{"up", "b"}})); }},
        {R"({"controls":[{"control":"up"},{"control":"x","action":1},["control","action"]]})",
         [](Disk& d) { EXPECT_TRUE(d.controls().empty()); }},
        {R"({"controls":{"control":"up","action":"a"}})", [](Disk& d) { EXPECT_TRUE(d.controls().empty()); }},
        {R"({"entries":{"main":"game.bas","editor":7,"other":"x"}})",
         [](Disk& d) { EXPECT_EQ(d.mainEntryFile() + "|" + d.editorEntry(), "game.bas|"); }},
        {R"({"entries":"main.bas"})", [](Disk& d) { EXPECT_EQ(d.mainEntryFile(), ""); }},
        {R"({})", [](Disk& d) { EXPECT_EQ(d.mainEntryFile(), ""); }},
    };
    for (const auto& [text, check] : cases) {
        SCOPED_TRACE(text);
        // A new disk for each case, so a member that is skipped shows the default and not a value
        // from the case before.
        Disk disk("T", folder.c_str());
        // A member of the wrong type does not fail the read; only that member is passed over. The
        // identity is checked as well, since a text without a uid is given one.
        EXPECT_TRUE(disk.metaInfo(std::string(text)));
        EXPECT_TRUE(disk.uid().isValid());
        check(disk);
    }
}

TEST_F(DiskTest, AFailedReadEmptiesTheTextsAndKeepsNumbersAndIdentity) {
    Disk disk("T", folder.c_str());
    ASSERT_TRUE(disk.metaInfo(std::string(
        R"({"lang":5,"ugcid":9,"uid":"0123456789abcdef0123456789abcdef","title":"Kept?","entries":{"main":"x.bas"}})")));
    // These fail either as JSON, by a trailing comma, empty input or a comment, or because the top
    // level is an array or a string where an object is needed. In the first one the title comes
    // before the error, and still the "x" must not be kept.
    const char* failures[] = {"{\"title\":\"x\",}", "[1,2]", "", "{\"a\":1} // comment", "\"text\""};
    for (const char* text : failures) {
        SCOPED_TRACE(text);
        // Captured to keep the expected error messages out of the test's output; the text is
        // thrown away here, and the message is checked once after the loop.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(disk.metaInfo(std::string(text)));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(disk.title(), "");
        EXPECT_EQ(disk.mainEntryFile(), "");
        // Numbers and identity must survive every failed read, so they are checked after each
        // text, not only at the end.
        EXPECT_EQ(disk.lang(), 5u);
        EXPECT_EQ(disk.ugcid(), 9ul);
        EXPECT_EQ(disk.uid().str(), "01234567-89ab-cdef-0123-456789abcdef");
    }
    testing::internal::CaptureStderr();
    disk.metaInfo(std::string("{\"title\":"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("JSON parse error: "), std::string::npos);
}

// The same unusable text read twice gives two different identities, so a made-up identity lasts
// only until the next read unless it is saved. An absent uid is treated the same way.
TEST_F(DiskTest, AnIdentityThatIsNotValidIsReplacedAtEachRead) {
    Disk disk("T", folder.c_str());
    ASSERT_TRUE(disk.metaInfo(std::string(R"({"uid":"not an identity"})")));
    xg::Guid first = disk.uid();
    EXPECT_TRUE(first.isValid());
    ASSERT_TRUE(disk.metaInfo(std::string(R"({"uid":"not an identity"})")));
    EXPECT_TRUE(disk.uid().isValid());
    EXPECT_NE(disk.uid(), first);
    Disk fresh("T", folder.c_str());
    ASSERT_TRUE(fresh.metaInfo(std::string(R"({})")));
    EXPECT_TRUE(fresh.uid().isValid());
    // A valid identity is taken as it stands at each read, however often it is repeated; only its
    // letters turn to lower case when printed.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(disk.metaInfo(std::string(R"({"uid":"FEDCBA98-7654-3210-fedc-ba9876543210"})")));
        EXPECT_EQ(disk.uid().str(), "fedcba98-7654-3210-fedc-ba9876543210");
    }
}

// The order is the named entry, then main.bas, then another source in the folder. The files are
// written one by one after the load, and the answers follow them, so the folder is looked at on
// each call and not only when loading.
TEST_F(DiskTest, TheEntrySourceFallsBackToMainBasThenTheFirstSource) {
    DiskHandle disk(diskWithInfo(R"({"entries":{"main":"missing.bas"}})"));
    disk->load(nullptr);
    std::string entry;
    EXPECT_EQ(disk->mainEntry(entry), "");
    write(content + "/other.bas", "PRINT 1");
    EXPECT_EQ(disk->mainEntry(entry), content + "/other.bas");
    EXPECT_EQ(entry, "other.bas");
    write(content + "/main.bas", "PRINT 2");
    EXPECT_EQ(disk->mainEntry(entry), content + "/main.bas");
    EXPECT_EQ(entry, "main.bas");
    write(content + "/src/game.bas", "PRINT 3");
    disk->mainEntry("src/game.bas");
    EXPECT_EQ(disk->mainEntry(entry), content + "/src/game.bas");
    // The answer is the full path, but the name handed back is only its last part: "src/game.bas"
    // gives "game.bas".
    EXPECT_EQ(entry, "game.bas");
}

// A disk names only its own files: an entry that lies outside the content
// folder, as written or through a link, is told and taken as missing, so the
// fallback runs instead; links and ".." that stay inside are followed.
TEST_F(DiskTest, AnEntryOutsideTheContentFolderIsToldAndTakenAsMissing) {
    // The targets exist, so a refused entry is turned down for where it lies and not because
    // nothing is there.
    write(root + "/etc/passwd", "PRINT \"outside\"");
    write(folder + "/beside.bas", "PRINT \"beside\"");
    write(content + "/src/game.bas", "PRINT 3");
    std::filesystem::create_symlink(folder + "/beside.bas", content + "/out.bas");
    // A link to a folder: "etc_link/passwd" has no ".." and its last part is an ordinary file, so
    // the whole path has to be resolved to see that it leaves the disk.
    std::filesystem::create_symlink(root + "/etc", content + "/etc_link");
    std::filesystem::create_symlink(content + "/src/game.bas", content + "/alias.bas");
    struct Case {
        const char* entry;
        std::string expected;  // after the main.bas fallback, when refused
        bool told;
    };
    const std::string fallback = content + "/main.bas";
    // For "src/../../../etc/passwd", src and the first ".." cancel out, and the next two climb
    // from the content folder to root, which gives root/etc/passwd. Entries that stay inside are
    // answered as written: neither the link's name nor "src/.." is resolved in the path returned.
    const Case cases[] = {
        {"../../etc/passwd", fallback, true},
        {"../../../../../../../../../../../../etc/passwd", fallback, true},
        {"../beside.bas", fallback, true},
        {"out.bas", fallback, true},
        {"etc_link/passwd", fallback, true},
        {"src/../../../etc/passwd", fallback, true},
        // Joined onto the content folder, an absolute entry names no file of
        // the disk here.
        {"/etc/passwd", fallback, false},
        {"alias.bas", content + "/alias.bas", false},
        {"src/../src/game.bas", content + "/src/../src/game.bas", false},
    };
    write(fallback, "PRINT 1");
    for (const Case& c : cases) {
        DiskHandle disk(diskWithInfo(std::string(R"({"entries":{"main":")") + c.entry + "\"}}"));
        disk->load(nullptr);
        std::string name;
        // Capturing starts after the load, so only what mainEntry() prints is compared.
        testing::internal::CaptureStderr();
        EXPECT_EQ(disk->mainEntry(name), c.expected) << c.entry;
        std::string told = testing::internal::GetCapturedStderr();
        std::string line = std::string("The entry \"") + c.entry + "\" lies outside the disk's content folder " +
                           content + ": it is taken as missing.\n";
        // The whole output is compared, so the message must appear exactly once when an entry is
        // refused, and nothing may be printed otherwise.
        EXPECT_EQ(told, c.told ? line : "") << c.entry;
    }
}

// The fallback is an entry too: a "main.bas" linked outside is told once,
// and leaves the disk without an entry.
TEST_F(DiskTest, AFallbackEntryOutsideTheContentFolderIsRefusedToo) {
    write(folder + "/beside.bas", "PRINT \"beside\"");
    // create_symlink() makes no parent folders, so the content folder has to be there first.
    std::filesystem::create_directories(content);
    std::filesystem::create_symlink(folder + "/beside.bas", content + "/main.bas");
    // The info names no entry, so the choice goes straight to main.bas. That link is also the only
    // source name in the folder, so the last step, which takes any source, must not pick it up
    // either.
    DiskHandle disk(diskWithInfo(R"({"title":"Links"})"));
    disk->load(nullptr);
    std::string name = "kept";
    testing::internal::CaptureStderr();
    EXPECT_EQ(disk->mainEntry(name), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The entry \"main.bas\" lies outside the disk's content folder " + content +
                  ": it is taken as missing.\n");
    EXPECT_EQ(name, "");
}

TEST_F(DiskTest, AMalformedInfoLeavesTheTitleEmptyAndTheEntryOnMainBas) {
    DiskHandle disk(diskWithInfo("{\"title\": \"Broken\", "));
    write(content + "/main.bas", "PRINT 1");
    testing::internal::CaptureStderr();
    disk->load(nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(disk->title(), "");
    std::string entry;
    EXPECT_EQ(disk->mainEntry(entry), content + "/main.bas");
    // Loading a broken info.json must not rewrite it, so the text a user could still repair is
    // left as it was.
    EXPECT_EQ(read(content + "/info.json"), "{\"title\": \"Broken\", ");
}

TEST_F(DiskTest, AFailedSaveReportsItAndKeepsTheOldFile) {
    DiskHandle disk(diskWithInfo(R"({"title":"Old"})"));
    disk->load(nullptr);
    disk->title("New");
    std::filesystem::rename(content + "/info.json", content + "/kept.json");
    // A folder that is not empty cannot be replaced by a file, so the save fails at the final name
    // whatever the test's user rights are.
    std::filesystem::create_directories(content + "/info.json/inside");
    EXPECT_FALSE(disk->save());
    EXPECT_TRUE(std::filesystem::is_directory(content + "/info.json"));
    std::filesystem::remove_all(content + "/info.json");
    // The failure leaves the disk usable: once the obstacle is gone, the same object saves without
    // a reload.
    ASSERT_TRUE(disk->save());
    // Looks for leftovers of both saves, since a failed one must clean up its temporary file just
    // as a successful one does.
    for (const auto& entry : std::filesystem::directory_iterator(content))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(DiskTest, TheDisksRootDefaultsToOrvaneInTheDocumentsFolderAndListsItsDisks) {
    // Null brings back the default folder. The setting is static and so shared by all disks in the
    // process, which is why it is pointed at the test's own folder before any disk is listed.
    Disk::diskDirectory(nullptr);
    std::string documents = Path::documentPath();
    EXPECT_EQ(Disk::diskDirectory(), Path::combine(documents.c_str(), "ORVANE"));
    Disk::diskDirectory((root + "/disks").c_str());
    EXPECT_EQ(Disk::diskDirectory(), root + "/disks");
    write(root + "/disks/one/content/info.json", "{}");
    write(root + "/disks/loose.txt", "x");
    DirectoryInfos* disks = Disk::disks();
    ASSERT_NE(disks, nullptr);
    // Only the folder counts; loose.txt beside it is no disk.
    ASSERT_EQ(disks->count(), 1);
    // Position 0 means that the path begins with the expected text, so a trailing separator does
    // not matter.
    EXPECT_EQ(disks->at(0)->fullPath().find(root + "/disks/one"), 0u);
    directory_infos_destroy(disks);
}

namespace {

// A picture of one colour with alpha 128, saved as PNG.
void save_picture(const std::string& path, int width, int height) {
    Image* image = image_create();
    // A failed ASSERT returns from this helper only; the calling test runs on and then fails to
    // find the picture.
    ASSERT_TRUE(image->loadBlank(width, height, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->set(x, y, Color4B{10, 20, 30, 128});
    ASSERT_TRUE(image->saveFile(nullptr, path.c_str(), "png"));
    image_destroy(image);
}

// Pixels are four bytes each, row by row, with alpha last: x 18, y 3 in a picture 160 wide is byte
// (3 * 160 + 18) * 4 + 3 = 1995. The position is not checked against the size.
int alpha_at(const unsigned char* pixels, int width, int x, int y) { return pixels[(y * width + x) * 4 + 3]; }

}  // namespace

TEST_F(DiskTest, AStickerOfTheMaskSizeTakesTheRoundedMasksAlpha) {
    save_picture(root + "/wide.png", 160, 128);
    save_picture(root + "/square.png", 128, 128);
    int width = 0, height = 0;
    unsigned char* wide = disk_sticker_pixels((root + "/wide.png").c_str(), &width, &height);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(width, 160);
    // The mask is 128 wide and centred, so it starts at column (160 - 128) / 2 = 16 and ends at
    // 143. Columns 15 and 144 are clear, and so are the mask's corners at 16,0 and 143,127.
    // Inside, the picture's own alpha of 128 gives way to 255.
    const std::tuple<int, int, int> expected[] = {
        {0, 64, 0},     {15, 64, 0},    {16, 64, 255}, {143, 64, 255}, {144, 64, 0}, {159, 0, 0},
        {80, 0, 255},   {80, 127, 255}, {16, 0, 0},    {143, 127, 0},  {20, 20, 255},
    };
    for (const auto& [x, y, alpha] : expected) EXPECT_EQ(alpha_at(wide, width, x, y), alpha) << x << "," << y;
    // The rounded edge fades rather than steps.
    int edge = alpha_at(wide, width, 18, 3);
    // The point 18,3 lies just inside the mask's upper left corner, where the curve runs through.
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    // Only alpha is replaced: the first byte of the pixel at 80,64 is still the 10 that was
    // painted.
    EXPECT_EQ(wide[(64 * width + 80) * 4], 10);
    image_destroy_ptr(wide);

    unsigned char* square = disk_sticker_pixels((root + "/square.png").c_str(), &width, &height);
    ASSERT_NE(square, nullptr);
    // At 128 by 128 the mask is not applied, so even the corner keeps the alpha it was saved with.
    EXPECT_EQ(alpha_at(square, width, 0, 0), 128);
    EXPECT_EQ(alpha_at(square, width, 64, 64), 128);
    image_destroy_ptr(square);
    write(root + "/junk.png", "not a picture");
    EXPECT_EQ(disk_sticker_pixels((root + "/junk.png").c_str(), &width, &height), nullptr);
}

TEST_F(DiskTest, AStickerPictureIsStoredUnderTheStickerName) {
    DiskHandle disk(diskWithInfo("{}"));
    disk->load(nullptr);
    Image* image = image_create();
    ASSERT_TRUE(image->loadBlank(4, 2, 0));
    // The info named no sticker, so storing the picture must also set the name, or a later save
    // would not refer to the file.
    disk->sticker(nullptr, image);
    EXPECT_EQ(disk->stickerName(), "sticker.png");
    int width = 0, height = 0;
    unsigned char* stored = disk_sticker_pixels((content + "/sticker.png").c_str(), &width, &height);
    ASSERT_NE(stored, nullptr);
    // Checks both sizes at once: 4 * 10 + 2 is 42, so the picture is stored unscaled and with its
    // sides in the right order.
    EXPECT_EQ(width * 10 + height, 42);
    image_destroy_ptr(stored);
    // The image still belongs to the test after sticker() has used it. Decoded pixels are released
    // with image_destroy_ptr(), an Image with image_destroy().
    image_destroy(image);
}
