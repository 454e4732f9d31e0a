/*
 * Stores bytes as the pixels of a square PNG, reads them back, and computes MD5 digests. Writing
 * picks the side, fills one pixel for each byte and pads with a filler colour; reading checks the
 * header, decodes, and takes bytes from each row until the filler shows. The two directions agree
 * through the pixel layout alone: data pixels have equal red and green, the filler does not.
 */
#include "encryption.h"

#include <md5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <lodepng.h>

#include "image.h"

namespace {

// The smallest side whose square holds `size` bytes, at least 1, so that
// even no bytes make a valid picture of filler.
std::size_t side_for(std::size_t size) {
    // The root goes through a double, which can be rounded, so the two loops settle the side in
    // whole numbers. For 5 bytes the root 2.24 goes up to 3, and since 2 × 2 < 5 it stays 3.
    auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(size))));
    while (side * side < size) ++side;
    while (side > 1 && (side - 1) * (side - 1) >= size) --side;
    return side ? side : 1;
}

// Red must differ from green here, since that difference is what ends a row in crypt_from_png.
const unsigned char FILLER[4] = {255, 0, 0, 255};

// Decodes the file to RGBA after checking, from its header, that the
// picture is square and within the image caps.
unsigned decode_square(const char* path, unsigned char** pixels, unsigned* side) {
    unsigned char* file = nullptr;
    std::size_t fileSize = 0;
    unsigned error = lodepng_load_file(&file, &fileSize, path);
    unsigned width = 0, height = 0;
    if (!error) {
        LodePNGState state;
        lodepng_state_init(&state);
        // Inspecting reads the header alone, so a refused picture costs no decoding and no pixel
        // memory.
        error = lodepng_inspect(&width, &height, &state, file, fileSize);
        lodepng_state_cleanup(&state);
    }
    if (!error && (width != height || !image_size_allowed(width, height))) {
        std::free(file);
        std::fprintf(stderr, "Error picture of %u x %u is not a square of the allowed size.\n", width, height);
        return ~0u;
    }
    if (!error) error = lodepng_decode32(pixels, &width, &height, file, fileSize);
    std::free(file);
    if (error) std::fprintf(stderr, "Error %u, %s.\n", error, lodepng_error_text(error));
    *side = width;
    return error;
}

}  // namespace

bool crypt_to_png(const char* path, const unsigned char* data, std::size_t size) {
    std::size_t side = side_for(size);
    // Null data is accepted with a size of 0, which gives a single filler pixel.
    if (!path || (size && !data) || !image_size_allowed(static_cast<std::int64_t>(side), static_cast<std::int64_t>(side)))
        return false;
    auto* pixels = static_cast<unsigned char*>(std::malloc(side * side * 4));
    if (!pixels) return false;
    for (std::size_t i = 0; i < side * side; ++i) {
        unsigned char* pixel = pixels + i * 4;
        if (i < size) {
            pixel[0] = pixel[1] = pixel[2] = data[i];
            pixel[3] = 255;
        } else {
            for (int c = 0; c < 4; ++c) pixel[c] = FILLER[c];
        }
    }
    unsigned error = lodepng_encode32_file(path, pixels, static_cast<unsigned>(side), static_cast<unsigned>(side));
    std::free(pixels);
    if (error) {
        std::fprintf(stderr, "Error convert binary to png %u, %s.\n", error, lodepng_error_text(error));
        return false;
    }
    return true;
}

unsigned char* crypt_from_png(const char* path, std::size_t* size) {
    if (size) *size = 0;
    unsigned char* pixels = nullptr;
    unsigned side = 0;
    if (!path || decode_square(path, &pixels, &side) != 0) {
        std::free(pixels);
        return nullptr;
    }
    std::size_t count = static_cast<std::size_t>(side) * side;
    auto* data = static_cast<unsigned char*>(std::calloc(count ? count : 1, 1));
    if (data) {
        std::size_t n = 0;
        for (std::size_t y = 0; y < side; ++y) {
            const unsigned char* row = pixels + y * side * 4;
            // A row ends at its first filler pixel. For 5 bytes in a 3 × 3 picture the rows give
            // 3, 2 and 0 bytes, and the last 4 of the 9 stay at calloc's zero; *size is then 9,
            // not 5.
            for (std::size_t x = 0; x < side && row[x * 4] == row[x * 4 + 1]; ++x) data[n++] = row[x * 4];
        }
        if (size) *size = count;
    }
    std::free(pixels);
    return data;
}

void crypt_destroy_from_png(unsigned char* data) { std::free(data); }

void crypt_to_md5(unsigned char* digest, const unsigned char* data, std::size_t size) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, data, size);
    MD5Final(digest, &context);
}

void use_lib_encryption(LMPInterpreter*, bool) {}
