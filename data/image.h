#pragma once
// The one picture type: a true-colour picture (four bytes per pixel, r g b
// a) or a palette-indexed one (one index byte per pixel, with a declared
// number of bits per index). Indexed pictures travel as the "IDXB" blob
// (".frame" files) and, inside asset files, as the frame JSON object.
//
// Plugins call images through the virtual tables, so the order of the
// virtual members is fixed: never reorder, insert or remove one.
#include <cstddef>
#include <cstdint>

#include <rapidjson/document.h>

#include "complex_values.h"
#include "lm_api.h"

class Bytes;
struct LMPInterpreter;

// An indexed picture.
class IFrame {
public:
    virtual int width() const = 0;
    virtual int height() const = 0;
    // 0 for a colour picture, else the bits per palette index.
    virtual int bits() const = 0;
    virtual bool get(int x, int y, int& index) const = 0;
    virtual bool set(int x, int y, const int& index) = 0;
    virtual bool copyFrom(IFrame* other) = 0;
    virtual bool loadBlank(int width, int height, int bits) = 0;
};

class Image : public IFrame {
public:
    using IFrame::copyFrom;
    using IFrame::get;
    using IFrame::set;

    virtual const unsigned char* bytes() const = 0;
    virtual unsigned char* bytes() = 0;
    virtual int channels() const = 0;
    virtual bool resize(int width, int height) = 0;
    virtual bool get(int x, int y, Color4B& colour) = 0;
    virtual bool set(int x, int y, const Color4B& colour) = 0;
    virtual bool quantize(Color4B* palette, std::size_t count, bool nearestOnly) = 0;
    virtual bool copyFrom(Image* other) = 0;
    // Script paths go through the interpreter's file pather when it has one.
    // A failed load leaves the picture as it was.
    virtual bool loadFile(LMPInterpreter* interpreter, const char* path) = 0;
    virtual bool loadBytes(const unsigned char* data, int size) = 0;
    // Formats "png", "bmp", "tga" and "jpg" (exact spelling) for colour
    // pictures; an indexed picture is always written as its blob. Files are
    // replaced whole or not at all.
    virtual bool saveFile(LMPInterpreter* interpreter, const char* path, const char* format) = 0;
    virtual bool saveBytes(Bytes* out, const char* format) = 0;
    virtual ~Image() = default;
};

class ImageImpl : public Image {
public:
    ImageImpl() = default;
    ImageImpl(const ImageImpl&) = delete;
    ImageImpl& operator=(const ImageImpl&) = delete;
    ~ImageImpl() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    int bits() const override { return bits_; }
    bool get(int x, int y, int& index) const override;
    bool set(int x, int y, const int& index) override;
    bool copyFrom(IFrame* other) override;
    bool loadBlank(int width, int height, int bits) override;

    const unsigned char* bytes() const override { return pixels_; }
    unsigned char* bytes() override { return pixels_; }
    int channels() const override { return channels_; }
    bool resize(int width, int height) override;
    bool get(int x, int y, Color4B& colour) override;
    bool set(int x, int y, const Color4B& colour) override;
    bool quantize(Color4B* palette, std::size_t count, bool nearestOnly) override;
    bool copyFrom(Image* other) override;
    bool loadFile(LMPInterpreter* interpreter, const char* path) override;
    bool loadBytes(const unsigned char* data, int size) override;
    bool saveFile(LMPInterpreter* interpreter, const char* path, const char* format) override;
    bool saveBytes(Bytes* out, const char* format) override;

    // Takes a malloc'ed buffer of width × height × channels bytes, freeing
    // the old one.
    void adopt(unsigned char* pixels, int width, int height, int channels, int bits);

private:
    bool inside(int x, int y) const { return pixels_ && x >= 0 && y >= 0 && x < width_ && y < height_; }
    void release();

    int bits_ = 0;
    unsigned char* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
};

// The four bytes that begin an indexed blob, and its header's length.
extern const unsigned char INDEXED_HEADER[4];
constexpr std::size_t INDEXED_HEADER_SIZE = 16;

// Pictures larger than this, from files, blobs, JSON or scripts, are
// refused before anything is allocated.
constexpr std::int64_t IMAGE_MAX_SIDE = 32768;
constexpr std::int64_t IMAGE_MAX_PIXELS = std::int64_t{1} << 26;
// True when width × height pixels of `channels` bytes may be allocated.
bool image_size_allowed(std::int64_t width, std::int64_t height);

Image* image_create();
void image_destroy(Image* image);
int image_get_width(const Image* image);
int image_get_height(const Image* image);
bool image_get_pixel(const Image* image, int x, int y, int* index);
bool image_set_pixel(Image* image, int x, int y, int index);
const unsigned char* image_get_bytes(const Image* image);

// Colour loaders: 8 bits per channel, `desired` channels; the result is
// freed with image_destroy_ptr. *channels is set to `desired` in any case.
unsigned char* image_load_colored_from_file(const char* path, int* width, int* height, int* channels, int desired);
unsigned char* image_load_colored_from_bytes(const unsigned char* data, int size, int* width, int* height,
                                             int* channels, int desired);
// Indexed loaders: the index bytes of a whole, well-sized blob, freed with
// free; null for anything else.
unsigned char* image_load_indexed_from_file(const char* path, int* width, int* height, int* bits);
unsigned char* image_load_indexed_from_bytes(const unsigned char* data, int size, int* width, int* height,
                                             int* bits);
void image_destroy_ptr(unsigned char* pixels);

bool image_frame_load_json(IFrame* frame, const rapidjson::Value& value);
bool image_frame_save_json(const IFrame* frame, rapidjson::Value& out, rapidjson::Document& document);

// Quantizer settings; the boot program changes them through the image
// script library.
int image_get_quantizer_red_weight();
int image_get_quantizer_green_weight();
int image_get_quantizer_blue_weight();
int image_get_quantizer_alpha_weight();
int image_get_quantized_group_size();
int image_get_quantizer_editable_threshold();
void image_set_quantizer_rgba_weight(int r, int g, int b, int a);
void image_set_quantizer_group_size(int n);
void image_set_quantizer_editable_threshold(int n);
