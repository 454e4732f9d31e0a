// The asset readers, the blanks and the clone hooks, over small files the
// tests write and an SDL driver that is never opened: the colours a
// palette file gives, which field types each kind of file accepts, what a
// reader keeps when a file fails part-way, and the renderables requested.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver_sdl.h"
#include "driver_sdl_assets.h"
#include "driver_sdl_renderables.h"
#include "image.h"
#include "lmp_interpreter.h"

namespace {

// Gives each test its own folder and driver, while lmp_init runs once for the whole suite.
class Assets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lmp_init(); }

    void SetUp() override {
        // The process id and the test's name keep apart the folders of test programs that run at
        // the same time.
        folder = std::filesystem::temp_directory_path() /
                 ("orvane-assets-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The driver is a member and outlives this call, so renderables, palettes and tiles a test
        // left in it are cleared while it still exists.
        driver.clearRenderables();
        driver.clearPalette();
        driver.clearTiles();
        std::filesystem::remove_all(folder);
    }

    // The path of a new file holding the text.
    std::string file(const std::string& text) {
        // The counter names files f0, f1 and so on, so several files in one test do not overwrite
        // each other. The unnamed stream below closes at the end of its statement, which puts the
        // text on disk before a reader gets the path.
        std::string path = (folder / ("f" + std::to_string(files++))).string();
        std::ofstream(path) << text;
        return path;
    }

    DriverSdl driver{false, nullptr, nullptr, nullptr};
    std::filesystem::path folder;
    int files = 0;
};

// A frame JSON object of w × h indices 0, 1, 2, ...
std::string frame(int w, int h, const char* width = nullptr) {
    // Indices wrap at 16 to fit the stated depth of 4 bits: a 16 x 60 picture runs 0 to 15 again
    // and again. The optional width replaces only the written number, so a case can say 2.0 while
    // the data still holds w * h entries.
    std::string data;
    for (int i = 0; i < w * h; ++i) data += (i ? "," : "") + std::to_string(i % 16);
    // The string made by std::to_string lives until the whole return expression is done, so the
    // pointer taken from it stays valid while it is appended.
    return std::string("{\"width\": ") + (width ? width : std::to_string(w).c_str()) +
           ", \"height\": " + std::to_string(h) + ", \"depth\": 4, \"data\": [" + data + "]}";
}

// A sprite frame whose interval and tag are pasted in as raw JSON, so a case can choose their type
// as well as their value. The default tag is a pair of quotes, an empty JSON string.
std::string sprite_frame(const char* interval, const char* tag = "\"\"", int w = 2, int h = 2) {
    return std::string("{\"interval\": ") + interval + ", \"tag\": " + tag + ", \"data\": " + frame(w, h) + "}";
}

void drop_sprite(DriverSprite* sprite) { driver_sprite_destroy(nullptr, sprite, driver_sdl_sprite_dtor); }

void drop_layers(const std::vector<DriverLayer*>& layers) {
    for (DriverLayer* layer : layers) driver_layer_destroy(nullptr, layer, driver_sdl_layer_dtor);
}

}  // namespace

TEST_F(Assets, PaletteEntriesTakeFourIntsAndTheirLowBytes) {
    // The reader is expected to overwrite this only on success, so -1 shows whether it did.
    int count = -1;
    Color4B* colors = driver_sdl_palette_load(
        &driver, file(R"({"colors": [[255, 0, 0, 255], [1, 2, 3], 7, [256, -1, 7, 128], [1, 2, 3, 4.0]]})").c_str(),
        &count, false);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(driver_palette_count(colors), 5);
    // Entries that are too short, not an array or hold a real number become all zeros but keep
    // their place, which is why the count is still 5. Out-of-range ints keep their low byte: 256
    // gives 0 and -1 gives 255.
    const Color4B expected[] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 255, 7, 128}, {0, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(colors[i].r, expected[i].r) << i;
        EXPECT_EQ(colors[i].g, expected[i].g) << i;
        EXPECT_EQ(colors[i].b, expected[i].b) << i;
        EXPECT_EQ(colors[i].a, expected[i].a) << i;
    }
    driver_palette_destroy(colors);

    count = -1;
    // In turn: a misspelt key, a value that is not an array, an array at the top, a missing key,
    // JSON cut short and an empty file.
    for (const char* text : {R"({"colours": []})", R"({"colors": 3})", "[]", "{}", "{\"colors\": [", ""})
        EXPECT_EQ(driver_sdl_palette_load(&driver, file(text).c_str(), &count, false), nullptr) << text;
    EXPECT_EQ(count, -1) << "a refused file leaves the count alone";
    EXPECT_EQ(driver_sdl_palette_load(&driver, (folder / "missing").c_str(), &count, false), nullptr);
}

// One file and whether its reader should take it; what names the case in a failure message.
struct TypingCase {
    const char* what;
    std::string text;
    bool accepted;
};

TEST_F(Assets, FieldsHaveFixedTypes) {
    // An interval must be written as a JSON real that fits a float: 1.0 and 1e0 pass, the int 1
    // and the string fail, and 1e39 is above the float limit of about 3.4e38. Widths and heights
    // must be ints. The huge picture claims 32768 * 2048 = 67108864 pixels but brings no data.
    const TypingCase sprites[] = {
        {"interval 1.0", "{\"frames\": [" + sprite_frame("1.0") + "]}", true},
        {"interval 1e0", "{\"frames\": [" + sprite_frame("1e0") + "]}", true},
        {"interval 1", "{\"frames\": [" + sprite_frame("1") + "]}", false},
        {"interval \"1.0\"", "{\"frames\": [" + sprite_frame("\"1.0\"") + "]}", false},
        {"interval beyond a float", "{\"frames\": [" + sprite_frame("1e39") + "]}", false},
        {"tag 3", "{\"frames\": [" + sprite_frame("0.5", "3") + "]}", false},
        {"frame width 2.0", "{\"frames\": [{\"interval\": 0.5, \"tag\": \"\", \"data\": " + frame(2, 2, "2.0") + "}]}",
         false},
        {"frame short of an index", R"({"frames": [{"interval": 0.5, "tag": "", "data": {"width": 2, "height": 2, "depth": 4, "data": [1, 2, 3]}}]})",
         false},
        {"frame claiming a huge picture", R"({"frames": [{"interval": 0.5, "tag": "", "data": {"width": 32768, "height": 2048, "depth": 8, "data": []}}]})",
         false},
        {"no frames array", R"({"frame": []})", false},
        {"empty frames", R"({"frames": []})", true},
    };
    // Each case gets a new sprite, because a failed append may leave frames behind; the sprite is
    // the test's to drop whether or not the file was accepted.
    for (const TypingCase& c : sprites) {
        DriverSprite* sprite = driver_sprite_create();
        EXPECT_EQ(driver_sdl_sprite_append(&driver, sprite, file(c.text).c_str(), 0, false), c.accepted) << c.what;
        drop_sprite(sprite);
    }
    const TypingCase quantized[] = {
        {"a frame", "{\"quantized\": " + frame(3, 2) + "}", true},
        {"width 3.0", "{\"quantized\": " + frame(3, 2, "3.0") + "}", false},
        {"no quantized", "{\"picture\": " + frame(3, 2) + "}", false},
    };
    for (const TypingCase& c : quantized) {
        DriverQuantized* record = driver_quantized_create();
        EXPECT_EQ(driver_sdl_quantized_load(&driver, record, file(c.text).c_str(), 0, false), c.accepted) << c.what;
        driver_quantized_destroy(nullptr, record, driver_sdl_quantized_dtor);
    }
    const TypingCase tiles[] = {
        {"ints", "{\"width\": 8, \"height\": 8, \"data\": " + frame(8, 8) + "}", true},
        {"width 8.0", "{\"width\": 8.0, \"height\": 8, \"data\": " + frame(8, 8) + "}", false},
        {"no height", "{\"width\": 8, \"data\": " + frame(8, 8) + "}", false},
    };
    for (const TypingCase& c : tiles) {
        DriverTiles* set = driver_sdl_tiles_load(&driver, nullptr, file(c.text).c_str(), false);
        // Here the reader makes the record itself, so a refusal shows as null instead of false.
        EXPECT_EQ(set != nullptr, c.accepted) << c.what;
        driver_tiles_destroy(&driver, set);
    }
}

TEST_F(Assets, ASpriteKeepsTheFramesReadBeforeAFailure) {
    // The third frame stops the reader: its interval is an int, and it also has the default 2 x 2
    // size where the first two are 3 x 2.
    std::string text = "{\"frames\": [" + sprite_frame("0.25", "\"walk\"", 3, 2) + ", " + sprite_frame("0.5", "\"\"", 3, 2) +
                       ", " + sprite_frame("1") + "]}";
    DriverSprite* sprite = driver_sprite_create();
    // The result is false for the file as a whole, yet the two frames appended before the stop
    // remain usable.
    EXPECT_FALSE(driver_sdl_sprite_append(&driver, sprite, file(text).c_str(), 2, false));
    ASSERT_EQ(sprite->frameCount(), 2);
    EXPECT_EQ(sprite->width(), 3);
    EXPECT_EQ(sprite->height(), 2);
    // 0.25 has an exact binary form, so comparing floats for equality holds here.
    EXPECT_EQ(sprite->frame(0)->interval(), 0.25f);
    EXPECT_EQ(sprite->getFrameIndex("walk"), 0);
    EXPECT_EQ(sprite->getFrameTag(1), nullptr) << "an empty tag names nothing";
    EXPECT_NE(sprite->frame(0)->id(), 0u);
    EXPECT_NE(sprite->frame(0)->id(), sprite->frame(1)->id());
    int index = -1;
    // On a picture 3 wide, pixel (2, 1) is entry 1 * 3 + 2 = 5, and frame() stores 5 there.
    EXPECT_TRUE(sprite->frame(1)->image()->get(2, 1, index));
    EXPECT_EQ(index, 5);
    drop_sprite(sprite);
}

TEST_F(Assets, AMapEndsAtItsFirstBadLayer) {
    // The second layer differs from a good one only in the capital of its type, and the third
    // lacks overlap_y. The good layer after it shows that reading stops at the bad one and does
    // not just skip it.
    std::string good = "{\"type\": \"render\", \"overlap_x\": 1, \"overlap_y\": -2, \"data\": " + frame(3, 2) + "}";
    std::string logic = "{\"type\": \"Render\", \"overlap_x\": 0, \"overlap_y\": 0, \"data\": " + frame(3, 2) + "}";
    std::string bad = "{\"type\": \"render\", \"overlap_x\": 0, \"data\": " + frame(3, 2) + "}";
    std::vector<DriverLayer*> layers =
        driver_sdl_map_load(&driver, file("{\"layers\": [" + good + ", " + logic + ", " + bad + ", " + good + "]}").c_str(),
                            0, false);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_TRUE(layers[0]->renderable());
    EXPECT_NE(layers[0]->id(), 0u);
    EXPECT_EQ(layers[0]->overlap().x, 1);
    EXPECT_EQ(layers[0]->overlap().y, -2);
    EXPECT_FALSE(layers[1]->renderable()) << "\"render\" is compared exactly";
    EXPECT_EQ(layers[1]->id(), 0u) << "a layer that only holds data has no renderable";
    EXPECT_EQ(layers[1]->image()->width(), 3);
    drop_layers(layers);
}

TEST_F(Assets, TilesAreCutFromTheirPictureWithThePalette) {
    std::string text = "{\"width\": 64, \"height\": 240, \"data\": " + frame(16, 60) + "}";
    // Sixteen colours cover the indices 0 to 15 that frame() writes. The palette must be added
    // before the load, which is passed the active one.
    driver.addPalette(driver_palette_create(16));
    DriverTiles* tiles = driver_sdl_tiles_load(&driver, driver.activePalette(), file(text).c_str(), false);
    ASSERT_NE(tiles, nullptr);
    // Columns and rows agree with the file's width and height at 8 pixels a tile: 64 / 8 = 8 and
    // 240 / 8 = 30.
    EXPECT_EQ(tiles->columns, 8);
    EXPECT_EQ(tiles->rows, 30);
    EXPECT_EQ(tiles->surface.width, 16) << "the picture's own size, whatever width and height say";
    EXPECT_NE(tiles->surface.pixels, nullptr);
    driver_tiles_destroy(&driver, tiles);
    tiles = driver_sdl_tiles_load(&driver, nullptr, file(text).c_str(), false);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->surface.pixels, nullptr) << "no palette, no surface";
    driver_tiles_destroy(&driver, tiles);
}

TEST_F(Assets, BlanksHaveTheirSizeAndTheirOwnRenderables) {
    DriverSprite* sprite = driver_sprite_create();
    // The first frame sets the size that later ones must match. Both refusals below leave the
    // sprite as it was, with one frame.
    EXPECT_TRUE(driver_sdl_sprite_append_blank(&driver, sprite, 4, 8, 8, 0));
    EXPECT_FALSE(driver_sdl_sprite_append_blank(&driver, sprite, 4, 16, 16, 0)) << "a frame of another size";
    EXPECT_FALSE(driver_sdl_sprite_append_blank(&driver, sprite, -1, 8, 8, 0)) << "bits the image refuses";
    ASSERT_EQ(sprite->frameCount(), 1);
    EXPECT_FLOAT_EQ(sprite->frame(0)->interval(), 0.333f);
    EXPECT_EQ(sprite->frame(0)->image()->bits(), 4);
    drop_sprite(sprite);

    // No layers asked for and, further down, a width of 0 both give an empty vector, so there is
    // nothing to drop.
    EXPECT_TRUE(driver_sdl_map_load_blank(&driver, 0, 8, 10, 10, 0, 0, 0).empty());
    std::vector<DriverLayer*> layers = driver_sdl_map_load_blank(&driver, 2, 8, 10, 10, 3, 4, 0);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_TRUE(layers[1]->renderable());
    EXPECT_EQ(layers[1]->overlap().y, 4);
    EXPECT_EQ(layers[1]->image()->width(), 10);
    EXPECT_NE(layers[0]->id(), layers[1]->id());
    EXPECT_TRUE(driver_sdl_map_load_blank(&driver, 2, 8, 0, 10, 0, 0, 0).empty());
    drop_layers(layers);
}

TEST_F(Assets, ClonesCopyThePictureUnderANewRenderable) {
    std::vector<DriverLayer*> layers = driver_sdl_map_load_blank(&driver, 1, 8, 4, 3, 0, 0, 0);
    ASSERT_EQ(layers.size(), 1u);
    // A mark on the blank picture, made before the clone, so that finding 9 in the copy proves the
    // pixels were carried over.
    layers[0]->image()->set(2, 1, 9);
    Image* image = nullptr;
    unsigned id = 0;
    driver_sdl_layer_clone(&driver, layers[0], 0, &image, &id);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, layers[0]->image());
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, layers[0]->id());
    int index = 0;
    EXPECT_TRUE(image->get(2, 1, index));
    EXPECT_EQ(index, 9);
    EXPECT_EQ(image->bits(), 8);
    // The copy was never attached to a layer, so drop_layers would not release it.
    image_destroy(image);
    drop_layers(layers);

    // Both variables still hold the last clone's values, the pointer to a destroyed image among
    // them. Reading null and 0 afterwards shows that the outputs are reset even when there is no
    // sprite to clone.
    driver_sdl_sprite_clone(&driver, nullptr, 0, &image, &id);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(id, 0u) << "outputs start empty";
}

TEST_F(Assets, TrueColourFromBytesThatDoNotDecode) {
    DriverTrueColorDestroyer destroy = nullptr;
    DriverTrueColorDtor hook = nullptr;
    const unsigned char bytes[] = {1, 2, 3, 4};
    EXPECT_EQ(driver_sdl_true_color_load_from_bytes(&driver, bytes, sizeof(bytes), &destroy, &hook), nullptr);
    // The two functions are filled in although the load gave null.
    EXPECT_EQ(destroy, driver_true_color_destroy);
    EXPECT_EQ(hook, driver_sdl_true_color_dtor);
}
