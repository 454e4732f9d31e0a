/*
 * Keeps a palette's colours in an array obtained from the driver and moves them between that array
 * and JSON. Loading copies in the defaults first and then lays the file's colours over them, so a
 * missing or damaged file still leaves those defaults in place. The other methods work on the same
 * palette_ pointer, where null means not loaded, and count_ fixes how many entries they walk.
 */
#include "asset_palette.h"

#include <algorithm>

#include "asset_json.h"
#include "driver_records.h"
#include "file_info.h"
#include "json.h"

using rapidjson::Value;

const Color4B AssetPalette::DEFAULT_COLORS[DEFAULT_COUNT] = {
    {0, 0, 0, 0},         {29, 43, 83, 255},   {126, 37, 83, 255},  {0, 135, 81, 255},
    {171, 82, 54, 255},   {95, 87, 79, 255},   {194, 195, 199, 255}, {255, 241, 232, 255},
    {255, 0, 77, 255},    {255, 163, 0, 255},  {255, 236, 39, 255}, {0, 228, 54, 255},
    {41, 173, 255, 255},  {131, 118, 156, 255}, {255, 119, 168, 255}, {255, 204, 170, 255},
};

namespace {

// Four integers, each cut to its low 8 bits; anything else is no colour.
bool read_colour(const Value& element, Color4B* colour) {
    if (!element.IsArray() || element.Size() != 4) return false;
    for (const Value& channel : element.GetArray())
        if (!channel.IsInt()) return false;
    // Channels outside 0 to 255 wrap rather than clamp: 300 becomes 44 and -1 becomes 255.
    auto low = [&](int i) { return (std::uint8_t)((unsigned)element[i].GetInt() & 0xFF); };
    *colour = Color4B{low(0), low(1), low(2), low(3)};
    return true;
}

}  // namespace

bool AssetPalette::load() {
    if (palette_) return true;
    // The driver takes an int, so a larger count would be mangled by the cast below; palette_
    // stays null instead.
    if (count_ > (unsigned long)INT32_MAX) return true;
    palette_ = driver_palette_create((int)count_);
    if (!palette_) return true;
    std::copy_n(DEFAULT_COLORS, std::min<unsigned long>(count_, DEFAULT_COUNT), palette_);
    loadBegun();
    std::string text = file() ? file()->readAll() : std::string();
    JsonDocument json;
    const Value* colors = asset_json_parse(text, json.document) ? asset_json_member(json.document, "colors") : nullptr;
    if (!colors || !colors->IsArray()) {
        loadFailed(text);
        return true;
    }
    // The shorter side sets the limit: with count_ 16, a file of 20 colours gives its first 16,
    // and a file of 4 replaces only entries 0 to 3. A malformed entry is skipped and keeps its
    // earlier colour.
    unsigned long n = std::min<unsigned long>(colors->Size(), count_);
    for (unsigned long i = 0; i < n; ++i) read_colour((*colors)[(rapidjson::SizeType)i], &palette_[i]);
    loadSucceeded();
    return true;
}

bool AssetPalette::unload() {
    driver_palette_destroy(palette_);
    palette_ = nullptr;
    return true;
}

bool AssetPalette::serialize(std::string& out) const {
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    auto& allocator = doc.GetAllocator();
    Value colors(rapidjson::kArrayType);
    // Reads palette_ unchecked, so the palette must be loaded whenever count_ is above zero.
    for (unsigned long i = 0; i < count_; ++i) {
        const Color4B& c = palette_[i];
        Value entry(rapidjson::kArrayType);
        entry.PushBack((unsigned)c.r, allocator).PushBack((unsigned)c.g, allocator);
        entry.PushBack((unsigned)c.b, allocator).PushBack((unsigned)c.a, allocator);
        colors.PushBack(entry, allocator);
    }
    doc.SetObject();
    doc.AddMember("colors", colors, allocator);
    return json_write(doc, out);
}

bool AssetPalette::save(Disk* disk, bool unload) {
    return saveContent(disk, unload, palette_ != nullptr, [this](std::string& out) { return serialize(out); });
}

int AssetPalette::indexOfTransparent() const {
    if (!palette_) return -1;
    int lowest = 0;
    for (unsigned long i = 0; i < count_; ++i) {
        if (palette_[i].a == 0) return (int)i;
        // The strict comparison keeps the earliest of equals: alphas 255, 64, 64 give index 1.
        if (palette_[i].a < palette_[lowest].a) lowest = (int)i;
    }
    // Testing count_ first keeps an empty palette from reading entry 0.
    return count_ > 0 && palette_[lowest].a < 255 ? lowest : 0;
}
