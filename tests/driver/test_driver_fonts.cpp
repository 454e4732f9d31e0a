// Bitmap fonts: glyphs cut from a palette-indexed picture, and the font
// state the recorder and the render side share.
#include <gtest/gtest.h>

#include "bytes.h"
#include "driver_fonts.h"
#include "driver_records.h"
#include "driver_sdl.h"
#include "image.h"

namespace {

std::vector<std::uint8_t> glyphs(const std::vector<std::uint8_t>& pixels, int w, int h, int cw, int ch, int plane) {
    Bytes* out = bytes_create();
    driver_font_glyphs(out, pixels.data(), w, h, w, cw, ch, plane);
    std::vector<std::uint8_t> bytes(out->data(), out->data() + out->getSize());
    bytes_destroy(out);
    return bytes;
}

}  // namespace

TEST(Fonts, GlyphsAreCutRowByRowAndPaddedTo256) {
    std::vector<std::uint8_t> sheet(128 * 48, 0);
    sheet[8 * 128 + 8] = 1;    // glyph 17 (row 1, column 1): top left
    sheet[15 * 128 + 15] = 1;  // and bottom right
    sheet[(4 * 8 + 2) * 128 + 1 * 8 + 3] = 5;  // character 65: row 4, column 1
    std::vector<std::uint8_t> bytes = glyphs(sheet, 128, 48, 8, 8, 4);
    ASSERT_EQ(bytes.size(), 256u * 8);
    EXPECT_EQ(bytes[17 * 8 + 0], 0x80);
    EXPECT_EQ(bytes[17 * 8 + 7], 0x01);
    EXPECT_EQ(bytes[65 * 8 + 2], 0x10);
    for (int i = 96 * 8; i < 256 * 8; ++i) ASSERT_EQ(bytes[i], 0) << "16 x 6 glyphs are cut, the rest are empty";
}

TEST(Fonts, InkFollowsTheBitPlane) {
    struct Case {
        std::uint8_t value;
        int plane;
        bool ink;
    } cases[] = {{3, 0, true}, {2, 0, false}, {2, 1, true}, {8, 3, true}, {7, 3, false}, {1, 4, true}, {0, 4, false},
                 {9, 7, true}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> cell(64, 0);
        cell[0] = c.value;
        EXPECT_EQ(glyphs(cell, 8, 8, 8, 8, c.plane)[0], c.ink ? 0x80 : 0) << (int)c.value << " plane " << c.plane;
    }
}

TEST(Fonts, NarrowCellsAndSheetsWiderThanTheirGlyphs) {
    std::vector<std::uint8_t> cells(12 * 6, 1);
    std::vector<std::uint8_t> six = glyphs(cells, 12, 6, 6, 6, 4);
    EXPECT_EQ(six.size(), 256u * 6);
    EXPECT_EQ(six[0], 0xFC) << "a 6-pixel row fills bits 7 to 2";
    EXPECT_EQ(six[6 + 5], 0xFC);
    // A 20-pixel sheet holds two 8-pixel glyphs and 4 spare columns: each
    // glyph row lies a whole sheet row (20 bytes) below the one before.
    std::vector<std::uint8_t> wide(20 * 8, 0);
    wide[1 * 20 + 8] = 1;
    std::vector<std::uint8_t> bytes = glyphs(wide, 20, 8, 8, 8, 4);
    EXPECT_EQ(bytes[8 + 1], 0x80);
    EXPECT_EQ(bytes[8 + 0], 0);
    EXPECT_EQ(glyphs(wide, 20, 4, 8, 8, 4), std::vector<std::uint8_t>(256 * 8, 0)) << "no full glyph row";
}

// The recorder makes the font at once unless deferred; the same key leaves
// the glyphs alone, and a null picture brings the built-in font back.
TEST(Fonts, TheRecorderRebuildsOnlyForANewKey) {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    driver.handOverArray();
    DriverQuantized* picture = driver_quantized_create();
    Image* image = image_create();
    ASSERT_TRUE(image->loadBlank(16, 8, 4));
    image->set(8, 0, 1);
    picture->image(image);
    auto state = [&] {
        Bytes* bytes = nullptr;
        int w = 0, h = 0;
        unsigned key = 0;
        bool changed = false;
        driver.lockFont();
        driver.usingFont(&bytes, &w, &h, &key, &changed);
        driver.unlockFont();
        return std::make_tuple(bytes, w, h, key, changed);
    };
    EXPECT_TRUE(driver.font(1, picture, 7, true, 8, 8, 4));
    EXPECT_EQ(std::get<0>(state()), nullptr) << "deferred: only recorded";
    EXPECT_TRUE(driver.font(1, picture, 7, false, 8, 8, 4));
    auto [bytes, w, h, key, changed] = state();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->get(8), 0x80) << "glyph 1's top row";
    EXPECT_EQ(w, 8);
    EXPECT_EQ(key, 7u);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(driver.usingFont()) << "a script font is in use";
    EXPECT_FALSE(std::get<4>(state())) << "applied once";
    image->set(8, 0, 0);
    driver.font(2, picture, 7, false, 8, 8, 4);
    EXPECT_EQ(std::get<0>(state())->get(8), 0x80) << "the same key is not built again";
    EXPECT_FALSE(std::get<4>(state()));
    driver.font(3, nullptr, 0, false, 8, 8, 4);
    EXPECT_EQ(state(), std::make_tuple((Bytes*)nullptr, 0, 0, 0u, true));
    EXPECT_FALSE(driver.usingFont()) << "back to the built-in font";
    driver_quantized_destroy(nullptr, picture, [](Driver*, DriverQuantized* q) { image_destroy(q->image()); });
}
