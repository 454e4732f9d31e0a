/*
 * Holds one indexed picture with its size and one display surface, and carries the picture to and
 * from JSON. Marking the asset dirty raises the recoloring flag, and the next validateIfPossible
 * redraws the surface and lowers it. Picture and surface are released separately: unloading and
 * destruction free the picture, while dropSurface gives back the surface.
 */
#include "asset_quantized.h"

#include "asset_json.h"
#include "asset_surface.h"
#include "file_info.h"
#include "image.h"
#include "json.h"

using rapidjson::Value;

AssetQuantized::AssetQuantized(Image* image) : image_(image) {
    if (image_) width_ = image_->width(), height_ = image_->height();
}

AssetQuantized::AssetQuantized(int width, int height) : image_(image_create()) {
    if (image_ && image_->loadBlank(width, height, 4)) {
        width_ = width, height_ = height;
    } else {
        // Without pixels the picture is given up, leaving image_ null and the size 0 × 0.
        destroyImage();
    }
}

AssetQuantized::~AssetQuantized() { destroyImage(); }

AssetQuantized* AssetQuantized::withSurface(AssetQuantized* made) {
    if (made && !(made->surface_ = asset_surface_make())) lmp_delete(made);
    return made;
}

void AssetQuantized::dirty(bool value) {
    Asset::dirty(value);
    // Passing false leaves a pending recoloring in place, so clearing the dirty mark does not
    // cancel a redraw.
    if (value) recoloring(true);
}

void AssetQuantized::dropSurface() { asset_surface_drop(surface_); }

void AssetQuantized::destroyImage() {
    if (image_) image_destroy(image_);
    image_ = nullptr;
}

DriverSurface* AssetQuantized::validateIfPossible(DriverPalette* palette) {
    if (recoloring()) {
        asset_surface_rebuild(surface_, image_, palette);
        recoloring(false);
    }
    return surface_;
}

bool AssetQuantized::load() {
    if (hasContent()) return true;
    // A picture of zero area fails hasContent but still exists; it must go before image_ is
    // overwritten below.
    destroyImage();
    loadBegun();
    std::string text;
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    if (!loadJsonMembers(text, doc)) return true;
    image_ = asset_json_frame_image(asset_json_member(doc, "quantized"));
    if (!image_) {
        loadFailed(text);
        return true;
    }
    width_ = image_->width(), height_ = image_->height();
    loadSucceeded();
    return true;
}

bool AssetQuantized::unload() {
    if (hasContent()) destroyImage();
    return true;
}

bool AssetQuantized::serialize(std::string& out) const {
    if (!image_) return false;
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    doc.SetObject();
    asset_json_add_frame(doc, "quantized", image_, doc);
    return json_write(doc, out);
}

bool AssetQuantized::save(Disk* disk, bool unload) {
    return saveContent(disk, unload, hasContent(), [this](std::string& out) { return serialize(out); });
}
