/*
 * Reads and writes the JSON pieces that asset files share. Look-ups answer null or false for a
 * missing or mistyped member, so callers can chain them and test once.
 */
#include "asset_json.h"

#include <cstdint>

#include "image.h"
#include "json.h"

using rapidjson::Value;

bool asset_json_parse(const std::string& text, rapidjson::Document& doc) {
    rapidjson::ParseResult parsed = json_parse_document(doc, text.c_str(), text.size());
    return !json_process_parsing_result(parsed, doc, nullptr, text.c_str());
}

// The pointer reaches into object and lasts only as long as its document is left unchanged.
const Value* asset_json_member(const Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool asset_json_int(const Value& object, const char* key, int* out) {
    const Value* value = asset_json_member(object, key);
    if (!value || !value->IsInt()) return false;
    *out = value->GetInt();
    return true;
}

Image* asset_json_frame_image(const Value* frame) {
    if (!frame || !frame->IsObject()) return nullptr;
    int width = 0, height = 0;
    const Value* data = asset_json_member(*frame, "data");
    if (!asset_json_int(*frame, "width", &width) || !asset_json_int(*frame, "height", &height) || !data ||
        !data->IsArray())
        return nullptr;
    // A 4 by 3 frame needs at least 12 entries; extra ones pass this test.
    if (width < 1 || height < 1 || (std::int64_t)width * height > (std::int64_t)data->Size()) return nullptr;
    Image* image = image_create();
    if (image && !image_frame_load_json(image, *frame)) {
        image_destroy(image);
        image = nullptr;
    }
    return image;
}

void asset_json_add_frame(Value& object, const char* key, const Image* image, rapidjson::Document& doc) {
    Value frame;
    image_frame_save_json(image, frame, doc);
    // key is referenced, not copied, so it must outlive doc; frame is moved into object.
    object.AddMember(rapidjson::StringRef(key), frame, doc.GetAllocator());
}
