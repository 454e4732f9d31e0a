// Reading and writing pictures: colour formats through stb, indexed
// pictures as the "IDXB" blob. Sizes are checked against the caps before
// any pixel buffer is allocated, and a failed load keeps the old picture.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "bytes.h"
#include "encoding.h"
#include "file_replace.h"
#include "image.h"
#include "image_claims.h"
#include "lmp_interpreter.h"
#include "text.h"

// Declared by stb_image_write only where its implementation is compiled;
// the library exports it.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int x, int y, int n,
                                                int* out_len);

// Both directions use these four bytes: indexed_blob writes them first and parse_header requires
// them. ImageImpl::loadBytes also picks its decoder by them alone.
const unsigned char INDEXED_HEADER[4] = {'I', 'D', 'X', 'B'};

namespace {

struct IndexedHeader {
    int width, height, bits;
};

std::uint32_t u32_at(const unsigned char* p) { return bytes_decode_le<std::uint32_t>(p); }

// A header whose picture can be allocated: a non-empty size within the
// caps and a bit count from 1 up (0 would make a colour picture of one
// byte per pixel).
bool parse_header(const unsigned char* data, std::size_t size, IndexedHeader& out) {
    // The size test must come before the memcmp and the u32_at reads below, as it is what keeps
    // them inside a short buffer.
    if (!data || size < INDEXED_HEADER_SIZE || std::memcmp(data, INDEXED_HEADER, 4) != 0) return false;
    std::uint32_t width = u32_at(data + 4), height = u32_at(data + 8), bits = u32_at(data + 12);
    // The fields are still unsigned here. A bit count above INT_MAX would turn negative in the
    // cast below, so it is refused first.
    if (width == 0 || height == 0 || bits == 0 || bits > INT_MAX || !image_size_allowed(width, height)) return false;
    out = {static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits)};
    return true;
}

// The width is widened before the multiplication, so the product is formed in size_t and not in
// int: 50000 × 50000 is 2,500,000,000, more than a 32-bit int holds.
std::size_t pixel_count(const IndexedHeader& h) { return static_cast<std::size_t>(h.width) * h.height; }

void report(const IndexedHeader& h, int* width, int* height, int* bits) {
    if (width) *width = h.width;
    if (height) *height = h.height;
    if (bits) *bits = h.bits;
}

// stb's header reading gives a BMP stored top down a negative height.
bool colour_size_allowed(int width, int height) {
    // Widening to 64 bits before taking the absolute value gives even INT_MIN a positive
    // counterpart. A height of -480 is checked as 480 rows.
    std::int64_t rows = std::llabs(static_cast<std::int64_t>(height));
    return width > 0 && rows > 0 && image_size_allowed(width, rows);
}

// Writes the lowest byte first, the order u32_at reads back: 258 (0x102) becomes 2, 1, 0, 0.
void append_u32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The mirror of parse_header: signature, width, height, bits, then one byte per pixel whatever the
// bit count. The caller must have checked that bytes() is not null, as encode does.
std::vector<unsigned char> indexed_blob(const ImageImpl& image) {
    std::vector<unsigned char> blob(INDEXED_HEADER, INDEXED_HEADER + 4);
    append_u32(blob, static_cast<std::uint32_t>(image.width()));
    append_u32(blob, static_cast<std::uint32_t>(image.height()));
    append_u32(blob, static_cast<std::uint32_t>(image.bits()));
    blob.insert(blob.end(), image.bytes(), image.bytes() + static_cast<std::size_t>(image.width()) * image.height());
    return blob;
}

// The write callback handed to stb, with the output vector as its context. stb may deliver a
// picture in many pieces, so each call appends, and the vector has to be empty before the first
// one.
void append_chunk(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A colour picture in one of the four formats, encoded whole in memory.
bool encode_colour(const ImageImpl& image, const std::string& format, std::vector<unsigned char>& out) {
    int w = image.width(), h = image.height();
    const unsigned char* pixels = image.bytes();
    out.clear();
    if (format == "png") {
        int length = 0;
        // Unlike the other writers, this one returns a block of its own, so the bytes are copied
        // into out and the block is freed here.
        unsigned char* png = stbi_write_png_to_mem(pixels, w * 4, w, h, 4, &length);
        if (!png) return false;
        out.assign(png, png + length);
        std::free(png);
        return true;
    }
    if (format == "bmp") return stbi_write_bmp_to_func(append_chunk, &out, w, h, 4, pixels) != 0;
    if (format == "tga") return stbi_write_tga_to_func(append_chunk, &out, w, h, 4, pixels) != 0;
    // 100 is the top of stb's quality scale. JPEG has no alpha, so the fourth channel is lost in
    // this format.
    if (format == "jpg")
        return w > 0 && h > 0 && stbi_write_jpg_to_func(append_chunk, &out, w, h, 4, pixels, 100) != 0;
    return false;
}

// The blob of an indexed picture or the encoded colour picture.
bool encode(const ImageImpl& image, const char* format, std::vector<unsigned char>& out) {
    if (!image.bytes()) return false;
    // A bit count of 0 marks a colour picture. For an indexed one the format is not looked at, so
    // asking for "png" still gives the blob.
    if (image.bits() != 0) {
        out = indexed_blob(image);
        return true;
    }
    return encode_colour(image, format ? format : "png", out);
}

// A picture file whole, for the one decoder over memory; stb takes its
// length as an int.
bool read_whole_file(const char* path, std::vector<unsigned char>& content) {
    std::FILE* file = path ? std::fopen(Encoding::toOs(path).c_str(), "rb") : nullptr;
    if (!file) return false;
    // The length comes from seeking to the end; a failed seek or ftell gives -1, which the next
    // line turns into failure.
    long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    // The INT_MAX bound lets callers cast the content's size to int. An empty file passes and
    // counts as read; the decoder then refuses its zero size.
    bool read = length >= 0 && length <= INT_MAX && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        content.resize(static_cast<std::size_t>(length));
        read = std::fread(content.data(), 1, content.size(), file) == content.size();
    }
    std::fclose(file);
    return read;
}

std::string mapped_path(LMPInterpreter* interpreter, const char* path) {
    return file_pather_apply(interpreter ? lmp_get_file_pather(interpreter) : nullptr, path);
}

}  // namespace

unsigned char* image_load_colored_from_file(const char* path, int* width, int* height, int* channels, int desired) {
    std::vector<unsigned char> content;
    if (!read_whole_file(path, content)) {
        // When the file can't be read, channels is still set but width and height are left as the
        // caller had them.
        if (channels) *channels = desired;
        return nullptr;
    }
    return image_load_colored_from_bytes(content.data(), static_cast<int>(content.size()), width, height, channels,
                                         desired);
}

// Every colour picture is decoded here: the bytes must hold what the header
// claims (checked first, as reading the header is already decoding), and
// its size must be within the caps.
unsigned char* image_load_colored_from_bytes(const unsigned char* data, int size, int* width, int* height,
                                             int* channels, int desired) {
    // Reports the channel count asked for, which is the layout of the returned pixels; the file's
    // own count goes into c and is dropped.
    if (channels) *channels = desired;
    if (!data || size <= 0) return nullptr;
    int w = 0, h = 0, c = 0;
    unsigned char* pixels = nullptr;
    // The order of the three tests matters: each one runs only if the one before it passed, and
    // the full decode, which allocates the pixels, comes last.
    if (image_bytes_hold_pixels(data, static_cast<std::size_t>(size)) &&
        stbi_info_from_memory(data, size, &w, &h, &c) && colour_size_allowed(w, h))
        pixels = stbi_load_from_memory(data, size, &w, &h, &c, desired);
    // The size is written even when null is returned. A picture refused by the caps still reports
    // its claimed size, while one refused by the first test reports 0 × 0.
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

// Reads the header first and allocates only once parse_header accepts it. The outputs are written
// on success alone, and bytes after the last pixel are ignored.
unsigned char* image_load_indexed_from_file(const char* path, int* width, int* height, int* bits) {
    std::FILE* file = path ? std::fopen(Encoding::toOs(path).c_str(), "rb") : nullptr;
    if (!file) return nullptr;
    unsigned char header[INDEXED_HEADER_SIZE];
    IndexedHeader h{};
    unsigned char* pixels = nullptr;
    if (std::fread(header, 1, sizeof header, file) == sizeof header && parse_header(header, sizeof header, h)) {
        pixels = static_cast<unsigned char*>(std::malloc(pixel_count(h)));
        // A file that ends early gives no partial picture: the buffer is freed and null is
        // returned.
        if (pixels && std::fread(pixels, 1, pixel_count(h), file) != pixel_count(h)) {
            std::free(pixels);
            pixels = nullptr;
        }
    }
    std::fclose(file);
    if (pixels) report(h, width, height, bits);
    return pixels;
}

unsigned char* image_load_indexed_from_bytes(const unsigned char* data, int size, int* width, int* height,
                                             int* bits) {
    IndexedHeader h{};
    if (size < 0 || !parse_header(data, static_cast<std::size_t>(size), h)) return nullptr;
    // The subtraction can't wrap, because parse_header has already refused anything shorter than
    // the header. A 4 × 3 picture needs at least 12 bytes after it.
    if (static_cast<std::size_t>(size) - INDEXED_HEADER_SIZE < pixel_count(h)) return nullptr;
    auto* pixels = static_cast<unsigned char*>(std::malloc(pixel_count(h)));
    if (!pixels) return nullptr;
    std::memcpy(pixels, data + INDEXED_HEADER_SIZE, pixel_count(h));
    report(h, width, height, bits);
    return pixels;
}

void image_destroy_ptr(unsigned char* pixels) { stbi_image_free(pixels); }

bool ImageImpl::loadFile(LMPInterpreter* interpreter, const char* path) {
    std::string mapped = mapped_path(interpreter, path);
    int w = 0, h = 0, bits = 0, channels = 0;
    unsigned char* pixels = nullptr;
    // The extension is tested on the mapped path, not on the one passed in. Only this name decides
    // between the two loaders; the content is not tried as the other kind.
    if (text_ends_with(mapped.c_str(), ".frame", true)) {
        pixels = image_load_indexed_from_file(mapped.c_str(), &w, &h, &bits);
        channels = 1;
    } else {
        pixels = image_load_colored_from_file(mapped.c_str(), &w, &h, &channels, 4);
    }
    if (!pixels) return false;
    // adopt receives the buffer, which is not freed here afterwards. bits is still 0 for a colour
    // picture, and that is how encode tells the two kinds apart.
    adopt(pixels, w, h, channels, bits);
    return true;
}

bool ImageImpl::loadBytes(const unsigned char* data, int size) {
    int w = 0, h = 0, bits = 0, channels = 1;
    unsigned char* pixels = nullptr;
    // Here the content decides, as there is no name. Data that starts with the signature but has a
    // bad header fails without being tried as a colour picture.
    if (data && size >= 4 && std::memcmp(data, INDEXED_HEADER, 4) == 0)
        pixels = image_load_indexed_from_bytes(data, size, &w, &h, &bits);
    else
        pixels = image_load_colored_from_bytes(data, size, &w, &h, &channels, 4);
    if (!pixels) return false;
    adopt(pixels, w, h, channels, bits);
    return true;
}

bool ImageImpl::saveFile(LMPInterpreter* interpreter, const char* path, const char* format) {
    std::vector<unsigned char> encoded;
    // The whole picture is encoded in memory first, so a failed encoding never reaches the target
    // file.
    if (!encode(*this, format, encoded)) return false;
    return file_replace_contents(Encoding::toOs(mapped_path(interpreter, path).c_str()), encoded.data(),
                                 encoded.size());
}

bool ImageImpl::saveBytes(Bytes* out, const char* format) {
    std::vector<unsigned char> encoded;
    if (!out || !encode(*this, format, encoded)) return false;
    // Cleared only once encoding has succeeded, so a failure leaves the caller's old bytes in
    // place.
    out->clear();
    out->pushBack(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    return true;
}
