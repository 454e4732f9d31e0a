// The frame JSON object from arbitrary JSON text: a frame that loads must
// write back the same size and depth.
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError()) return 0;
    Image* image = image_create();
    if (image_frame_load_json(image, document)) {
        rapidjson::Document out;
        rapidjson::Value value;
        image_frame_save_json(image, value, out);
        if (value["width"].GetInt() != image->width() || value["depth"].GetInt() != image->bits() ||
            value["data"].Size() != static_cast<rapidjson::SizeType>(image->width() * image->height()))
            __builtin_trap();
    }
    image_destroy(image);
    return 0;
}
