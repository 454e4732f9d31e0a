// Picture loading from memory: IDXB blobs and every colour format stb
// decodes. Whatever loads must describe a buffer that can be read whole,
// and saving it again must succeed.
#include <climits>
#include <cstdint>
#include <cstring>

#include "bytes.h"
#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INT_MAX) return 0;
    Image* image = image_create();
    if (image->loadBytes(data, static_cast<int>(size))) {
        std::size_t length = static_cast<std::size_t>(image->width()) * image->height() * image->channels();
        unsigned sum = 0;
        for (std::size_t i = 0; i < length; ++i) sum += image->bytes()[i];
        Bytes* out = bytes_create();
        if (!image->saveBytes(out, "png") || (image->bits() != 0 && out->getSize() != 16 + length))
            __builtin_trap();
        bytes_destroy(out);
        (void)sum;
    }
    image_destroy(image);
    return 0;
}
