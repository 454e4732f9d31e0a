// The editing side of a disk: templates, trash, touch, working files, and
// the assets it keeps.
#include <vector>

#include "asset_kinds.h"
#include "disk_fixture.h"
#include "file_info.h"

namespace {

// An asset kind that logs what the disk asks of it.
std::vector<std::string> calls;

// Each call the disk makes on an asset, and its destruction, appends one line to the shared calls
// vector, so a test can compare the exact order across several assets. The tag, not the asset's
// name, identifies the probe. Destructors that run during teardown still append here, so SetUp
// empties the vector before each test.
class ProbeAsset final : public AssetKind<ProbeAsset, 99> {
public:
    explicit ProbeAsset(std::string tag = "probe") : tag_(std::move(tag)) {}
    ~ProbeAsset() override { calls.push_back(tag_ + " destroyed"); }
    // Allocates with lmp_new because the disk, or a test that takes the asset back, ends it
    // through Asset::destroy.
    static ProbeAsset* make(const char* tag) { return lmp_new<ProbeAsset>(tag); }

    bool save(Disk* disk, bool unload) override {
        calls.push_back(tag_ + (unload ? " saved and unloaded" : " saved"));
        // Only a dirty probe touches the disk, so saving clean assets leaves the disk's usage
        // alone as far as the probe is concerned.
        if (dirty()) disk->touch();
        return true;
    }
    bool unload() override {
        calls.push_back(tag_ + " unloaded");
        return true;
    }
    bool close() override {
        calls.push_back(tag_ + " closed");
        return true;
    }
    void endEditing() override { calls.push_back(tag_ + " ended"); }

private:
    std::string tag_;
};

// The callback returns true to keep the walk going; a false would end it early. It uses the asset
// without a null check because the walk reports entries without an asset on stderr and passes over
// them.
std::vector<std::string> names_in(Disk& disk, bool sorted) {
    std::vector<std::string> names;
    disk.foreachAssets(
        [&names](Asset* asset) {
            names.push_back(asset->name());
            return true;
        },
        sorted);
    return names;
}

}  // namespace

// Gives each test a fresh disk on a folder whose content holds only an empty info.json. Tests may
// add assets freely, since the disk destroys those still registered when it goes.
class DiskOperations : public DiskTest {
protected:
    void SetUp() override {
        DiskTest::SetUp();
        calls.clear();
        write(content + "/info.json", "{}");
        disk = disk_create("T", folder.c_str());
        ASSERT_NE(disk, nullptr);
    }
    void TearDown() override {
        // The pointer is null when SetUp failed to create the disk or when a test has destroyed it
        // itself, and a second destroy must not happen.
        if (disk) disk_destroy(disk);
        DiskTest::TearDown();
    }

    Disk* disk = nullptr;
};

TEST_F(DiskOperations, TouchMarksModifiedAndRenewsTheIdentityWhenAsked) {
    ASSERT_TRUE(disk->metaInfo(std::string(R"({"usage":1,"ugcid":5})")));
    xg::Guid before = disk->uid();
    disk->touch();
    // Touch replaces the usage instead of adding a bit to it: starting from 1, a combined value
    // would be 32769.
    EXPECT_EQ(disk->usage(), 32768u);
    xg::Guid renewed = disk->uid();
    EXPECT_NE(renewed, before);
    EXPECT_TRUE(renewed.isValid());
    // A second touch keeps the identity the first one made, so repeated edits do not change it
    // again.
    disk->touch();
    EXPECT_EQ(disk->usage(), 32768u);
    EXPECT_EQ(disk->uid(), renewed);
    EXPECT_EQ(disk->dismount()->ugcid(), 0ul);
    // Renaming changes only the title. The slash is kept in it, and the folder on disk stays where
    // it was.
    EXPECT_TRUE(disk->rename("A/new title"));
    EXPECT_EQ(disk->title(), "A/new title");
    EXPECT_TRUE(exists(folder));
}

TEST_F(DiskOperations, CreateCopiesTheTemplatesOfTheWorkingDirectory) {
    write(root + "/templates/main.bas", "PRINT \"template\"");
    write(root + "/templates/main.palette", R"({"colors":[]})");
    std::filesystem::path here = std::filesystem::current_path();
    // The templates are looked up relative to the current directory, so the test moves there just
    // for the call and goes back before anything else runs.
    std::filesystem::current_path(root);
    disk->create(nullptr);
    std::filesystem::current_path(here);
    EXPECT_EQ(read(content + "/main.bas"), "PRINT \"template\"");
    EXPECT_EQ(read(content + "/main.palette"), R"({"colors":[]})");
}

TEST_F(DiskOperations, RemoveTakesTheWholeFolderAndCleanupOnlyTheWorkingFiles) {
    write(folder + "/persistence_disk.json", "{}");
    write(folder + "/exported.q7", "zip");
    write(content + "/main.bas", "PRINT 1");
    // This setting lives only in memory; its absence after cleanup shows that cleanup empties the
    // settings as well as deleting files.
    disk->set("s", "k", 1);
    disk->cleanup();
    EXPECT_FALSE(exists(folder + "/persistence_disk.json"));
    EXPECT_FALSE(exists(folder + "/exported.q7"));
    EXPECT_EQ(read(content + "/main.bas"), "PRINT 1");
    EXPECT_EQ(read(content + "/info.json"), "{}");
    EXPECT_EQ(disk->get("s", "k"), nullptr);

    // The trash folders are made before remove is called. The disk then turns up under files as
    // "disk" with its content intact, so it was moved and not deleted.
    std::filesystem::create_directories(home + ".local/share/Trash/files");
    std::filesystem::create_directories(home + ".local/share/Trash/info");
    EXPECT_TRUE(disk->remove());
    EXPECT_FALSE(exists(folder));
    EXPECT_EQ(read(home + ".local/share/Trash/files/disk/content/main.bas"), "PRINT 1");
}

TEST_F(DiskOperations, LoadingAssetsRegistersEachContentFileOnceByKind) {
    for (const char* name : {"main.bas", "main.palette", "hero.sprite", "main.tiles", "level.map", "pic.quantized",
                             "notes.txt", "song.mid"})
        write(content + "/" + name, "");
    write(content + "/sub/deep.bas", "");
    ProbeAsset* mine = ProbeAsset::make("mine");
    disk->addAsset("level.map", mine);
    // The second call must add nothing, as each file is already registered under its name. The
    // names come in key order, and the empty one is the probe's, sitting at "level.map". The text
    // and MIDI files and the one in the subfolder are left out.
    disk->loadAssets()->loadAssets();
    std::vector<std::string> names = names_in(*disk, false);
    // The hand-made asset keeps its place; it was opened on no file.
    EXPECT_EQ(names, (std::vector<std::string>{"hero.sprite", "", "main.bas", "main.palette", "main.tiles",
                                               "pic.quantized"}));
    EXPECT_EQ(disk->getAsset("level.map"), mine);
    // "level.map" is not in this list because its entry still holds the probe and not an asset
    // made from the file.
    const std::pair<const char*, int> kinds[] = {{"main.bas", 0},   {"main.palette", 1}, {"hero.sprite", 2},
                                                 {"main.tiles", 3}, {"pic.quantized", 5}};
    for (const auto& [name, type] : kinds) {
        Asset* asset = disk->getAsset(name);
        ASSERT_NE(asset, nullptr) << name;
        EXPECT_EQ(asset->type(), type) << name;
        EXPECT_EQ(asset->file()->fullPath(), content + "/" + name);
        // An asset that has not begun editing on a disk has the order -1.
        EXPECT_EQ(asset->editingOrder(), -1);
    }
    // Being called main.bas is not enough: the main code asset is the one whose main flag is set.
    EXPECT_EQ(disk->getMainCodeAsset(), nullptr);
    disk->getAsset("main.bas")->mainFlag(true);
    EXPECT_EQ(disk->getMainCodeAsset(), disk->getAsset("main.bas"));
}

TEST_F(DiskOperations, UnloadingSavesClosesAndDestroysInNameOrder) {
    disk->addAsset("b", ProbeAsset::make("b"));
    disk->addAsset("a", ProbeAsset::make("a"));
    // A name can be registered without an asset. Saving and closing each report it once on stderr
    // and carry on with the others.
    disk->addAsset("missing", nullptr);
    disk->getAsset("b")->dirty(true);
    disk->getAsset("a")->beginEditing(disk);
    testing::internal::CaptureStderr();
    disk->saveAssets();
    disk->closeAfterEditing();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Missing asset \"missing\".\nMissing asset \"missing\".\n");
    EXPECT_EQ(disk->usage(), 32768u);
    // "b" was added first, yet "a" comes first: the walk goes by name. Both are told that editing
    // ended, though only "a" had begun.
    EXPECT_EQ(calls, (std::vector<std::string>{"a saved", "b saved", "a ended", "b ended"}));
    calls.clear();
    // With both arguments false the assets are unloaded without being saved or closed, and they
    // stay registered, so destroying the disk below still reaches them.
    disk->unloadAssets(false, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a unloaded", "b unloaded"}));
    EXPECT_EQ(disk->nextEditingOrder(), 1);  // the counter starts again
    calls.clear();
    testing::internal::CaptureStderr();
    // Each asset goes through saving, closing and destruction before the next one starts. The
    // pointer is cleared so that TearDown does not destroy the disk again, and the captured stderr
    // is dropped unchecked.
    disk_destroy(disk);
    disk = nullptr;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, (std::vector<std::string>{"a saved and unloaded", "a closed", "a destroyed",
                                               "b saved and unloaded", "b closed", "b destroyed"}));
}

TEST_F(DiskOperations, TheSortedWalkPutsMissingEntriesFirstThenTheLatestEdited) {
    for (const char* name : {"a", "b", "c", "d"}) disk->addAsset(name, ProbeAsset::make(name));
    // Opening gives each asset the name of its path, "a.x" for the key "a", although no such file
    // was written.
    for (const char* name : {"a", "b", "c", "d"}) disk->getAsset(name)->open((content + "/" + name + ".x").c_str());
    disk->addAsset("z", nullptr);
    disk->getAsset("a")->beginEditing(disk);
    disk->getAsset("b")->beginEditing(disk);
    // "a" begins again after "b" and so becomes the latest edited. "c" begins without a disk and
    // keeps -1, which puts it behind both.
    disk->getAsset("a")->beginEditing(disk);
    disk->getAsset("c")->beginEditing(nullptr);
    std::vector<std::string> names;
    testing::internal::CaptureStderr();
    disk->foreachAssets(
        [&names](Asset* asset) {
            names.push_back(asset->name());
            // Returns false at the third name, which ends the walk before "d" is reached.
            return names.size() < 3;
        },
        true);
    // The line for "z" appears although the walk stopped early and "z" is the last key, so entries
    // without an asset must be met first.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Missing asset.\n");
    EXPECT_EQ(names, (std::vector<std::string>{"a.x", "b.x", "c.x"}));
    EXPECT_EQ(disk->getAsset("c")->editingOrder(), -1);
    disk->removeAsset("z", true);
}

// Follows ownership through renaming, adding and removing. An asset pushed out of its name is
// destroyed by the disk, while one removed with a false second argument is handed back alive.
TEST_F(DiskOperations, RenamingOntoAnotherAssetDestroysThatOne) {
    ProbeAsset* first = ProbeAsset::make("first");
    disk->addAsset("one.sprite", first);
    disk->addAsset("two.sprite", ProbeAsset::make("second"));
    EXPECT_TRUE(disk->renameAsset("one.sprite", "two.sprite"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second destroyed"}));
    EXPECT_EQ(disk->getAsset("two.sprite"), first);
    EXPECT_EQ(disk->getAsset("one.sprite"), nullptr);
    EXPECT_FALSE(disk->renameAsset("one.sprite", "three.sprite"));
    EXPECT_FALSE(disk->removeAsset("one.sprite", true));
    // Adding the asset a name already holds keeps it alive.
    disk->addAsset("two.sprite", first);
    EXPECT_EQ(calls.size(), 1u);
    // From here on the test owns the asset and has to destroy it itself, as the disk no longer
    // knows it.
    EXPECT_TRUE(disk->removeAsset("two.sprite", false));
    EXPECT_EQ(calls.size(), 1u);
    Asset::destroy(*first);
    EXPECT_EQ(calls.back(), "first destroyed");
}

TEST_F(DiskOperations, TheMainPaletteIsMadeOnceAndNeverOverAnExistingFile) {
    AssetPalette* palette = disk->getOrCreateMainPaletteAsset();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->count(), 16ul);
    EXPECT_TRUE(exists(content + "/main.palette"));
    EXPECT_EQ(disk->getOrCreateMainPaletteAsset(), palette);

    DiskHandle other(disk_create("T", folder.c_str()));
    // The second disk has its own assets, so it finds a palette file it has not loaded. It must
    // refuse to make one, or it would overwrite "kept".
    write(content + "/main.palette", "kept");
    EXPECT_EQ(other->getOrCreateMainPaletteAsset(), nullptr);
    EXPECT_EQ(other->getOrCreateMainPaletteAsset(), nullptr);
    testing::internal::CaptureStderr();
    // The refused attempts leave an entry without an asset, which saving reports.
    other->saveAssets();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Missing asset \"main.palette\".\n");
    // Loading fills such an empty entry with the real asset, whereas an entry that already holds
    // one is left alone.
    other->loadAssets();
    ASSERT_NE(other->getAsset("main.palette"), nullptr);
    EXPECT_EQ(other->getAsset("main.palette")->type(), 1);
    EXPECT_EQ(read(content + "/main.palette"), "kept");
}

TEST_F(DiskOperations, TheMainTilesComeFromTheTemplateOfTheirSizeOrAreMadeAnew) {
    write(root + "/templates/main8x8.tiles", "eight");
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(root);
    // The size picks the template: 8 by 8 leads to main8x8.tiles, whose bytes are copied
    // unchanged. Once the asset exists, the size asked for no longer matters, as the call with 0
    // by 0 shows.
    AssetTiles* copied = disk->getOrCreateMainTilesAsset(8, 8);
    std::filesystem::current_path(here);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(read(content + "/main.tiles"), "eight");
    EXPECT_EQ(copied->name(), "main.tiles");
    EXPECT_EQ(disk->getOrCreateMainTilesAsset(0, 0), copied);

    // With the file gone and a second disk that has no such asset, the tiles have to be made from
    // nothing. They get a width of 64 and a height of 240, and the file is written at once.
    std::filesystem::remove(content + "/main.tiles");
    DiskHandle other(disk_create("T", folder.c_str()));
    AssetTiles* made = other->getOrCreateMainTilesAsset(0, 8);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getWidth(), 64);
    EXPECT_EQ(made->getHeight(), 240);
    EXPECT_TRUE(exists(content + "/main.tiles"));
}
