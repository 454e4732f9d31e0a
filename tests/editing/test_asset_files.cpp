// The asset files as the editing side writes and reads them: the exact
// bytes of each kind, read back by the player's own readers; the load rules
// (what a file gives, whether the asset is dirty, whether a save may write
// over the file); and saving, which replaces a file whole or leaves it as it
// was.
#include <cmath>
#include <cstring>
#include <limits>

#include "asset_fixture.h"
#include "driver_records.h"
#include "driver_sdl_assets.h"
#include "driver_sdl_renderables.h"
#include "image.h"
#include "imgui_code_edit.h"
#include "test_imgui_context.h"

namespace {

// Pixels of a picture row by row.
std::vector<int> pixels(const IFrame* image) {
    std::vector<int> out;
    // A null image gives an empty list, so a missing frame fails a comparison instead of crashing.
    for (int y = 0; image && y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            // Stays -1 if get writes nothing, a value no expected list holds.
            int value = -1;
            image->get(x, y, value);
            out.push_back(value);
        }
    return out;
}

void paint(IFrame* image, const std::vector<int>& values) {
    // Values go in row by row: in a picture 3 wide, value 4 lands on (1, 1). The list must not
    // hold more values than the picture has pixels.
    for (int k = 0; k < (int)values.size(); ++k) image->set(k % image->width(), k / image->width(), values[k]);
}

std::string repeat(const std::string& text, int times, const char* separator) {
    std::string out;
    // The separator goes before each copy but the first, so the result can stand inside a JSON
    // list without a trailing comma.
    for (int i = 0; i < times; ++i) out += (i ? separator : "") + text;
    return out;
}

const char* const FRAME_2X1 = R"({"width":2,"height":1,"depth":4,"data":[1,2]})";

// The interval is put in as raw text, so a case can tell "1" from "1.0", which the sprite reader
// treats differently.
std::string sprite_entry(const char* interval) {
    return std::string(R"({"interval":)") + interval + R"(,"tag":"t","data":)" + FRAME_2X1 + "}";
}

class AssetFiles : public AssetTest {};

TEST_F(AssetFiles, PaletteMadeAtItsPathWritesTheDefaultsAndClearEntries) {
    AssetHandle<AssetPalette> palette(AssetPalette::create(32, path("main.palette").c_str()));
    ASSERT_NE(palette.get(), nullptr);
    // Being created at a path is enough to make the asset dirty, so the save below writes without
    // any change having been made.
    EXPECT_TRUE(palette->dirty());
    ASSERT_TRUE(palette->save(nullptr, false));
    // Sixteen default colours come first, then sixteen clear entries fill the palette up to its
    // 32.
    EXPECT_EQ(read(path("main.palette")),
              "{\"colors\":[[0,0,0,0],[29,43,83,255],[126,37,83,255],[0,135,81,255],[171,82,54,255],"
              "[95,87,79,255],[194,195,199,255],[255,241,232,255],[255,0,77,255],[255,163,0,255],"
              "[255,236,39,255],[0,228,54,255],[41,173,255,255],[131,118,156,255],[255,119,168,255],"
              "[255,204,170,255]," +
                  repeat("[0,0,0,0]", 16, ",") + "]}");
    EXPECT_FALSE(palette->dirty());

    int count = 0;
    // From here on read names the loaded colours and hides the fixture's read().
    Color4B* read = driver_sdl_palette_load(driver, path("main.palette").c_str(), &count, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(count, 32);
    // Compares the raw bytes of all 32 entries, so alpha counts too.
    EXPECT_EQ(std::memcmp(read, palette->palette(), 32 * sizeof(Color4B)), 0);
    driver_palette_destroy(read);
}

TEST_F(AssetFiles, SpriteIntervalsAreWrittenAsTheDoubleOfTheirFloat) {
    // A float is widened to a double and written with the digits that double needs, so 0.1f does
    // not come out as 0.1. Whole numbers keep their ".0", which matters because an interval
    // written as an integer is not accepted on loading.
    const std::pair<float, const char*> cases[] = {
        {0.333f, "0.3330000042915344"}, {1.0f, "1.0"}, {0.1f, "0.10000000149011612"}};
    for (const auto& [interval, text] : cases) {
        AssetHandle<AssetSprite> sprite(AssetSprite::create(2, 1));
        sprite->open(path("walk.sprite").c_str());
        SpriteFrame* frame = sprite->addFrame(2, 1, interval);
        ASSERT_NE(frame, nullptr);
        paint(frame->image(), {1, 2});
        frame->tag("walk");
        // The frame was changed through its own pointers, so the asset is marked by hand before
        // the save.
        sprite->dirty(true);
        ASSERT_TRUE(sprite->save(nullptr, false));
        EXPECT_EQ(read(path("walk.sprite")),
                  std::string(R"({"frames":[{"interval":)") + text +
                      R"(,"tag":"walk","data":{"width":2,"height":1,"depth":4,"data":[1,2]}}]})");

        DriverSprite* heard = driver_sprite_create();
        ASSERT_TRUE(driver_sdl_sprite_append(driver, heard, path("walk.sprite").c_str(), 0, false));
        ASSERT_EQ(heard->frameCount(), 1);
        // Exact equality is right here: the double in the file came from this float and turns back
        // into it without loss.
        EXPECT_EQ(heard->frame(0)->interval(), interval);
        EXPECT_EQ(heard->getFrameIndex("walk"), 0);
        EXPECT_EQ(pixels(heard->frame(0)->image()), (std::vector<int>{1, 2}));
        // The sprite was made by the test and not by the driver, so the test destroys it, with the
        // driver's own destructor for what it attached.
        driver_sprite_destroy(driver, heard, driver_sdl_sprite_dtor);
    }
    driver->clearRenderables();
}

TEST_F(AssetFiles, MapLayersAreWrittenIndexedThenRenderAndReadBackSo) {
    {
        // The inner scope unloads and destroys this asset before the file is read again, so
        // nothing below can come from its memory.
        AssetHandle<AssetMap> map(AssetMap::create());
        map->open(path("level.map").c_str());
        // Layer i holds i, i + 1, i + 2 and 9, so the layers differ and their order can be
        // checked: the last is 2, 3, 4, 9.
        for (int i = 0; i < 3; ++i) paint(map->addFrame(i, 2, 2), {i, i + 1, i + 2, 9});
        MapLayer* layer = nullptr;
        map->getFrame(2, &layer);
        layer->overlap(Vec2I{3, -4});
        map->dirty(true);
        ASSERT_TRUE(map->save(nullptr, false));
    }
    std::string text = read(path("level.map"));
    // Found at 0 means the file starts with this text.
    EXPECT_EQ(text.find(R"({"layers":[{"type":"indexed","overlap_x":0,"overlap_y":0,"data":{"width":2,)"), 0u);
    EXPECT_NE(text.find(R"({"type":"render","overlap_x":3,"overlap_y":-4,"data":{"width":2,"height":2,"depth":8,)"
                        R"("data":[2,3,4,9]}}]})"),
              std::string::npos);

    // Null text leaves the file just saved in place and loads that.
    AssetHandle<AssetMap> again(opened(AssetMap::create(), "level.map", nullptr));
    ASSERT_EQ(again->getFrameCount(), 3);
    EXPECT_FALSE(again->dirty());
    // Loading selects the last layer.
    EXPECT_EQ(again->getSelectedFrameIndex(), 2);
    std::vector<DriverLayer*> heard = driver_sdl_map_load(driver, path("level.map").c_str(), 0, false);
    ASSERT_EQ(heard.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        MapLayer* layer = nullptr;
        again->getFrame(i, &layer);
        // The type follows the position: layer 0 is the indexed one and the later ones are for
        // rendering.
        EXPECT_EQ(layer->renderable(), i != 0) << i;
        EXPECT_EQ(heard[i]->renderable(), i != 0) << i;
        EXPECT_EQ(pixels(heard[i]->image()), pixels(layer->image())) << i;
        driver_layer_destroy(driver, heard[i], driver_sdl_layer_dtor);
    }
    driver->clearRenderables();
}

TEST_F(AssetFiles, TileSetAndQuantizedPictureAreWrittenAsTheirFrames) {
    AssetHandle<AssetTiles> tiles(AssetTiles::create(64, 240, path("main.tiles").c_str()));
    ASSERT_NE(tiles.get(), nullptr);
    // The last pixel of the last row, so its 15 must be the last value in the file.
    tiles->getFrame(0)->set(63, 239, 15);
    ASSERT_TRUE(tiles->save(nullptr, false));
    std::string text = read(path("main.tiles"));
    EXPECT_EQ(text.find(R"({"width":64,"height":240,"data":{"width":64,"height":240,"depth":4,"data":[0,0,)"), 0u);
    // The last eight characters show the end of the data and both closing braces without comparing
    // all 15,360 values.
    EXPECT_EQ(text.substr(text.size() - 8), ",0,15]}}");
    DriverTiles* heardTiles = driver_sdl_tiles_load(driver, nullptr, path("main.tiles").c_str(), false);
    ASSERT_NE(heardTiles, nullptr);
    // The player counts cells as columns times rows; the product must agree with the size the
    // editing side reports.
    EXPECT_EQ(heardTiles->columns * heardTiles->rows, tiles->size());
    driver_tiles_destroy(driver, heardTiles);

    AssetHandle<AssetQuantized> picture(AssetQuantized::create(3, 2));
    picture->open(path("pic.quantized").c_str());
    paint(picture->getFrame(0), {1, 2, 3, 4, 5, 15});
    // Unlike the tile set above, this picture was not created at a path, so it is marked dirty by
    // hand.
    picture->dirty(true);
    ASSERT_TRUE(picture->save(nullptr, false));
    EXPECT_EQ(read(path("pic.quantized")),
              R"({"quantized":{"width":3,"height":2,"depth":4,"data":[1,2,3,4,5,15]}})");
    DriverQuantized* heard = driver_quantized_create();
    ASSERT_TRUE(driver_sdl_quantized_load(driver, heard, path("pic.quantized").c_str(), 0, false));
    EXPECT_EQ(pixels(heard->image()), pixels(picture->getFrame(0)));
    driver_quantized_destroy(driver, heard, driver_sdl_quantized_dtor);
    driver->clearRenderables();
}

TEST_F(AssetFiles, SourceBytesComeBackUnchanged) {
    // Bytes that a text conversion would alter: a valid two-byte character, a lone FF, a C3 with
    // no byte to follow it, CRLF next to plain LF, a tab, and no line end at the close.
    const std::string bytes = "print \"\xC3\xA9\xFF\xC3\"\r\n\r\nx = 1\n\tlast line";
    AssetHandle<AssetCode> code(opened(AssetCode::create(), "main.bas", bytes.c_str()));
    EXPECT_FALSE(code->dirty());
    EXPECT_TRUE(code->loadedWhole());
    EXPECT_EQ(code->text(), bytes);
    // The file is overwritten behind the asset's back, so finding the old bytes after the save
    // proves that they came from memory.
    write(path("main.bas"), "something else");
    code->dirty(true);
    ASSERT_TRUE(code->save(nullptr, true));
    EXPECT_EQ(read(path("main.bas")), bytes);
    // Passing true as the second argument of save releases the content once it is written.
    EXPECT_EQ(code->text(), nullptr);
}

TEST_F(AssetFiles, SourceEditedInTheCodeEditorIsSavedAsItsText) {
    open_test_imgui(640, 480);
    const std::string bytes = "PRINT \"\xC3\xA9\xFF\xC3\"\r\n\r\nX = 1\n\tlast line";
    AssetHandle<AssetCode> code(opened(AssetCode::create(), "main.bas", bytes.c_str()));
    // The asset takes the editor over: it is gone after the releasing save at the end of this
    // test.
    code->widget(lmp_new<ImGui::ImCodeEdit>());
    ASSERT_NE(code->widget(), nullptr);
    code->widget()->SetText(code->text());
    write(path("main.bas"), "something else");
    code->dirty(true);
    ASSERT_TRUE(code->save(nullptr, false));
    // The capitals survive although the buffer now holds "print ", so the file is written from the
    // editor's text and not from the buffer.
    EXPECT_EQ(read(path("main.bas")), bytes);
    EXPECT_TRUE(code->transferred());
    EXPECT_EQ(std::string(code->text(), 6), "print ") << "the buffer holds the lower-cased copy";

    code->widget()->SetText("Changed");
    // Marking the asset dirty also clears transferred, so the next save takes the text from the
    // editor again.
    code->dirty(true);
    EXPECT_FALSE(code->transferred());
    EXPECT_TRUE(code->save(nullptr, true));
    EXPECT_EQ(read(path("main.bas")), "Changed");
    // A releasing save drops the editor as well as the buffer. That must happen before the ImGui
    // context is destroyed.
    EXPECT_EQ(code->widget(), nullptr);
    EXPECT_EQ(code->text(), nullptr);
    ImGui::DestroyContext();
}

// The load rules: what a file gives, the dirty flag after loading, and
// whether a later save may replace the file. A file that holds more than
// was read keeps its bytes whatever the asset does.
struct LoadCase {
    const char* what;
    std::function<Asset*()> make;
    const char* name;
    std::string text;  // "<none>": no file at all
    // What dirty() gives right after loading. It is independent of saveWrites: a missing palette
    // is dirty and may be saved, while 600 frames load clean and may not.
    bool dirty;
    // Checks the loaded content, before the asset is marked dirty and saved.
    std::function<void(Asset*)> content;
    bool saveWrites;
};

template <typename Kind>
Kind& as(Asset* asset) {
    // Kind must be the kind the case's make creates; otherwise the cast gives null and there is
    // nothing to refer to.
    return *dynamic_cast<Kind*>(asset);
}

std::vector<LoadCase> load_cases() {
    auto palette = [] { return AssetPalette::create(4); };
    auto sprite = [] { return AssetSprite::create(); };
    auto tiles = [] { return AssetTiles::create(); };
    auto map = [] { return AssetMap::create(); };
    auto quantized = [] { return AssetQuantized::create(); };
    auto code = [] { return AssetCode::create(); };
    auto colour = [](int index, Color4B want) {
        // Captures by value, here and in the helpers below, because the checks run after
        // load_cases has returned and its locals are gone.
        return [=](Asset* asset) {
            Color4B got = as<AssetPalette>(asset).palette()[index];
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << index << ": " << (int)got.r << "," << (int)got.g << "," << (int)got.b << "," << (int)got.a;
        };
    };
    auto frames = [](int count, float first) {
        return [=](Asset* asset) {
            AssetSprite& s = as<AssetSprite>(asset);
            ASSERT_EQ(s.getFrameCount(), count);
            // Without frames there is no interval to look at, so first is ignored when count is 0.
            if (count) {
                EXPECT_EQ(*s.getFrameInterval(0), first);
            }
        };
    };
    auto tile_size = [](int width, int height) {
        return [=](Asset* asset) {
            AssetTiles& t = as<AssetTiles>(asset);
            EXPECT_EQ(t.getWidth(), width);
            EXPECT_EQ(t.getHeight(), height);
            ASSERT_NE(t.getFrame(0), nullptr);
            EXPECT_EQ(t.getFrame(0)->width(), width);
            // The pixels must all be 0 even for the frame that is too short: its single 1 may not
            // leak into the picture. The cast makes the product a size_t from the start.
            EXPECT_EQ(pixels(t.getFrame(0)), std::vector<int>((size_t)width * height, 0));
        };
    };
    auto text_length = [](size_t length) {
        // Counts up to the first NUL, so the source "ab", NUL, "cd" measures 2 although its file
        // has five bytes.
        return [=](Asset* asset) { EXPECT_EQ(std::strlen(as<AssetCode>(asset).text()), length); };
    };
    // More frames than the sprite takes: 512 are kept, and the file may then not be written over,
    // since the other 88 would be lost.
    std::string six_hundred = R"({"frames":[)" + repeat(sprite_entry("0.5"), 600, ",") + "]}";
    std::string frame = R"({"width":1,"height":1,"depth":4,"data":[1]})";
    // Saving is allowed when the file is missing, is empty or was read in full, and refused when
    // part of it was dropped. An integer interval ends the sprite after the frame before it, while
    // a negative one is only raised to 0. A palette channel of 300 keeps 300 - 256 = 44.
    return {
        {"palette entry of three values", palette, "a.palette", R"({"colors":[[9,9,9,9],[1,2,3,4],[1,2,3]]})", false,
         [=](Asset* a) {
             colour(1, {1, 2, 3, 4})(a);
             // The entry of three values is passed over, so this one keeps its default colour.
             colour(2, {126, 37, 83, 255})(a);
             // The file has no fourth entry, so the default stays here too.
             colour(3, {0, 135, 81, 255})(a);
         },
         true},
        {"palette channels keep their low byte", palette, "a.palette", R"({"colors":[[300,0,0,255]]})", false,
         colour(0, {44, 0, 0, 255}), true},
        {"empty palette file", palette, "a.palette", "", true, colour(1, {29, 43, 83, 255}), true},
        {"missing palette file", palette, "a.palette", "<none>", true, colour(0, {0, 0, 0, 0}), true},
        {"palette without colors", palette, "a.palette", R"({"colours":[]})", true, colour(2, {126, 37, 83, 255}),
         false},
        {"palette that does not parse", palette, "a.palette", R"({"colors":[)", true, colour(0, {0, 0, 0, 0}), false},
        {"integer interval", sprite, "a.sprite", R"({"frames":[)" + sprite_entry("0.5") + "," + sprite_entry("1") + "]}",
         true, frames(1, 0.5f), false},
        {"negative interval", sprite, "a.sprite", R"({"frames":[)" + sprite_entry("-0.5") + "]}", false,
         frames(1, 0.0f), true},
        {"600 frames", sprite, "a.sprite", six_hundred, false, frames(512, 0.5f), false},
        {"empty sprite file", sprite, "a.sprite", "", false, frames(0, 0), true},
        {"sprite frame without data", sprite, "a.sprite", R"({"frames":[{"interval":0.5,"tag":""}]})", true,
         frames(0, 0), false},
        {"tiles without data", tiles, "a.tiles", R"({"width":16,"height":8})", true, tile_size(64, 240), false},
        {"tiles of no members", tiles, "a.tiles", "{}", false, tile_size(64, 240), true},
        {"empty tiles file", tiles, "a.tiles", "", true, tile_size(64, 240), true},
        {"tiles too large", tiles, "a.tiles", R"({"width":100000,"height":100000,"data":{}})", true,
         tile_size(64, 240), false},
        {"tiles of a frame too short", tiles, "a.tiles",
         R"({"width":2,"height":2,"data":{"width":2,"height":2,"depth":4,"data":[1]}})", true, tile_size(2, 2),
         false},
        {"map layer", map, "a.map",
         R"({"layers":[{"type":"render","overlap_x":1,"overlap_y":2,"data":)" + frame + "}]}", false,
         [](Asset* a) {
             MapLayer* layer = nullptr;
             ASSERT_TRUE(as<AssetMap>(a).getFrame(0, &layer));
             EXPECT_TRUE(layer->renderable());
             EXPECT_EQ(layer->overlap().y, 2);
             // One layer, so the last and selected index is 0; a map that loads no layer gives -1.
             EXPECT_EQ(as<AssetMap>(a).getSelectedFrameIndex(), 0);
         },
         true},
        {"map layer without overlap", map, "a.map", R"({"layers":[{"type":"render","data":)" + frame + "}]}", true,
         [](Asset* a) { EXPECT_EQ(as<AssetMap>(a).getSelectedFrameIndex(), -1); }, false},
        {"quantized frame too short", quantized, "a.quantized",
         R"({"quantized":{"width":2,"height":2,"depth":4,"data":[1,2,3]}})", true,
         [](Asset* a) { EXPECT_EQ(as<AssetQuantized>(a).getFrame(0), nullptr); }, false},
        {"quantized picture", quantized, "a.quantized", R"({"quantized":)" + frame + "}", false,
         [](Asset* a) { EXPECT_EQ(pixels(as<AssetQuantized>(a).getFrame(0)), std::vector<int>{1}); }, true},
        {"source of 2,000,000 bytes", code, "a.bas", std::string(2000000, 'x'), false, text_length(1048575), false},
        {"source holding a NUL", code, "a.bas", std::string("ab\0cd", 5), false, text_length(2), false},
        {"missing source", code, "a.bas", "<none>", false, text_length(0), true},
    };
}

TEST_F(AssetFiles, LoadRules) {
    for (const LoadCase& c : load_cases()) {
        SCOPED_TRACE(c.what);
        // Cases share file names, so a file left by the case before would spoil a case that needs
        // none.
        std::filesystem::remove(path(c.name));
        bool none = c.text == "<none>";
        if (!none) write(path(c.name), c.text);
        Asset* asset = c.make();
        asset->open(path(c.name).c_str());
        asset->load();
        EXPECT_EQ(asset->dirty(), c.dirty);
        c.content(asset);
        // Without this a clean asset would report success with nothing written, and the refusal
        // would not show.
        asset->dirty(true);
        EXPECT_EQ(asset->save(nullptr, false), c.saveWrites);
        if (c.saveWrites) {
            // What was written is whole: it loads clean.
            asset->unload();
            // Unloaded first, so that this load reads the new file and not content still held.
            asset->load();
            EXPECT_FALSE(asset->dirty());
            EXPECT_TRUE(asset->loadedWhole());
        } else {
            // A refused save must not clear the flag, or the change would look as if it were
            // stored.
            EXPECT_TRUE(asset->dirty());
            EXPECT_EQ(none ? std::string("<none>") : read(path(c.name)), c.text);
        }
        asset->unload();
        Asset::destroy(*asset);
    }
}

// Each kind from a valid file, changed and saved, then read again.
struct KindCase {
    const char* name;
    std::function<Asset*()> make;
    // Must be exactly what a save writes, since one test compares the file with it byte by byte:
    // same member order, no spaces, and an interval such as 0.25 that a float holds exactly.
    std::string text;
};

std::vector<KindCase> kind_cases() {
    std::string frame = R"({"width":2,"height":1,"depth":4,"data":[3,4]})";
    // The palette size matches its two colours, because missing entries would be added on saving,
    // and the map's single layer is indexed because layer 0 is written so.
    return {
        {"a.palette", [] { return AssetPalette::create(2); }, R"({"colors":[[1,2,3,4],[5,6,7,8]]})"},
        {"a.sprite", [] { return AssetSprite::create(); }, R"({"frames":[)" + sprite_entry("0.25") + "]}"},
        {"a.tiles", [] { return AssetTiles::create(); }, R"({"width":2,"height":1,"data":)" + frame + "}"},
        {"a.map", [] { return AssetMap::create(); },
         R"({"layers":[{"type":"indexed","overlap_x":0,"overlap_y":0,"data":)" + frame + "}]}"},
        {"a.quantized", [] { return AssetQuantized::create(); }, R"({"quantized":)" + frame + "}"},
        {"a.bas", [] { return AssetCode::create(); }, "print 1\n"},
    };
}

TEST_F(AssetFiles, SavingReplacesTheFileByRenameAndOnlyWhenDirty) {
    for (const KindCase& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        write(path(c.name), c.text);
        Asset* asset = c.make();
        asset->open(path(c.name).c_str());
        asset->load();
        // The inode tells a replaced file from one written in place, even when the bytes are the
        // same.
        ino_t before = inode(path(c.name));
        // Saving a clean asset counts as success although nothing is written.
        ASSERT_TRUE(asset->save(nullptr, false));
        EXPECT_EQ(inode(path(c.name)), before) << "a clean asset wrote its file";

        asset->dirty(true);
        ASSERT_TRUE(asset->save(nullptr, false));
        EXPECT_FALSE(asset->dirty());
        // A new inode means that a fresh file took the name, so a reader sees either the old file
        // or the new one whole.
        EXPECT_NE(inode(path(c.name)), before);
        // Just the one name: the temporary file is gone after the rename.
        EXPECT_EQ(listing(), std::string(c.name) + ";");
        EXPECT_EQ(read(path(c.name)), c.text) << "the file did not come back as it was read";
        asset->unload();
        Asset::destroy(*asset);
        // The next kind expects to find only its own file in the listing.
        std::filesystem::remove(path(c.name));
    }
}

TEST_F(AssetFiles, SaveThatCannotWriteKeepsTheFileTheContentAndTheDirtyFlag) {
    for (const KindCase& c : kind_cases()) {
        SCOPED_TRACE(c.name);
        write(path(c.name), c.text);
        Asset* asset = c.make();
        asset->open(path(c.name).c_str());
        asset->load();
        asset->dirty(true);
        // The check runs in a child process, so what save does to the asset there does not reach
        // this one, and a failure can only come back as the answer. A gtest expectation inside it
        // would be lost.
        EXPECT_TRUE(inReadOnlyContent([asset] {
            // Release is asked for, yet a failed save must keep both the content and the dirty
            // flag.
            if (asset->save(nullptr, true) || !asset->dirty()) return false;
            // The content stayed: a second save still has something to write.
            return !asset->save(nullptr, true);
        }));
        // The file itself is on the shared disk, so the parent can see whether the child's
        // attempts changed it.
        EXPECT_EQ(read(path(c.name)), c.text);
        EXPECT_EQ(listing(), std::string(c.name) + ";");
        asset->unload();
        Asset::destroy(*asset);
        std::filesystem::remove(path(c.name));
    }
}

TEST_F(AssetFiles, IntervalWithoutJsonFormIsNotSaved) {
    // A valid file comes first, so there is something that a bad save could damage.
    const std::string text = R"({"frames":[)" + sprite_entry("0.5") + "]}";
    AssetHandle<AssetSprite> sprite(opened(AssetSprite::create(), "a.sprite", text.c_str()));
    // JSON has no way to write either value, so the save must fail before the file is touched.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        *sprite->getFrameInterval(0) = bad;
        sprite->dirty(true);
        EXPECT_FALSE(sprite->save(nullptr, true));
        EXPECT_TRUE(sprite->dirty());
        // The frame is still there although release was asked for; the next round of the loop
        // needs it.
        EXPECT_EQ(sprite->getFrameCount(), 1);
        // The old file stays whole, with its interval of 0.5.
        EXPECT_EQ(read(path("a.sprite")), text);
    }
}

}  // namespace
