// The image model in memory: pixel access of both kinds, blank pictures,
// copies, resampling, the IDXB blob, colour formats through bytes, the caps
// on sizes from outside, and the frame JSON object.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "bytes.h"
#include "image.h"
#include "image_claims.h"

namespace {

// Pairs image_create with image_destroy, also when a failed ASSERT leaves the test early.
struct ImageDeleter {
    void operator()(Image* image) const { image_destroy(image); }
};
using OwnedImage = std::unique_ptr<Image, ImageDeleter>;

struct BytesDeleter {
    void operator()(Bytes* b) const { bytes_destroy(b); }
};
using OwnedBytes = std::unique_ptr<Bytes, BytesDeleter>;

// Zero bits ask for a colour picture of four channels, any positive number for an indexed one with
// a byte for each pixel. The check is an EXPECT because gtest allows ASSERT only in functions that
// return void.
OwnedImage blank(int width, int height, int bits) {
    OwnedImage image(image_create());
    EXPECT_TRUE(image->loadBlank(width, height, bits));
    return image;
}

// The header is the mark and then width, height and bits as four bytes each, lowest first, 16
// bytes in all. count is free of width and height, so a test can promise more pixels than it
// delivers.
std::vector<unsigned char> blob(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::size_t count) {
    std::vector<unsigned char> out = {'I', 'D', 'X', 'B'};
    for (std::uint32_t v : {width, height, bits})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(i));
    return out;
}

bool load(Image& image, const std::vector<unsigned char>& data) {
    return image.loadBytes(data.data(), static_cast<int>(data.size()));
}

TEST(ImageModel, NewImageIsEmpty) {
    OwnedImage image(image_create());
    EXPECT_EQ(0, image->width());
    EXPECT_EQ(0, image->height());
    EXPECT_EQ(0, image->bits());
    EXPECT_EQ(0, image->channels());
    EXPECT_EQ(nullptr, image->bytes());
}

TEST(ImageModel, BlankPicturesNeedAPositiveSizeAndBits) {
    OwnedImage image = blank(3, 2, 0);
    EXPECT_EQ(4, image->channels());
    // 24 is 3 x 2 pixels of four bytes.
    std::vector<unsigned char> zeros(24, 0);
    EXPECT_EQ(0, std::memcmp(zeros.data(), image->bytes(), 24));
    // 40000 x 1 has a small area, so its side alone must refuse it, while 9000 x 9000 asks for 81
    // million pixels. A refused call keeps the old picture, hence the width of 3 each time.
    for (auto [w, h, bits] : {std::tuple{0, 5, 4}, {5, 0, 4}, {5, 5, -1}, {40000, 1, 4}, {9000, 9000, 0}}) {
        EXPECT_FALSE(image->loadBlank(w, h, bits)) << w << "x" << h << " bits " << bits;
        EXPECT_EQ(3, image->width());
    }
}

TEST(ImageModel, IndexRangeFollowsTheBits) {
    struct Case {
        int bits, index;
        bool stored;
        int readBack;
    } cases[] = {{4, 15, true, 15}, {4, 16, false, 0}, {4, -1, false, 0}, {8, 255, true, 255}, {16, 300, true, 44},
                 {31, 1 << 30, true, 0}};
    for (const Case& c : cases) {
        OwnedImage image = blank(2, 2, c.bits);
        // An index must lie from 0 to 2 to the power of bits, less 1, but one byte is kept: with
        // 16 bits 300 is accepted and reads back as 300 - 256 = 44, and 1 << 30 as 0.
        EXPECT_EQ(c.stored, image->set(0, 0, c.index)) << c.bits << " " << c.index;
        // -7 is no possible index, so a get that wrote nothing would show. After a refused set the
        // pixel still has the 0 of the blank picture.
        int index = -7;
        EXPECT_TRUE(image->get(0, 0, index));
        EXPECT_EQ(c.readBack, index);
    }
}

TEST(ImageModel, EachKindRefusesTheOthersAccessAndOutsidePixels) {
    OwnedImage colour = blank(2, 2, 0), indexed = blank(2, 2, 4);
    Color4B red{255, 0, 0, 255}, got{};
    int index = 0;
    EXPECT_TRUE(colour->set(1, 1, red));
    EXPECT_TRUE(colour->get(1, 1, got));
    EXPECT_EQ(0, std::memcmp(&red, &got, 4));
    EXPECT_FALSE(colour->set(0, 0, 1));
    EXPECT_FALSE(colour->get(0, 0, index));
    EXPECT_FALSE(indexed->set(0, 0, red));
    EXPECT_FALSE(indexed->get(0, 0, got));
    // One point just beyond each of the four edges.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        EXPECT_FALSE(colour->get(x, y, got));
        EXPECT_FALSE(indexed->set(x, y, 1));
    }
}

TEST(ImageModel, CopyTakesTheOverlappingTopLeftArea) {
    OwnedImage source = blank(4, 4, 4), target = blank(2, 3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source->set(x, y, x + 4 * y % 16);
    // The cast picks the IFrame overload. The target keeps its own 2 x 3 size, and each index
    // tells its place, such as 1 + 4 * 2 = 9 at column 1, row 2.
    EXPECT_TRUE(target->copyFrom(static_cast<IFrame*>(source.get())));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            int index = -1;
            target->get(x, y, index);
            EXPECT_EQ(x + 4 * y % 16, index);
        }
    }
    OwnedImage colour = blank(2, 2, 0);
    // Colour and indexed pictures do not convert into each other by copying.
    EXPECT_FALSE(colour->copyFrom(static_cast<IFrame*>(source.get())));
    EXPECT_FALSE(target->copyFrom(static_cast<Image*>(nullptr)));
}

TEST(ImageModel, ResizeWorksOnColourPicturesOnly) {
    OwnedImage colour = blank(2, 2, 0);
    // All four pixels have the same colour, so the resampled one must have it too, whatever filter
    // is used.
    for (int i = 0; i < 4; ++i) colour->set(i % 2, i / 2, Color4B{200, 100, 50, 255});
    EXPECT_TRUE(colour->resize(1, 1));
    EXPECT_EQ(4, colour->channels());
    Color4B got{};
    EXPECT_TRUE(colour->get(0, 0, got));
    EXPECT_EQ(200, got.r);
    EXPECT_EQ(50, got.b);
    EXPECT_FALSE(colour->resize(0, 4));
    EXPECT_FALSE(colour->resize(100000, 4));
    OwnedImage indexed = blank(2, 2, 4);
    EXPECT_FALSE(indexed->resize(4, 4));
    OwnedImage empty(image_create());
    // An image without a picture counts as colour here and gets four channels.
    EXPECT_TRUE(empty->resize(3, 2));
    EXPECT_EQ(4, empty->channels());
    EXPECT_EQ(3, empty->width());
}

TEST(ImageBlob, SavesAndLoadsTheIndexedBlob) {
    OwnedImage image = blank(3, 2, 4);
    for (int i = 0; i < 6; ++i) image->set(i % 3, i / 3, i + 1);
    OwnedBytes out(bytes_create());
    // An indexed picture is saved as the blob whatever format name is passed.
    ASSERT_TRUE(image->saveBytes(out.get(), "ignored"));
    std::vector<unsigned char> expected = {'I', 'D', 'X', 'B', 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    ASSERT_EQ(expected.size(), out->getSize());
    EXPECT_EQ(0, std::memcmp(expected.data(), out->data(), expected.size()));
    OwnedImage back(image_create());
    ASSERT_TRUE(load(*back, expected));
    EXPECT_EQ(3, back->width());
    EXPECT_EQ(2, back->height());
    EXPECT_EQ(4, back->bits());
    EXPECT_EQ(1, back->channels());
    // The pixels start after the 16 bytes of the header.
    EXPECT_EQ(0, std::memcmp(expected.data() + 16, back->bytes(), 6));
}

// A blob whose header promises more than it holds, or a picture past the
// caps, is refused before allocation and the old picture stays.
TEST(ImageBlob, RefusesShortAndOversizedBlobs) {
    // In the first case 3 x 2 pixels need six bytes and five are there. Sides of 32768 give 2 to
    // the 30th pixels, and 0x80000000 bits would turn negative as an int.
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
    } cases[] = {
        {"short data", blob(3, 2, 4, 5)},
        {"header only", blob(3, 2, 4, 0)},
        {"cut header", std::vector<unsigned char>{'I', 'D', 'X', 'B', 3, 0}},
        {"zero width", blob(0, 2, 4, 0)},
        {"zero bits", blob(1, 1, 0, 1)},
        {"huge sides", blob(0xFFFFFFFFu, 0xFFFFFFFFu, 4, 4)},
        {"area past the cap", blob(32768, 32768, 8, 4)},
        {"bits past int", blob(1, 1, 0x80000000u, 1)},
    };
    for (const Case& c : cases) {
        OwnedImage image = blank(2, 2, 8);
        // The marked pixel shows whether a refused load touched the old picture.
        image->set(1, 1, 9);
        EXPECT_FALSE(load(*image, c.data)) << c.what;
        int index = 0;
        EXPECT_TRUE(image->get(1, 1, index)) << c.what;
        EXPECT_EQ(9, index) << c.what;
        int w = -1;
        EXPECT_EQ(nullptr, image_load_indexed_from_bytes(c.data.data(), static_cast<int>(c.data.size()), &w,
                                                          nullptr, nullptr))
            << c.what;
        // A refused load does not write its outputs either.
        EXPECT_EQ(-1, w);
    }
}

TEST(ImageFormats, ColourFormatsRoundTripThroughBytes) {
    OwnedImage image = blank(5, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image->set(x, y, Color4B{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 80), 7, 255});
    for (const char* format : {"png", "bmp", "tga"}) {
        OwnedBytes out(bytes_create());
        // Saving must replace what the buffer held; left in front, these bytes would spoil the
        // signature the loader looks for.
        out->pushBack("junk", 4);
        ASSERT_TRUE(image->saveBytes(out.get(), format)) << format;
        OwnedImage back(image_create());
        ASSERT_TRUE(back->loadBytes(out->data(), static_cast<int>(out->getSize()))) << format;
        ASSERT_EQ(5, back->width());
        EXPECT_EQ(0, std::memcmp(image->bytes(), back->bytes(), 5 * 3 * 4)) << format;
    }
    OwnedBytes bmp(bytes_create());
    image->saveBytes(bmp.get(), "bmp");
    EXPECT_EQ('B', bmp->get(0));
    EXPECT_EQ('M', bmp->get(1));
    // JPEG loses detail, so its opening bytes are compared and not its pixels.
    OwnedBytes jpg(bytes_create());
    EXPECT_TRUE(image->saveBytes(jpg.get(), "jpg"));
    EXPECT_EQ(0xFF, jpg->get(0));
    EXPECT_EQ(0xD8, jpg->get(1));
    // Format names are matched exactly: capitals and the longer "jpeg" are unknown.
    for (const char* format : {"PNG", "jpeg", ""}) EXPECT_FALSE(image->saveBytes(jpg.get(), format)) << format;
    OwnedImage empty(image_create());
    EXPECT_FALSE(empty->saveBytes(jpg.get(), "png"));
}

TEST(ImageFormats, AFailedDecodeKeepsThePicture) {
    OwnedImage image = blank(2, 2, 0);
    // The data begins like a PNG and then breaks off, so it fails as a damaged picture.
    std::vector<unsigned char> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(load(*image, garbage));
    EXPECT_EQ(2, image->width());
    EXPECT_EQ(4, image->channels());
    EXPECT_FALSE(image->loadBytes(nullptr, 0));
}

namespace {

// Headers as the formats lay them out, followed by `pixelBytes` bytes.
void put(std::vector<unsigned char>& out, std::uint64_t value, int bytes, bool bigEndian = false) {
    // Byte i holds bits 8 * i and up, or counts from the top when bigEndian is set: 3 in two bytes
    // is 3, 0 or 0, 3.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
}

void fill(std::vector<unsigned char>& out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(i * 37));
}

// A 14-byte file header and a 40-byte information header make the 54 at which the pixels start. A
// row of four pixels takes 12 bytes, a multiple of four, so the tests at that width need no row
// padding.
std::vector<unsigned char> bmp24(std::uint32_t width, std::int32_t height, std::size_t pixelBytes) {
    std::vector<unsigned char> out = {'B', 'M'};
    put(out, 54 + pixelBytes, 4);
    put(out, 0, 4);
    put(out, 54, 4);
    put(out, 40, 4);
    put(out, width, 4);
    // A negative height means rows stored from the top; the cast keeps its bits, so -3 is written
    // as 0xFFFFFFFD.
    put(out, static_cast<std::uint32_t>(height), 4);
    put(out, 1, 2);
    put(out, 24, 2);
    // The six fields from compression to important colours; zero compression means plain pixels.
    out.insert(out.end(), 24, 0);
    fill(out, pixelBytes);
    return out;
}

// PSD stores its numbers highest byte first and the height before the width. With three channels
// of 8 bits, a whole raw picture needs width * height * 3 bytes.
std::vector<unsigned char> psd(std::uint32_t width, std::uint32_t height, std::size_t pixelBytes) {
    std::vector<unsigned char> out = {'8', 'B', 'P', 'S'};
    put(out, 1, 2, true);
    out.insert(out.end(), 6, 0);
    put(out, 3, 2, true);  // channels
    put(out, height, 4, true);
    put(out, width, 4, true);
    put(out, 8, 2, true);  // depth
    put(out, 3, 2, true);  // RGB
    out.insert(out.end(), 12, 0);  // three empty sections
    put(out, 0, 2, true);  // raw
    fill(out, pixelBytes);
    return out;
}

// The header is text closed by an empty line; the size line after it names the height first.
std::vector<unsigned char> hdr(int width, int height, const std::vector<unsigned char>& body) {
    std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                         std::to_string(width) + "\n";
    std::vector<unsigned char> out(header.begin(), header.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// One run-length scanline of eight pixels: its mark, then each of the
// four components as one run of eight.
std::vector<unsigned char> hdr_scanline(int components) {
    // The mark is 2, 2 and the width in two bytes, highest first. A count above 128 is a run, so
    // 128 + 8 repeats the next byte eight times. Fewer than four components leave the scanline
    // unfinished.
    std::vector<unsigned char> out = {2, 2, 0, 8};
    for (int k = 0; k < components; ++k) out.insert(out.end(), {128 + 8, static_cast<unsigned char>(100 + k)});
    return out;
}

// A run-length TGA of 64 × 64 pixels in `packets` packets of 128 pixels
// (32 make the picture whole).
std::vector<unsigned char> tga_runs(int packets) {
    // Type 10 is run-length true colour. The nine zeros cover the colour map and the origin, and
    // with the size, 24 bits and a descriptor the header comes to 18 bytes.
    std::vector<unsigned char> out = {0, 0, 10};
    out.insert(out.end(), 9, 0);
    put(out, 64, 2);
    put(out, 64, 2);
    out.insert(out.end(), {24, 0});
    // The top bit of 0xFF marks a run and the low seven bits hold its length less one, so 128
    // pixels. 32 packets give 4096, which is 64 x 64.
    for (int packet = 0; packet < packets; ++packet) out.insert(out.end(), {0xFF, 200, 100, 50});
    return out;
}

// A binary PNM: its header text, then `pixelBytes` bytes of samples.
std::vector<unsigned char> pnm(const std::string& header, std::size_t pixelBytes) {
    std::vector<unsigned char> out(header.begin(), header.end());
    out.resize(out.size() + pixelBytes, 0x80);
    return out;
}

}  // namespace

// A picture stored plainly is refused, as any failed load, when its bytes
// cannot hold the pixels its header claims: the decoder would make them up
// as zeros. So is one run-length encoded in fewer bytes than its fewest
// runs take; other compressed pictures are bounded by the pixel cap alone.
TEST(ImageFormats, PlainPicturesMustHoldTheirPixels) {
    // The limits are met exactly and missed by one: a 4 x 3 BMP needs 36 bytes, the PSD 5 * 4 * 3
    // = 60, the flat HDR 4 * 2 * 4 = 32. HDR scanlines narrower than eight pixels are stored flat,
    // hence the two widths. The first BMP is 54 + 25 = 79 bytes.
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
        bool loads;
    } cases[] = {
        {"79-byte BMP claiming 8701 x 4098", bmp24(8701, 4098, 25), false},
        {"BMP with its last row cut", bmp24(4, 3, 35), false},
        {"whole BMP", bmp24(4, 3, 36), true},
        {"BMP stored top down", bmp24(4, -3, 36), true},
        {"top-down BMP cut", bmp24(4, -3, 24), false},
        {"raw PSD cut", psd(5, 4, 5 * 4 * 3 - 1), false},
        {"whole raw PSD", psd(5, 4, 5 * 4 * 3), true},
        {"flat HDR cut", hdr(4, 2, std::vector<unsigned char>(31, 0x80)), false},
        {"whole flat HDR", hdr(4, 2, std::vector<unsigned char>(32, 0x80)), true},
        {"run-length HDR ending inside a scanline", hdr(8, 1, hdr_scanline(1)), false},
        {"whole run-length HDR", hdr(8, 1, hdr_scanline(4)), true},
        {"run-length TGA far smaller than its pixels", tga_runs(32), true},
        {"run-length TGA a packet short", tga_runs(31), false},
        {"whole PNM", pnm("P6\v6 5\n255\n", 6 * 5 * 3), true},
        {"PNM whose largest sample overflows an int", pnm("P6\v6 5\n2522222222222\n", 6 * 5 * 3), false},
        {"PNM whose width overflows an int", pnm("P5 2147483648 1\n255\n", 64), false},
    };
    for (const Case& c : cases) {
        OwnedImage image = blank(2, 2, 0);
        EXPECT_EQ(c.loads, load(*image, c.data)) << c.what;
        if (!c.loads) {
            // The picture from before the refused load is still there.
            EXPECT_EQ(2, image->width()) << c.what;
        }
        // The function that returns bare pixels must accept and refuse the same data as the Image
        // object. Its size outputs may be null.
        unsigned char* pixels = image_load_colored_from_bytes(c.data.data(), static_cast<int>(c.data.size()),
                                                              nullptr, nullptr, nullptr, 4);
        EXPECT_EQ(c.loads, pixels != nullptr) << c.what;
        // In the refused cases this is called with null.
        image_destroy_ptr(pixels);
    }
}

// A JPEG whose Huffman table lists more than 256 codes is refused before
// the decoder writes past its tables, also when 0xFF bytes pad its start
// marker, which the decoder passes over.
TEST(ImageFormats, AJpegHuffmanTableOfTooManyCodesIsRefused) {
    // The marker and a length of 19 come first, then the table's number and the first two of its
    // sixteen code counts: 255 + 2 = 257, one more than allowed. The other counts are the zeros
    // added below.
    const std::vector<unsigned char> table = {0xFF, 0xC4, 0x00, 0x13, 0x00, 0xFF, 0x02};
    struct Case {
        const char* what;
        std::vector<unsigned char> start;
        // True when the check has no objection. Without a start marker the data is not taken for a
        // JPEG, so its table is not looked at and the decoder is left to refuse it.
        bool holds;
    } cases[] = {
        {"start marker", {0xFF, 0xD8}, false},
        {"padded start marker", {0xFF, 0xFF, 0xFF, 0xD8}, false},
        {"no start marker", {0xFF, 0xFF, 0xD7}, true},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> data = c.start;
        data.insert(data.end(), table.begin(), table.end());
        data.resize(data.size() + 16, 0);
        EXPECT_EQ(c.holds, image_bytes_hold_pixels(data.data(), data.size())) << c.what;
    }
}

// Rows stored from the top come out in the same order as rows stored from
// the bottom, reversed.
TEST(ImageFormats, TopDownBmpKeepsItsRowOrder) {
    OwnedImage down(image_create()), up(image_create());
    std::vector<unsigned char> topDown = bmp24(4, -3, 36), bottomUp = bmp24(4, 3, 36);
    ASSERT_TRUE(load(*down, topDown));
    ASSERT_TRUE(load(*up, bottomUp));
    ASSERT_EQ(3, down->height());
    // Both files carry the same pixel bytes, so row 0 of one is row 2 of the other. A loaded row
    // is 16 bytes, four pixels of four channels, though the file had three.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(down->bytes() + y * 16, up->bytes() + (2 - y) * 16, 16)) << "row " << y;
}

rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

TEST(FrameJson, ReadsAndWritesTheFrameObject) {
    OwnedImage image(image_create());
    auto document = parse(R"({"data": [1, 2, 3, 20, 5, 6], "depth": 4, "height": 2, "width": 3})");
    ASSERT_TRUE(image_frame_load_json(image.get(), document));
    rapidjson::Document out;
    rapidjson::Value value;
    ASSERT_TRUE(image_frame_save_json(image.get(), value, out));
    auto text = [](const rapidjson::Value& v) {
        std::string s = "w" + std::to_string(v["width"].GetInt()) + " h" + std::to_string(v["height"].GetInt()) +
                        " d" + std::to_string(v["depth"].GetInt()) + ":";
        for (const auto& e : v["data"].GetArray()) s += " " + std::to_string(e.GetInt());
        return s;
    };
    // 20 is outside 4 bits and leaves its pixel 0.
    EXPECT_EQ("w3 h2 d4: 1 2 3 0 5 6", text(value));
    // The order of the members is part of the format, with the width first.
    EXPECT_STREQ("width", value.MemberBegin()->name.GetString());

    OwnedImage colour = blank(2, 1, 0);
    // The same value is used again and must be replaced, not added to.
    ASSERT_TRUE(image_frame_save_json(colour.get(), value, out));
    // A colour picture has no indices, so it is written with depth 0 and a 0 for each pixel.
    EXPECT_EQ("w2 h1 d0: 0 0", text(value));
}

TEST(FrameJson, RefusesMalformedFrames) {
    // Each case breaks one rule on kind or size. A depth of 4.0 is a real and not an integer,
    // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, and 30000 x 30000 is 900
    // million pixels.
    const char* cases[] = {
        R"([1, 2])",
        R"({"width": 2, "height": 2, "depth": 4})",
        R"({"width": 2, "height": 2, "depth": 4.0, "data": []})",
        R"({"width": "2", "height": 2, "depth": 4, "data": []})",
        R"({"width": 2, "height": 2, "depth": 4, "data": {}})",
        R"({"width": 4294967296, "height": 1, "depth": 4, "data": []})",
        R"({"width": 0, "height": 2, "depth": 4, "data": []})",
        R"({"width": 30000, "height": 30000, "depth": 4, "data": []})",
        R"({"width": 1, "height": 1, "depth": 4, "data": ["1"]})",
    };
    for (const char* text : cases) {
        OwnedImage image = blank(1, 1, 8);
        auto document = parse(text);
        EXPECT_FALSE(image_frame_load_json(image.get(), document)) << text;
    }
}

TEST(FrameJson, ShortDataKeepsThePixelsSetBeforeIt) {
    OwnedImage image(image_create());
    auto document = parse(R"({"width": 2, "height": 2, "depth": 4, "data": [1, 2, 3]})");
    // The load reports failure, yet the new 2 x 2 picture stands, unlike a refused blob, which
    // leaves the old one.
    EXPECT_FALSE(image_frame_load_json(image.get(), document));
    // d starts at -1, so the 0 found later was read from the pixel that got no data.
    int a = 0, b = 0, c = 0, d = -1;
    image->get(0, 0, a);
    image->get(1, 0, b);
    image->get(0, 1, c);
    image->get(1, 1, d);
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    EXPECT_EQ(0, d);
}

TEST(ImageAccessors, AcceptNullWhereThePluginTableSays) {
    OwnedImage image = blank(2, 2, 4);
    int index = 0;
    // A null image or a null output gives false, and null bytes further down, where the methods
    // themselves would need a valid object.
    EXPECT_FALSE(image_get_pixel(nullptr, 0, 0, &index));
    EXPECT_FALSE(image_get_pixel(image.get(), 0, 0, nullptr));
    EXPECT_FALSE(image_set_pixel(nullptr, 0, 0, 1));
    EXPECT_TRUE(image_set_pixel(image.get(), 1, 0, 3));
    EXPECT_TRUE(image_get_pixel(image.get(), 1, 0, &index));
    EXPECT_EQ(3, index);
    EXPECT_EQ(nullptr, image_get_bytes(nullptr));
    EXPECT_EQ(2, image_get_width(image.get()));
}

}  // namespace
