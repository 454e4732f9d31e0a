/*
 * Keeps a map's layers and moves them between JSON and memory. load builds the layers from the
 * file, the frame methods edit them, and save writes them back through saveContent. The layer
 * records free nothing themselves, so removing and clearing must drop each surface and destroy or
 * hand over each picture. validate rebuilds a layer's surface, and invalidate drops it after a
 * change.
 */
#include "asset_map.h"

#include "asset_json.h"
#include "asset_surface.h"
#include "file_info.h"
#include "image.h"
#include "json.h"

using rapidjson::Value;

namespace {

void drop_surface(MapLayer& layer) {
    DriverSurface* surface = layer.lazySurface();
    // The call gets a local copy of the pointer, so the layer's own has to be cleared below.
    asset_surface_drop(surface);
    layer.lazySurface(nullptr);
}

}  // namespace

AssetMap::~AssetMap() { clearFrames(); }

void AssetMap::dirty(bool value) {
    Asset::dirty(value);
    // Only the selected layer is dropped, so a change to another one needs its own invalidate
    // call. With layer 0 selected, nothing is dropped.
    if (value) invalidate(selectedLayer_);
}

Image* AssetMap::getFrame(int index) {
    return index >= 0 && index < (int)layers_.size() ? layers_[index].image() : nullptr;
}

bool AssetMap::getFrame(int index, MapLayer** out) {
    if (out) *out = nullptr;
    if (index < 0 || index >= (int)layers_.size()) return false;
    // Points into the vector: adding or removing a layer can leave it dangling.
    if (out) *out = &layers_[index];
    return true;
}

Image* AssetMap::addFrame(int index, int width, int height) {
    if (index < 0 || index > (int)layers_.size()) return nullptr;
    Image* image = image_create();
    if (image && !image->loadBlank(width, height, index == 0 ? 4 : 8)) {
        image_destroy(image);
        return nullptr;
    }
    return addFrame(index, image);
}

// On null the caller still owns the picture. The map's width and height do not follow the added
// one.
Image* AssetMap::addFrame(int index, Image* image) {
    if (!image || index < 0 || index > (int)layers_.size()) return nullptr;
    layers_.insert(layers_.begin() + index, MapLayer(image, 0, 0, true));
    selectedLayer_ = index;
    return image;
}

bool AssetMap::removeFrameAt(int index, Image** out) {
    if (out) *out = nullptr;
    if (index < 0 || index >= (int)layers_.size()) return false;
    // Copied, because the picture is still needed after erase has destroyed the vector's record.
    MapLayer layer = layers_[index];
    drop_surface(layer);
    layers_.erase(layers_.begin() + index);
    if (out)
        *out = layer.image();
    else if (layer.image())
        image_destroy(layer.image());
    // Removing the last of three layers selects index 1; removing the only one leaves -1.
    if (index == (int)layers_.size()) selectedLayer_ = (int)layers_.size() - 1;
    return true;
}

void AssetMap::clearFrames() {
    for (MapLayer& layer : layers_) {
        drop_surface(layer);
        if (layer.image()) image_destroy(layer.image());
    }
    layers_.clear();
}

void AssetMap::invalidate(int index) {
    int count = (int)layers_.size();
    if (index == -1) {
        for (int i = 1; i < count; ++i) drop_surface(layers_[i]);
    } else if (index >= 1 && index < count) {
        drop_surface(layers_[index]);
    }
}

bool AssetMap::validate(DriverTiles* tiles, int index) {
    MapLayer* layer = nullptr;
    if (!getFrame(index, &layer)) return false;
    DriverSurface* surface = layer->lazySurface();
    asset_surface_rebuild(surface, layer->image(), tiles);
    // Written back, since the rebuild may have put another surface in the local.
    layer->lazySurface(surface);
    return true;
}

// Answers true even for a file it could not read; loadedWhole() tells the difference. Layers
// before the first bad entry stay: when the second of three lacks overlap_y, the map holds one
// layer, selected as 0, and is dirty, but saveContent refuses to write it over the file.
bool AssetMap::load() {
    if (!layers_.empty()) return true;
    loadBegun();
    std::string text = file() ? file()->readAll() : std::string();
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    bool whole = true;
    if (!text.empty()) {
        const Value* list = nullptr;
        if (!asset_json_parse(text, doc) || !doc.IsObject())
            whole = false;
        else if (doc.MemberCount() > 0 && !((list = asset_json_member(doc, "layers")) && list->IsArray()))
            whole = false;
        for (rapidjson::SizeType i = 0; whole && list && i < list->Size(); ++i) {
            const Value& entry = (*list)[i];
            const Value* type = asset_json_member(entry, "type");
            Vec2I overlap;
            Image* image = nullptr;
            // The picture is made last, so a bad type or overlap ends the chain with nothing to
            // destroy.
            whole = type && type->IsString() && asset_json_int(entry, "overlap_x", &overlap.x) &&
                    asset_json_int(entry, "overlap_y", &overlap.y) &&
                    (image = asset_json_frame_image(asset_json_member(entry, "data")));
            if (!whole) break;
            layers_.emplace_back(image, overlap.x, overlap.y, std::string(type->GetString()) == "render");
            if (layers_.size() == 1) width_ = image->width(), height_ = image->height();
        }
    }
    if (whole)
        loadSucceeded();
    else
        loadFailed(text);
    selectedLayer_ = (int)layers_.size() - 1;
    return true;
}

bool AssetMap::unload() {
    if (!layers_.empty()) clearFrames();
    return true;
}

bool AssetMap::serialize(std::string& out) const {
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    auto& allocator = doc.GetAllocator();
    Value list(rapidjson::kArrayType);
    for (size_t i = 0; i < layers_.size(); ++i) {
        const MapLayer& layer = layers_[i];
        Value entry(rapidjson::kObjectType);
        // The word follows the layer's position; both words are literals, so they can be
        // referenced without a copy.
        entry.AddMember("type", rapidjson::StringRef(i == 0 ? "indexed" : "render"), allocator);
        entry.AddMember("overlap_x", layer.overlap().x, allocator);
        entry.AddMember("overlap_y", layer.overlap().y, allocator);
        asset_json_add_frame(entry, "data", layer.image(), doc);
        list.PushBack(entry, allocator);
    }
    doc.SetObject();
    doc.AddMember("layers", list, allocator);
    return json_write(doc, out);
}

bool AssetMap::save(Disk* disk, bool unload) {
    return saveContent(disk, unload, !layers_.empty(), [this](std::string& out) { return serialize(out); });
}
