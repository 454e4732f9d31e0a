// The palette quantizer: nearest colour and error diffusion over small
// pictures whose answers are worked out by hand, and its settings.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image.h"

namespace {

// Lets unique_ptr hand the image back to image_destroy, the counterpart of image_create, instead
// of calling delete.
struct ImageDeleter {
    void operator()(Image* image) const { image_destroy(image); }
};
using OwnedImage = std::unique_ptr<Image, ImageDeleter>;

// Fills the picture row by row: with width 2, pixel 3 lands at x = 3 % 2 = 1, y = 3 / 2 = 1. The
// list must not be longer than width * height.
OwnedImage picture(int width, int height, const std::vector<Color4B>& pixels) {
    OwnedImage image(image_create());
    image->loadBlank(width, height, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        image->set(static_cast<int>(i) % width, static_cast<int>(i) / width, pixels[i]);
    return image;
}

// Reads one byte per pixel with no row padding. That also holds after quantizing, when the image
// reports 4 bits but still keeps each index in a byte of its own.
std::vector<int> indices(const Image& image) {
    std::vector<int> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.push_back(image.bytes()[x + y * image.width()]);
    return out;
}

const Color4B BLACK{0, 0, 0, 255}, WHITE{255, 255, 255, 255}, GREY{128, 128, 128, 255};

TEST(Quantizer, NearestAndDitheredAgreeWithTheWorkedExample) {
    Color4B palette[] = {BLACK, WHITE};
    // Grey 128 is 127 from white and 128 from black, so the nearest search gives 1 twice. With
    // dithering the first pixel turns white and leaves an error of 128 - 255 = -127; 7/16 of it,
    // about -55, pulls the second pixel down to about 73, which is nearer black.
    for (auto [nearestOnly, expected] : {std::pair{true, std::vector<int>{1, 1}}, {false, std::vector<int>{1, 0}}}) {
        OwnedImage image = picture(2, 1, {GREY, GREY});
        EXPECT_TRUE(image->quantize(palette, 2, nearestOnly));
        EXPECT_EQ(expected, indices(*image)) << nearestOnly;
        EXPECT_EQ(4, image->bits());
        EXPECT_EQ(1, image->channels());
    }
}

// Error moves right (7/16) and to the row below (3/16, 5/16, 1/16), across
// row ends as one sequence; the last row gets nothing from below.
TEST(Quantizer, DitheringSpreadsTheErrorDownAndRight) {
    Color4B palette[] = {BLACK, WHITE};
    Color4B dark{100, 100, 100, 255};
    OwnedImage image = picture(2, 2, {dark, dark, dark, dark});
    image->quantize(palette, 2, false);
    // p0 100 → black, error 100: p1 += 43 and 18 (its "j - 1") = 161,
    // p2 += 31 = 131, p3 += 6 = 106. p1 161 → white, error -94: p2 -= 41
    // = 90; nothing goes down from it (j + 1 is not below n). p2 90 →
    // black, error 90: p3 += 39 = 145 → white.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), indices(*image));
}

TEST(Quantizer, TiesPickTheFirstAndEmptyPalettesPickZero) {
    // GREY stands at 2 and again at 5, both exact matches, so the answer 2 shows that a later
    // equal distance does not replace the first.
    Color4B palette[] = {BLACK, WHITE, GREY, WHITE, WHITE, GREY};
    OwnedImage image = picture(1, 1, {GREY});
    image->quantize(palette, 6, true);
    EXPECT_EQ(std::vector<int>{2}, indices(*image));
    for (bool nearestOnly : {true, false}) {
        OwnedImage some = picture(2, 1, {GREY, WHITE});
        EXPECT_TRUE(some->quantize(nullptr, 0, nearestOnly));
        EXPECT_EQ((std::vector<int>{0, 0}), indices(*some));
    }
}

TEST(Quantizer, AlphaWeighsFourTimesByDefault) {
    // Entry 0 matches the pixel's colour but is 255 off in alpha; entry 1 matches its alpha and is
    // 64 off in each colour channel. The alpha difference must cost more, so entry 1 wins.
    Color4B palette[] = {{0, 0, 0, 255}, {64, 64, 64, 0}};
    OwnedImage image = picture(1, 1, {{0, 0, 0, 0}});
    image->quantize(palette, 2, true);
    EXPECT_EQ(std::vector<int>{1}, indices(*image));
}

TEST(Quantizer, IndexedAndEmptyPictures) {
    OwnedImage indexed(image_create());
    indexed->loadBlank(2, 2, 8);
    // Index 200 lies outside the one-entry palette and would not fit in 4 bits, so finding it
    // again shows that an already indexed picture is left as it was.
    indexed->set(0, 0, 200);
    Color4B palette[] = {BLACK};
    EXPECT_TRUE(indexed->quantize(palette, 1, true));
    EXPECT_EQ(8, indexed->bits());
    EXPECT_EQ(200, indices(*indexed)[0]);

    OwnedImage empty(image_create());
    EXPECT_TRUE(empty->quantize(palette, 1, false));
    EXPECT_EQ(4, empty->bits());
    EXPECT_EQ(1, empty->channels());
    EXPECT_EQ(nullptr, empty->bytes());
}

TEST(Quantizer, LargePalettesStillGiveFourBits) {
    std::vector<Color4B> palette(200, BLACK);
    palette[150] = WHITE;
    OwnedImage image = picture(1, 1, {WHITE});
    image->quantize(palette.data(), palette.size(), true);
    EXPECT_EQ(4, image->bits());
    EXPECT_EQ(std::vector<int>{150}, indices(*image));
    // set refuses the very index that quantize has just stored: 150 is above 15, the largest value
    // four bits can hold.
    EXPECT_FALSE(image->set(0, 0, 150));
}

TEST(QuantizerSettings, SettersClampAndHugeWeightsStayOrdered) {
    EXPECT_EQ(8, image_get_quantized_group_size());
    EXPECT_EQ(262144, image_get_quantizer_editable_threshold());
    // A negative group size becomes 1 while 0 is kept; a negative threshold becomes 0.
    image_set_quantizer_group_size(-3);
    EXPECT_EQ(1, image_get_quantized_group_size());
    image_set_quantizer_group_size(0);
    EXPECT_EQ(0, image_get_quantized_group_size());
    image_set_quantizer_editable_threshold(-3);
    EXPECT_EQ(0, image_get_quantizer_editable_threshold());
    // The settings are shared by the whole process, so the defaults checked at the top are put
    // back for later tests.
    image_set_quantizer_group_size(8);
    image_set_quantizer_editable_threshold(262144);

    // Weights this large overflow a 32-bit distance; the search still finds
    // the nearer colour.
    image_set_quantizer_rgba_weight(1 << 20, 1 << 20, 1 << 20, 1 << 20);
    // The pixel's 100 is 150 away from the first entry and 100 away from black on each colour
    // channel, so index 1 is the right answer.
    Color4B palette[] = {{250, 250, 250, 255}, BLACK};
    OwnedImage image = picture(1, 1, {{100, 100, 100, 255}});
    image->quantize(palette, 2, true);
    image_set_quantizer_rgba_weight(1, 1, 1, 4);
    EXPECT_EQ(1, image_get_quantizer_red_weight());
    EXPECT_EQ(4, image_get_quantizer_alpha_weight());
    EXPECT_EQ(std::vector<int>{1}, indices(*image));
}

}  // namespace
