// The readers of a disk's asset files. Each file is one JSON object read
// with fixed types; a file that lacks what its kind needs is refused as a
// whole (a sprite keeps the frames read before the failure, a map the
// layers), never partly trusted.
#include "driver_sdl_assets.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "auto_release.h"
#include "file_info.h"
#include "file_replace.h"
#include "image.h"
#include "json.h"
#include "lmp_interpreter.h"
#include "path.h"

namespace {

using rapidjson::Value;

// The file parsed into `doc`, whose root must be an object with members.
bool read_asset(Driver* driver, const char* path, bool underContent, JsonDocument& json) {
    // This test comes before driver_sdl_asset_path, which builds a std::string from the path and
    // so must not be given null.
    if (!path) return false;
    std::string full = driver_sdl_asset_path(driver, path, underContent);
    LMPAutoRelease<FileInfo> info(file_info_create(full.c_str()), file_info_destroy);
    if (!info || !info->exists()) return false;
    std::string text = info->readAll();
    rapidjson::Document& doc = json.document;
    rapidjson::ParseResult parsed = json_parse_document(doc, text.c_str(), text.size());
    // A true result counts as a failed parse; the full path and the text are handed over along
    // with the result.
    if (json_process_parsing_result(parsed, doc, full.c_str(), text.c_str())) return false;
    // An empty object is refused like a root of another type. Callers can then look up keys in
    // json.document straight away.
    return doc.IsObject() && doc.MemberCount() > 0;
}

// The pointer points into the parsed document, so it lasts only as long as the caller's
// JsonDocument. A missing key and a value that is no object both give null, which leaves callers
// one test to make.
const Value* member(const Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// An integer literal within 32 bits; 1.0 is no int.
bool int_field(const Value& object, const char* key, int* out) {
    const Value* value = member(object, key);
    // On a refusal *out is not written, so the caller's starting value stands; the other field
    // readers do the same.
    if (!value || !value->IsInt()) return false;
    *out = value->GetInt();
    return true;
}

// A literal with a fraction or an exponent, within the range of a float; 1
// is no float.
bool float_field(const Value& object, const char* key, float* out) {
    const Value* value = member(object, key);
    if (!value || !value->IsDouble()) return false;
    double number = value->GetDouble();
    // The test is negated so that a NaN fails it as well. 1e39 is a valid double but lies above
    // FLT_MAX (about 3.4e38), so it is refused before the cast.
    if (!(std::fabs(number) <= FLT_MAX)) return false;
    *out = static_cast<float>(number);
    return true;
}

bool string_field(const Value& object, const char* key, std::string* out) {
    const Value* value = member(object, key);
    if (!value || !value->IsString()) return false;
    // The length is passed along so that a string with an escaped zero character in it is copied
    // whole.
    out->assign(value->GetString(), value->GetStringLength());
    return true;
}

// The picture of a frame JSON object, or null for one the image refuses.
// The data must hold an index per pixel before any pixel is allocated, so a
// few bytes of JSON never claim a huge picture.
Image* frame_image(const Value* frame) {
    if (!frame || !frame->IsObject()) return nullptr;
    int width = 0, height = 0;
    const Value* data = member(*frame, "data");
    if (!int_field(*frame, "width", &width) || !int_field(*frame, "height", &height) || !data || !data->IsArray())
        return nullptr;
    // The signs are tested first because two negative sizes would give a positive product. The
    // product is taken in 64 bits: 65536 by 65536 is 2^32, which does not fit an int. An 8 by 8
    // picture needs at least 64 elements; a zero size passes here and is left to the image.
    if (width < 0 || height < 0 || (std::int64_t)width * height > (std::int64_t)data->Size()) return nullptr;
    Image* image = image_create();
    // The image belongs to this function until it is returned, so a refused load must destroy it.
    // After that the caller has to release it or hand it on.
    if (image && !image_frame_load_json(image, *frame)) {
        image_destroy(image);
        image = nullptr;
    }
    return image;
}

// The low 8 bits of an int, so 256 is 0 and -1 is 255.
std::uint8_t low_byte(int value) { return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFF); }

// Four ints give red, green, blue and alpha; anything else stays clear.
Color4B palette_entry(const Value& element) {
    // Every channel is checked before one is written, so [255, 0, "x", 255] gives a clear entry
    // and not a half-filled one.
    Color4B colour{0, 0, 0, 0};
    if (!element.IsArray() || element.Size() != 4) return colour;
    for (const Value& channel : element.GetArray())
        if (!channel.IsInt()) return colour;
    colour.r = low_byte(element[0].GetInt());
    colour.g = low_byte(element[1].GetInt());
    colour.b = low_byte(element[2].GetInt());
    colour.a = low_byte(element[3].GetInt());
    return colour;
}

}  // namespace

// The path must not be null, since both branches use it as a string. Without underContent it comes
// back unchanged; a missing driver or interpreter means that a null pather is applied.
std::string driver_sdl_asset_path(Driver* driver, const char* path, bool underContent) {
    if (!underContent) return path;
    std::string inside = Path::combine("content", path);
    LMPInterpreter* interpreter = driver ? driver->interpreter() : nullptr;
    return file_pather_apply(interpreter ? lmp_get_file_pather(interpreter) : nullptr, inside.c_str());
}

Color4B* driver_sdl_palette_load(Driver* driver, const char* path, int* count, bool underContent) {
    JsonDocument json;
    if (!read_asset(driver, path, underContent, json)) return nullptr;
    const Value* colors = member(json.document, "colors");
    if (!colors || !colors->IsArray()) return nullptr;
    int n = (int)colors->Size();
    Color4B* palette = driver_palette_create(n);
    if (!palette) return nullptr;
    // A malformed element becomes a clear colour instead of being dropped, so the colours after it
    // keep their indices.
    for (int i = 0; i < n; ++i) palette[i] = palette_entry((*colors)[i]);
    // The count is written last, so a caller that gets null finds its variable unchanged.
    if (count) *count = n;
    return palette;
}

DriverTiles* driver_sdl_tiles_load(Driver* driver, const DriverPalette* palette, const char* path,
                                   bool underContent) {
    JsonDocument json;
    if (!read_asset(driver, path, underContent, json)) return nullptr;
    int width = 0, height = 0;
    // These two only have to be present as ints. The picture's size comes from the nested "data"
    // object, which carries its own width, height and index array.
    if (!int_field(json.document, "width", &width) || !int_field(json.document, "height", &height)) return nullptr;
    // The holder releases the picture on each return path: the tile set keeps the surface made
    // from it, not the picture itself.
    LMPAutoRelease<Image> image(frame_image(member(json.document, "data")), image_destroy);
    if (!image) return nullptr;
    DriverTiles* tiles = driver_tiles_create();
    if (!tiles) return nullptr;
    tiles->columns = 8;
    tiles->rows = 30;
    if (driver && palette) driver->createSurface(tiles->surface, image.get(), palette, true);
    return tiles;
}

bool driver_sdl_sprite_append(Driver* driver, DriverSprite* sprite, const char* path, int paletteIndex,
                              bool underContent) {
    JsonDocument json;
    if (!sprite || !driver || !read_asset(driver, path, underContent, json)) return false;
    const Value* frames = member(json.document, "frames");
    if (!frames || !frames->IsArray()) return false;
    for (const Value& element : frames->GetArray()) {
        float interval = 0.0f;
        std::string tag;
        // The tag must be present even when it is empty, and an interval written as 1 is refused
        // where 1.0 is taken. Both are read before the picture is made, so a failure here has
        // nothing to release.
        if (!float_field(element, "interval", &interval) || !string_field(element, "tag", &tag)) return false;
        Image* image = frame_image(member(element, "data"));
        if (!image) return false;
        // The renderable is requested first because the frame is stored together with its id.
        unsigned id = driver->asyncGenerateSpriteFrame(image, paletteIndex);
        sprite->addFrame(image, id, interval, tag.empty() ? nullptr : tag.c_str());
        // The first frame gives an unsized sprite its size, which driver_sdl_sprite_append_blank
        // later compares its own frames with.
        if (sprite->width() == 0 && sprite->height() == 0) {
            sprite->width(image->width());
            sprite->height(image->height());
        }
    }
    return true;
}

std::vector<DriverLayer*> driver_sdl_map_load(Driver* driver, const char* path, int tilesIndex, bool underContent) {
    std::vector<DriverLayer*> layers;
    JsonDocument json;
    if (!driver || !read_asset(driver, path, underContent, json)) return layers;
    const Value* list = member(json.document, "layers");
    if (!list || !list->IsArray()) return layers;
    for (const Value& element : list->GetArray()) {
        std::string type;
        Vec2I overlap;
        if (!element.IsObject() || !string_field(element, "type", &type) ||
            !int_field(element, "overlap_x", &overlap.x) || !int_field(element, "overlap_y", &overlap.y))
            break;
        Image* image = frame_image(member(element, "data"));
        if (!image) break;
        DriverLayer* layer = driver_layer_create();
        // The picture has no layer to hold it yet, so it must be destroyed here before the loop
        // ends.
        if (!layer) {
            image_destroy(image);
            break;
        }
        // Only a layer of type "render" asks for a renderable. Another type keeps its picture with
        // id 0 and is marked as not renderable.
        bool render = type == "render";
        layer->id(render ? driver->asyncGenerateMapLayer(image, tilesIndex) : 0);
        layer->image(image);
        layer->overlap(overlap);
        layer->renderable(render);
        layers.push_back(layer);
    }
    return layers;
}

bool driver_sdl_quantized_load(Driver* driver, DriverQuantized* quantized, const char* path, int paletteIndex,
                               bool underContent) {
    JsonDocument json;
    if (!quantized || !driver || !read_asset(driver, path, underContent, json)) return false;
    Image* image = frame_image(member(json.document, "quantized"));
    // The record is touched only after this point, so a failed load leaves its former id and image
    // in place.
    if (!image) return false;
    quantized->id(driver->asyncGenerateQuantized(image, paletteIndex));
    quantized->image(image);
    return true;
}
