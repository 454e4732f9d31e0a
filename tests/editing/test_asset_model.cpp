// The asset model: binding to a file, the editing state with its mask and
// sequence numbers, the dirty flag's side effects, sprite frames and map
// layers with their display surfaces, the palette's transparent colour and
// the code asset's text copy.
#include "asset_fixture.h"
#include "asset_surface.h"
#include "disk.h"
#include "driver_records.h"
#include "file_info.h"
#include "image.h"

namespace {

// Drives assets through their public calls, with real files under the fixture's folder wherever a
// binding is checked. AssetHandle holds most assets, while palettes and pictures obtained directly
// are released by the test itself. Many steps build on state left by earlier ones, such as the
// selected frame, the mask or the frame count, so a step added in the middle can change later
// expectations. Display surfaces are made by the validate calls and then watched as the dirty flag
// or an invalidate drops, keeps or recolours them.
class AssetModel : public AssetTest {};

TEST_F(AssetModel, CreateNeverOverwritesAnExistingFile) {
    write(path("old.palette"), "keep");
    AssetHandle<AssetPalette> existing(AssetPalette::create(16, path("old.palette").c_str()));
    EXPECT_EQ(existing.get(), nullptr);
    EXPECT_EQ(read(path("old.palette")), "keep");

    AssetHandle<AssetSprite> sprite(AssetSprite::create());
    // The refused create has to leave the sprite unbound, because the same object is then bound to
    // a new file.
    EXPECT_FALSE(sprite->create(path("old.palette").c_str()));
    EXPECT_EQ(sprite->name(), "");
    EXPECT_EQ(sprite->file(), nullptr);
    ASSERT_TRUE(sprite->create(path("new.sprite").c_str()));
    EXPECT_EQ(sprite->name(), "new.sprite");
    EXPECT_TRUE(exists(path("new.sprite")));
}

TEST_F(AssetModel, RenameKeepsTheFilesExtensionAndTakesTheGivenName) {
    write(path("hero.sprite"), "");
    AssetHandle<AssetSprite> sprite(AssetSprite::create());
    sprite->open(path("hero.sprite").c_str());
    // Only the stem of the argument reaches the disk: "villain.map" moves the file to
    // villain.sprite, while name() returns the argument unchanged. After this, name() and the
    // file's own name differ.
    ASSERT_TRUE(sprite->rename("villain.map"));
    EXPECT_EQ(sprite->name(), "villain.map");
    EXPECT_TRUE(exists(path("villain.sprite")));
    EXPECT_FALSE(exists(path("hero.sprite")));
    EXPECT_EQ(sprite->file()->fullPath(), path("villain.sprite"));

    EXPECT_FALSE(sprite->rename("x/y.map")) << "a name with a folder in it";
    EXPECT_EQ(sprite->name(), "villain.map");
}

TEST_F(AssetModel, RemoveUnbindsAndEndsEditing) {
    write(path("a.quantized"), "");
    AssetHandle<AssetQuantized> picture(AssetQuantized::create(2, 2));
    picture->open(path("a.quantized").c_str());
    // Flag, editing and dirty are all set first, so the checks after remove() show a reset and not
    // just initial values.
    picture->mainFlag(true);
    picture->beginEditing(nullptr);
    picture->dirty(true);
    ASSERT_TRUE(picture->remove());
    EXPECT_FALSE(exists(path("a.quantized")));
    EXPECT_EQ(picture->name(), "");
    EXPECT_EQ(picture->file(), nullptr);
    EXPECT_FALSE(picture->mainFlag() || picture->editing() || picture->dirty());
    EXPECT_EQ(picture->getMark(), nullptr);
    EXPECT_FALSE(picture->remove()) << "nothing left to remove";
}

TEST_F(AssetModel, EditSequencesComeFromTheDisksSharedCounter) {
    write(root + "/disk/content/info.json", "{}");
    Disk* disk = disk_create("TEST", (root + "/disk").c_str());
    ASSERT_NE(disk, nullptr);
    AssetHandle<AssetMap> a(AssetMap::create());
    AssetHandle<AssetCode> b(AssetCode::create());
    a->beginEditing(nullptr);
    EXPECT_TRUE(a->editing());
    // Without a disk there is no counter to draw from: editing starts, but the order stays at -1.
    EXPECT_EQ(a->editingOrder(), -1);
    a->beginEditing(disk);
    b->beginEditing(disk);
    a->beginEditing(disk);
    // The draws are a = 1, b = 2, a = 3, so beginning again on an asset that is already being
    // edited gives it a fresh number.
    EXPECT_EQ(a->editingOrder(), 3);
    EXPECT_EQ(b->editingOrder(), 2);
    disk_destroy(disk);
}

TEST_F(AssetModel, MaskKeepsTheSizeItWasMadeWith) {
    AssetHandle<AssetSprite> sprite(AssetSprite::create(4, 3));
    EXPECT_FALSE(sprite->getMarkPixel(0, 0)) << "no mask before editing";
    sprite->beginEditing(nullptr);
    unsigned char* mark = sprite->getMark();
    ASSERT_NE(mark, nullptr);
    // The mask has one byte per pixel, row by row: pixel (1, 2) of a 4-wide mask is byte 1 + 2 * 4
    // = 9.
    mark[1 + 2 * 4] = 1;
    sprite->beginEditing(nullptr);
    EXPECT_EQ(sprite->getMark(), mark) << "a second begin keeps the mask";
    // Coordinates are checked per axis: (-1, 0), (4, 0) and (0, 3) lie just outside the 4 by 3
    // mask and read as unmarked. By offset alone, (4, 0) would alias pixel (0, 1), and (0, 3)
    // would be byte 12, one past the end.
    const struct {
        int x, y;
        bool marked;
    } cases[] = {{1, 2, true}, {0, 0, false}, {-1, 0, false}, {4, 0, false}, {0, 3, false}, {3, 2, false}};
    for (const auto& c : cases) EXPECT_EQ(sprite->getMarkPixel(c.x, c.y), c.marked) << c.x << "," << c.y;

    // A frame of another size loaded later does not stretch the mask.
    sprite->unload();
    std::string zeros;
    // The first value has no comma before it, which gives a valid JSON list of 40 * 30 = 1200
    // zeros.
    for (int i = 0; i < 40 * 30; ++i) zeros += i ? ",0" : "0";
    write(path("big.sprite"),
          R"({"frames":[{"interval":0.5,"tag":"","data":{"width":40,"height":30,"depth":4,"data":[)" + zeros + "]}}]}");
    sprite->open(path("big.sprite").c_str());
    sprite->load();
    ASSERT_EQ(sprite->getWidth(), 40);
    // The pixel is inside the loaded frame but outside the mask. Checking against the frame's size
    // would read byte 39 + 29 * 4 = 155 of a 12-byte mask.
    EXPECT_FALSE(sprite->getMarkPixel(39, 29));
    EXPECT_EQ(sprite->markWidth(), 4);
    sprite->endEditing();
    EXPECT_EQ(sprite->getMark(), nullptr);
    EXPECT_FALSE(sprite->editing());
    // A second end finds no mask and must do nothing.
    sprite->endEditing();
}

TEST_F(AssetModel, DirtyTellsTheDisplaySurfacesToFollow) {
    DriverPalette colours{nullptr, driver_palette_create(16)};
    AssetHandle<AssetTiles> tiles(AssetTiles::create());
    tiles->load();
    bool rebuilt = false;
    DriverSurface* surface = tiles->validateIfPossible(&colours, &rebuilt);
    EXPECT_TRUE(rebuilt) << "a new tile set is drawn once";
    EXPECT_EQ(tiles->validateIfPossible(&colours, &rebuilt), surface);
    EXPECT_FALSE(rebuilt);
    // For a tile set, dirty only requests a recolouring. The next validation keeps the same
    // surface, clears the request and accepts null for the rebuilt flag.
    tiles->dirty(true);
    EXPECT_TRUE(tiles->recoloring());
    EXPECT_EQ(tiles->validateIfPossible(&colours, nullptr), surface);
    EXPECT_FALSE(tiles->recoloring());

    AssetHandle<AssetSprite> sprite(AssetSprite::create(2, 2));
    for (int i = 0; i < 2; ++i) sprite->addFrame(2, 2, 0.5f);
    sprite->validateIfPossible(&colours);
    SpriteFrame* first = nullptr;
    SpriteFrame* second = nullptr;
    sprite->getFrame(0, &first);
    sprite->getFrame(1, &second);
    ASSERT_NE(first->lazySurface(), nullptr);
    ASSERT_NE(second->lazySurface(), nullptr);
    // The selection decides which surface dirty(true) drops: only frame 1 loses its own, and frame
    // 0 keeps its surface until it is invalidated by index.
    sprite->setSelectedFrameIndex(1);
    sprite->dirty(true);
    EXPECT_NE(first->lazySurface(), nullptr);
    EXPECT_EQ(second->lazySurface(), nullptr);
    sprite->invalidate(0);
    EXPECT_EQ(first->lazySurface(), nullptr);
    driver_palette_destroy(colours.colors);
}

TEST_F(AssetModel, SpriteFramesStopAt512) {
    AssetHandle<AssetSprite> sprite(AssetSprite::create(1, 1));
    // With an index the call inserts, and the index must be below the current count. So 0 is
    // refused on an empty sprite and 1 on a sprite with one frame; adding at the end takes the
    // form without an index.
    EXPECT_EQ(sprite->addFrame(1, 1, 0, 0.5f), nullptr) << "inserting at the count";
    ASSERT_NE(sprite->addFrame(1, 1, 0.5f), nullptr);
    ASSERT_EQ(sprite->getFrameCount(), 1);
    EXPECT_EQ(sprite->addFrame(1, 1, 1, 0.5f), nullptr);
    EXPECT_NE(sprite->addFrame(1, 1, 0, 0.25f), nullptr);
    EXPECT_EQ(*sprite->getFrameInterval(0), 0.25f);
    while (sprite->getFrameCount() < 512) ASSERT_NE(sprite->addFrame(1, 1, 0.5f), nullptr);
    // A refused picture still belongs to the caller. That is why one image can be offered to both
    // picture overloads and is then destroyed once here.
    Image* spare = image_create();
    spare->loadBlank(1, 1, 4);
    EXPECT_EQ(sprite->addFrame(1, 1, 0.5f), nullptr);
    EXPECT_EQ(sprite->addFrame(spare, 0.5f), nullptr);
    EXPECT_EQ(sprite->addFrame(1, 1, 3, 0.5f), nullptr);
    EXPECT_EQ(sprite->addFrame(spare, 3, 0.5f), nullptr);
    EXPECT_EQ(sprite->getFrameCount(), 512);
    image_destroy(spare);

    SpriteFrame out;
    ASSERT_TRUE(sprite->removeFrameAt(0, out));
    EXPECT_EQ(out.interval(), 0.25f);
    // removeFrameAt hands the picture over through out, so the caller has to destroy it.
    image_destroy(out.image());
    // After the removal 511 frames are left, so the last valid index is 510.
    EXPECT_FALSE(sprite->removeFrameAt(511, out));
    EXPECT_EQ(sprite->getFrameTag(511), nullptr);
}

TEST_F(AssetModel, FrameTagsHoldTenBytes) {
    SpriteFrame frame;
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {{"walk", "walk"}, {"0123456789abc", "0123456789"}, {"", ""}, {nullptr, ""}};
    for (const auto& c : cases) {
        // Filling all ten bytes first exposes leftovers: a shorter tag that did not clear the rest
        // would read back as "walkxxxxxx".
        frame.tag("xxxxxxxxxx");
        frame.tag(c.text);
        EXPECT_STREQ(frame.tag(), c.kept);
    }
    // The buffer is shorter than a tag, so the copy has to stop at the terminator instead of
    // reading ten bytes.
    char shortBuffer[3] = {'a', 'b', '\0'};
    frame.tag(shortBuffer);
    EXPECT_STREQ(frame.tag(), "ab");
}

TEST_F(AssetModel, MapLayersIndexedFirstThenEightBits) {
    AssetHandle<AssetMap> map(AssetMap::create());
    // A layer index may be at most the current count, so an empty map accepts only 0. Each
    // successful add also selects the new layer.
    EXPECT_EQ(map->addFrame(1, 20, 16), nullptr);
    Image* base = map->addFrame(0, 20, 16);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->bits(), 4);
    EXPECT_EQ(map->getSelectedFrameIndex(), 0);
    EXPECT_EQ(map->addFrame(1, 20, 16)->bits(), 8);
    EXPECT_EQ(map->getSelectedFrameIndex(), 1);
    map->addFrame(2, 20, 16);

    DriverTiles tiles{8, 30, {}};
    map->validate(&tiles, 0);
    MapLayer* layer0 = nullptr;
    map->getFrame(0, &layer0);
    ASSERT_NE(layer0->lazySurface(), nullptr);
    // This differs from sprites, where invalidate(0) drops the surface of frame 0.
    map->invalidate(0);
    map->invalidate(-1);
    EXPECT_NE(layer0->lazySurface(), nullptr) << "layer 0 keeps its surface";

    // Null is accepted when the caller does not want the picture. The selection stays at 2
    // although only layers 0 and 1 remain, so the index can equal the count.
    ASSERT_TRUE(map->removeFrameAt(0, nullptr));
    EXPECT_EQ(map->getSelectedFrameIndex(), 2) << "removing the first keeps the selection";
    map->addFrame(0, 20, 16);
    map->setSelectedFrameIndex(0);
    Image* taken = nullptr;
    // Layer 0 is selected at this point, yet removing the last of three layers moves the selection
    // to 1.
    ASSERT_TRUE(map->removeFrameAt(2, &taken));
    EXPECT_EQ(map->getSelectedFrameIndex(), 1) << "removing the last selects the new last";
    ASSERT_NE(taken, nullptr);
    image_destroy(taken);
    // taken still points to the destroyed image, so the null check shows that a refused removal
    // overwrites the output too.
    EXPECT_FALSE(map->removeFrameAt(2, &taken));
    EXPECT_EQ(taken, nullptr);
}

TEST_F(AssetModel, TransparentIndexOfAPalette) {
    // The lowest alpha wins, and the first entry wins a tie: {255, 64, 64} gives 1, and a fully
    // opaque palette gives 0.
    const struct {
        std::vector<int> alphas;
        int index;
    } cases[] = {{{0, 255, 0}, 0}, {{255, 128, 0}, 2}, {{255, 128, 64}, 2}, {{255, 255, 255}, 0},
                 {{255, 64, 64}, 1}};
    for (const auto& c : cases) {
        AssetHandle<AssetPalette> palette(AssetPalette::create(c.alphas.size()));
        palette->load();
        for (size_t i = 0; i < c.alphas.size(); ++i) palette->palette()[i].a = (std::uint8_t)c.alphas[i];
        EXPECT_EQ(palette->indexOfTransparent(), c.index) << c.alphas[0] << "," << c.alphas[1] << "," << c.alphas[2];
    }
    AssetHandle<AssetPalette> unloaded(AssetPalette::create(4));
    // An unloaded palette reports -1, which keeps it apart from the valid index 0.
    EXPECT_EQ(unloaded->indexOfTransparent(), -1);
}

TEST_F(AssetModel, TransferMarksTheTextCopyUntilTheNextChange) {
    AssetHandle<AssetCode> code(AssetCode::create());
    EXPECT_EQ(code->size(), 1048576);
    EXPECT_FALSE(code->transferred());
    code->transfer();
    EXPECT_TRUE(code->transferred());
    code->dirty(true);
    EXPECT_FALSE(code->transferred());
}

TEST_F(AssetModel, DestroyReleasesWhatTheAssetHolds) {
    // The sanitizer's leak check sees anything left behind.
    DriverPalette colours{nullptr, driver_palette_create(16)};
    // Raw pointers are used here so that Asset::destroy is called directly, on assets that may
    // still hold pictures and surfaces.
    AssetSprite* sprite = AssetSprite::create(2, 2);
    sprite->addFrame(2, 2, 0.5f);
    sprite->validate(&colours, 0);
    Asset::destroy(*sprite);
    AssetQuantized* picture = AssetQuantized::create(2, 2);
    picture->validateIfPossible(&colours);
    Asset::destroy(*picture);
    AssetTiles* tiles = AssetTiles::create();
    tiles->load();
    Asset::destroy(*tiles);
    // The palette goes last, after the assets that were validated with it.
    driver_palette_destroy(colours.colors);
}

}  // namespace
