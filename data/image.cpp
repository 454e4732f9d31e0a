// The pixel operations of ImageImpl and the C-style accessors plugins use.
// Loading, saving and the frame JSON object live beside this file.
#include "image.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <stb/stb_image_resize.h>

#include "lmp_interpreter.h"

// The sides are tested before the product, which therefore cannot overflow. 32768 by 2048 is
// exactly 2^26 pixels and passes; one more row is refused. A side of zero passes too, so loadBlank
// and resize test for it themselves.
bool image_size_allowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
           width * height <= IMAGE_MAX_PIXELS;
}

ImageImpl::~ImageImpl() { release(); }

// With the pointer null, inside() is false everywhere, so the pixel accessors refuse an empty
// picture.
void ImageImpl::release() {
    std::free(pixels_);
    pixels_ = nullptr;
    bits_ = width_ = height_ = channels_ = 0;
}

// The old buffer is freed first, so `pixels` must not be the one already held.
void ImageImpl::adopt(unsigned char* pixels, int width, int height, int channels, int bits) {
    release();
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    channels_ = channels;
    bits_ = bits;
}

bool ImageImpl::get(int x, int y, int& index) const {
    if (bits_ == 0 || !inside(x, y)) return false;
    index = pixels_[x + y * width_];
    return true;
}

bool ImageImpl::set(int x, int y, const int& index) {
    if (bits_ == 0 || !inside(x, y)) return false;
    // With 4 bits, the indexes 0 to 15 are accepted and 16 is refused.
    if (index < 0 || static_cast<double>(index) >= std::pow(2.0, bits_)) return false;
    pixels_[x + y * width_] = static_cast<unsigned char>(index);
    return true;
}

bool ImageImpl::get(int x, int y, Color4B& colour) {
    if (bits_ != 0 || !inside(x, y)) return false;
    // In a picture 10 wide, pixel (3, 2) begins at byte (3 + 20) * 4 = 92.
    std::memcpy(&colour, pixels_ + (x + y * width_) * 4, 4);
    return true;
}

bool ImageImpl::set(int x, int y, const Color4B& colour) {
    if (bits_ != 0 || !inside(x, y)) return false;
    std::memcpy(pixels_ + (x + y * width_) * 4, &colour, 4);
    return true;
}

bool ImageImpl::loadBlank(int width, int height, int bits) {
    if (width < 1 || height < 1 || bits < 0 || !image_size_allowed(width, height)) return false;
    int channels = bits != 0 ? 1 : 4;
    // Zeroed memory makes each pixel index 0 or transparent black. The old picture is kept until
    // this allocation has succeeded.
    auto* pixels = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(width) * height, channels));
    if (!pixels) return false;
    adopt(pixels, width, height, channels, bits);
    return true;
}

// Only the overlapping top-left area is copied; the picture keeps its size.
bool ImageImpl::copyFrom(IFrame* other) {
    if (bits_ == 0 || !other) return false;
    for (int y = 0; y < height_ && y < other->height(); ++y) {
        for (int x = 0; x < width_ && x < other->width(); ++x) {
            int index = 0;
            // Pixels that either side refuses are passed over and the result is still true: index
            // 20 copied into a 4-bit picture leaves the old index there.
            if (other->get(x, y, index)) set(x, y, index);
        }
    }
    return true;
}

bool ImageImpl::copyFrom(Image* other) {
    if (!other) return false;
    // The cast selects the indexed overload; without it this function would call itself without
    // end.
    if (bits_ != 0) return copyFrom(static_cast<IFrame*>(other));
    for (int y = 0; y < height_ && y < other->height(); ++y) {
        for (int x = 0; x < width_ && x < other->width(); ++x) {
            Color4B colour{};
            if (other->get(x, y, colour)) set(x, y, colour);
        }
    }
    return true;
}

bool ImageImpl::resize(int width, int height) {
    if (bits_ != 0 || width < 1 || height < 1 || !image_size_allowed(width, height)) return false;
    auto* resized = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(width) * height, 4));
    if (!resized) return false;
    // The resizer reads the old buffer while it fills the new one, so the old is released only
    // afterwards, by adopt, and survives a failure. The zero strides mean rows without padding. An
    // empty picture has nothing to scale and becomes a transparent one.
    if (pixels_ && !stbir_resize_uint8(pixels_, width_, height_, 0, resized, width, height, 0, 4)) {
        std::free(resized);
        return false;
    }
    adopt(resized, width, height, 4, 0);
    return true;
}

Image* image_create() { return lmp_new<ImageImpl>(); }

void image_destroy(Image* image) {
    if (!image) return;
    // The object came from lmp_new, so the destructor is run by hand, freeing the pixels, before
    // the object's own memory is handed back; delete would not match.
    image->~Image();
    lmp_push_mem(reinterpret_cast<char*>(image));
}

int image_get_width(const Image* image) { return image->width(); }

int image_get_height(const Image* image) { return image->height(); }

bool image_get_pixel(const Image* image, int x, int y, int* index) {
    return image && index && image->get(x, y, *index);
}

bool image_set_pixel(Image* image, int x, int y, int index) { return image && image->set(x, y, index); }

// The pointer leads into the picture's own buffer and dangles once the picture is resized,
// reloaded blank or destroyed.
const unsigned char* image_get_bytes(const Image* image) { return image ? image->bytes() : nullptr; }
