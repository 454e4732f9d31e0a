// The frame JSON object asset files carry indexed pictures in:
// {"width": w, "height": h, "depth": bits, "data": [w × h indices]}.
#include <rapidjson/document.h>

#include "image.h"

namespace {

// IsInt is false for strings, for 1.5 and for whole numbers outside 32 bits, so a true answer
// makes the later GetInt calls valid.
bool has_int(const rapidjson::Value& object, const char* name) {
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsInt();
}

}  // namespace

// A failure part-way through the data keeps the pixels set before it.
bool image_frame_load_json(IFrame* frame, const rapidjson::Value& value) {
    if (!frame || !value.IsObject()) return false;
    if (!has_int(value, "width") || !has_int(value, "height") || !has_int(value, "depth")) return false;
    auto data = value.FindMember("data");
    if (data == value.MemberEnd() || !data->value.IsArray()) return false;
    int width = value["width"].GetInt(), height = value["height"].GetInt();
    // Every check above leaves the frame untouched; from here on its old picture is replaced.
    if (!frame->loadBlank(width, height, value["depth"].GetInt())) return false;
    const auto& indices = data->value.GetArray();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows follow each other without gaps: in a frame 4 wide, x = 1, y = 2 is entry 2 × 4
            // + 1 = 9. Entries past width × height are ignored.
            rapidjson::SizeType k = static_cast<rapidjson::SizeType>(y) * static_cast<rapidjson::SizeType>(width) +
                                    static_cast<rapidjson::SizeType>(x);
            if (k >= indices.Size() || !indices[k].IsInt()) return false;
            frame->set(x, y, indices[k].GetInt());
        }
    }
    return true;
}

bool image_frame_save_json(const IFrame* frame, rapidjson::Value& out, rapidjson::Document& document) {
    if (!frame) return false;
    auto& allocator = document.GetAllocator();
    int width = frame->width(), height = frame->height();
    rapidjson::Value data(rapidjson::kArrayType);
    data.Reserve(static_cast<rapidjson::SizeType>(width * height), allocator);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int index = 0;
            // A pixel that can't be read is written as 0 and not skipped, since a missing entry
            // would shift all later ones when loading.
            if (!frame->get(x, y, index)) index = 0;
            data.PushBack(index, allocator);
        }
    }
    out.SetObject();
    out.AddMember("width", width, allocator);
    out.AddMember("height", height, allocator);
    out.AddMember("depth", frame->bits(), allocator);
    // AddMember moves the array into out and leaves data null. The members live in the document's
    // pool, so out must not outlive it.
    out.AddMember("data", data, allocator);
    return true;
}
