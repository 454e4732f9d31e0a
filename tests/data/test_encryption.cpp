// Bytes packed into square PNG pictures and read back, checked pixel by
// pixel through another decoder (stb); MD5 digests checked against md5sum.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <lodepng.h>
#include <stb/stb_image.h>

#include "encryption.h"

namespace {

class Encryption : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/orvane_crypt_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string path(const char* name) const { return dir_ + "/" + name; }

    std::string dir_;
};

std::vector<unsigned char> counting(std::size_t n) {
    std::vector<unsigned char> data(n);
    // The step 37 is odd, so 256 bytes in a row all differ (1, 38, 75, ...) and a shifted or lost
    // byte shows in a comparison.
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<unsigned char>(i * 37 + 1);
    return data;
}

TEST_F(Encryption, PicturesAreSquaresOfGreyDataThenRedFiller) {
    // The side is the smallest whose square holds the bytes, and at least 1: 10 bytes need 4 since
    // 3 x 3 holds 9, and 257 need 17 since 16 x 16 holds 256.
    struct Case {
        std::size_t bytes, side;
    } cases[] = {{5, 3}, {9, 3}, {10, 4}, {0, 1}, {1, 1}, {257, 17}};
    for (const Case& c : cases) {
        std::vector<unsigned char> data = counting(c.bytes);
        // A first byte of 255 gives a white pixel whose red channel equals the filler's, so green
        // and blue alone tell data from filler.
        if (c.bytes) data[0] = 255;
        std::string file = path("data.png");
        ASSERT_TRUE(crypt_to_png(file.c_str(), data.data(), data.size())) << c.bytes;
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(static_cast<int>(c.side), w);
        EXPECT_EQ(static_cast<int>(c.side), h);
        for (std::size_t i = 0; i < c.side * c.side; ++i) {
            const unsigned char* p = pixels + 4 * i;
            unsigned char expected[4] = {255, 0, 0, 255};
            if (i < c.bytes) expected[0] = expected[1] = expected[2] = data[i];
            ASSERT_EQ(0, std::memcmp(expected, p, 4)) << c.bytes << " bytes, pixel " << i;
        }
        stbi_image_free(pixels);

        std::size_t size = 0;
        unsigned char* back = crypt_from_png(file.c_str(), &size);
        ASSERT_NE(nullptr, back);
        // What comes back is the whole square, filler included: 5 bytes return as 9, so a caller
        // must keep the true length.
        EXPECT_EQ(c.side * c.side, size);
        // An empty vector may give a null data pointer, which memcmp must not get.
        if (!data.empty()) {
            EXPECT_EQ(0, std::memcmp(data.data(), back, data.size()));
        }
        crypt_destroy_from_png(back);
    }
}

TEST_F(Encryption, MissingAndNonSquarePicturesGiveNothing) {
    // Starting from 99 shows that a failed read sets the size to 0 and does not just leave it.
    std::size_t size = 99;
    EXPECT_EQ(nullptr, crypt_from_png(path("missing.png").c_str(), &size));
    EXPECT_EQ(0u, size);
    // A wide picture: reading it as a square of its height would run past
    // the end of every row.
    std::vector<unsigned char> wide(2 * 8 * 4, 200);
    std::string file = path("wide.png");
    ASSERT_EQ(0u, lodepng_encode32_file(file.c_str(), wide.data(), 2, 8));
    size = 99;
    EXPECT_EQ(nullptr, crypt_from_png(file.c_str(), &size));
    EXPECT_EQ(0u, size);
    EXPECT_FALSE(crypt_to_png(path("no/such/folder.png").c_str(), wide.data(), 4));
}

std::string hex(const unsigned char* digest) {
    std::string out;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        out += two;
    }
    return out;
}

TEST_F(Encryption, Md5AgreesWithMd5sum) {
    // MD5 adds at least one byte and an 8-byte length and fills up to a multiple of 64, so 55
    // bytes are the most that fit one block and 56 need a second.
    for (std::size_t n : {0, 3, 55, 56, 64, 1000, 100000}) {
        std::vector<unsigned char> data = counting(n);
        std::string file = path("md5.bin");
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        if (n) std::fwrite(data.data(), 1, n, f);
        // Closing flushes the bytes to the file before md5sum reads it.
        std::fclose(f);
        std::FILE* tool = popen(("md5sum '" + file + "'").c_str(), "r");
        ASSERT_NE(nullptr, tool);
        char line[128] = {};
        ASSERT_NE(nullptr, std::fgets(line, sizeof line, tool));
        pclose(tool);
        unsigned char digest[16];
        crypt_to_md5(digest, data.data(), n);
        // md5sum prints the 32 digits first and the file name after them.
        EXPECT_EQ(std::string(line, 32), hex(digest)) << n << " bytes";
    }
}

}  // namespace
