/*
 * Holds a tile set's single picture and display surface, and reads and writes both picture and
 * size as JSON. Loading tries to leave a picture to paint on even when the file is bad, by falling
 * back to a blank one. Changes raise the recoloring flag, which validateIfPossible turns into one
 * surface rebuild. Unloading frees the picture but leaves the surface to dropSurface.
 */
#include "asset_tiles.h"

#include "asset_json.h"
#include "asset_surface.h"
#include "file_info.h"
#include "image.h"
#include "json.h"

using rapidjson::Value;

AssetTiles* AssetTiles::create() {
    AssetTiles* tiles = lmp_new<AssetTiles>();
    if (tiles && !(tiles->surface_ = asset_surface_make())) lmp_delete(tiles);
    return tiles;
}

// Also releases a picture that a failed save kept.
AssetTiles::~AssetTiles() { unload(); }

void AssetTiles::dirty(bool value) {
    Asset::dirty(value);
    if (value) recoloring(true);
}

void AssetTiles::dropSurface() { asset_surface_drop(surface_); }

DriverSurface* AssetTiles::validateIfPossible(DriverPalette* palette, bool* rebuilt) {
    // Taken before the flag is lowered, so rebuilt can still report it.
    bool now = recoloring();
    if (now) {
        asset_surface_rebuild(surface_, image_, palette);
        recoloring(false);
    }
    if (rebuilt) *rebuilt = now;
    return surface_;
}

bool AssetTiles::load() {
    if (image_) return true;
    loadBegun();
    std::string text = file() ? file()->readAll() : std::string();
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    bool whole = false;
    if (asset_json_parse(text, doc) && doc.IsObject()) {
        const Value* width = asset_json_member(doc, "width");
        const Value* height = asset_json_member(doc, "height");
        const Value* data = asset_json_member(doc, "data");
        // An empty object counts as a good file with nothing drawn yet; the blank picture below
        // serves it.
        if (doc.MemberCount() == 0) {
            whole = true;
        } else if (width && height && data && width->IsInt() && height->IsInt() && data->IsObject() &&
                   width->GetInt() >= 1 && height->GetInt() >= 1 &&
                   image_size_allowed(width->GetInt(), height->GetInt())) {
            // The size is taken before the picture is decoded. If a 128 × 480 file has undecodable
            // data, the load fails but the blank picture is 128 × 480; with a refused size it
            // keeps the current one.
            width_ = width->GetInt();
            height_ = height->GetInt();
            image_ = asset_json_frame_image(data);
            whole = image_ != nullptr;
        }
    }
    if (whole)
        loadSucceeded();
    else
        loadFailed(text);
    // Runs after the outcome is reported, so a blank picture does not turn a failed load into a
    // success.
    if (!image_) {
        image_ = image_create();
        if (image_ && !image_->loadBlank(width_, height_, 4)) {
            image_destroy(image_);
            image_ = nullptr;
        }
    }
    return true;
}

bool AssetTiles::unload() {
    if (image_) image_destroy(image_);
    image_ = nullptr;
    return true;
}

bool AssetTiles::serialize(std::string& out) const {
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    auto& allocator = doc.GetAllocator();
    doc.SetObject();
    doc.AddMember("width", width_, allocator);
    doc.AddMember("height", height_, allocator);
    asset_json_add_frame(doc, "data", image_, doc);
    return json_write(doc, out);
}

bool AssetTiles::save(Disk* disk, bool unload) {
    return saveContent(disk, unload, image_ != nullptr, [this](std::string& out) { return serialize(out); });
}
