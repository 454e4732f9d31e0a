/*
 * Manages an ordered list of frames, each with a picture, an interval, a tag and a display surface
 * made on demand. The addFrame forms check the limits and then share insertFrame, which load also
 * uses to append what it reads from JSON. Painting drops the selected frame's surface through
 * dirty, and validate builds one again from the picture and a palette. Frames do not free what
 * they point to, so removeFrameAt and clearFrames release surfaces explicitly. Pointers handed out
 * for a frame point into the vector and last only until frames are added or removed.
 */
#include "asset_sprite.h"

#include <cfloat>
#include <cmath>

#include "asset_json.h"
#include "asset_surface.h"
#include "file_info.h"
#include "image.h"
#include "json.h"

using rapidjson::Value;

namespace {

Image* blank_image(int width, int height) {
    Image* image = image_create();
    // A picture that cannot get its pixels is destroyed here, so callers see either a filled
    // picture or null.
    if (image && !image->loadBlank(width, height, 4)) {
        image_destroy(image);
        image = nullptr;
    }
    return image;
}

// A literal with a fraction or an exponent within the range of a float; an
// integer literal is refused, as the player refuses it.
bool read_interval(const Value& entry, float* out) {
    const Value* value = asset_json_member(entry, "interval");
    // The negated comparison also refuses NaN, and it keeps the narrowing below in range: 1e39
    // exceeds FLT_MAX and is turned down.
    if (!value || !value->IsDouble() || !(std::fabs(value->GetDouble()) <= FLT_MAX)) return false;
    *out = (float)value->GetDouble();
    return true;
}

}  // namespace

AssetSprite::~AssetSprite() { clearFrames(); }

void AssetSprite::dirty(bool value) {
    Asset::dirty(value);
    if (value) invalidate(selectedFrame_);
}

Image* AssetSprite::getFrame(int index) {
    return index >= 0 && index < (int)frames_.size() ? frames_[index].image() : nullptr;
}

bool AssetSprite::getFrame(int index, SpriteFrame** out) {
    // Clearing out first means a caller that ignores the result finds null, not a stale pointer.
    // Passing a null out makes this a plain test that the frame exists.
    if (out) *out = nullptr;
    if (index < 0 || index >= (int)frames_.size()) return false;
    if (out) *out = &frames_[index];
    return true;
}

SpriteFrame* AssetSprite::insertFrame(Image* image, int index, float interval) {
    // The index is not checked here; callers must keep it between 0 and the frame count, where the
    // count itself appends.
    auto at = frames_.insert(frames_.begin() + index, SpriteFrame(image, interval));
    return &*at;
}

SpriteFrame* AssetSprite::addFrame(int width, int height, float interval) {
    if (frames_.size() >= MAX_FRAMES) return nullptr;
    Image* image = blank_image(width, height);
    return image ? insertFrame(image, (int)frames_.size(), interval) : nullptr;
}

SpriteFrame* AssetSprite::addFrame(Image* image, float interval) {
    if (!image || frames_.size() >= MAX_FRAMES) return nullptr;
    return insertFrame(image, (int)frames_.size(), interval);
}

SpriteFrame* AssetSprite::addFrame(int width, int height, int index, float interval) {
    // With three frames the index may be 0 to 2; 3 is refused, and so is every index while the
    // sprite is empty. The checks come before the picture is made, so a refusal has nothing to
    // free.
    if (frames_.size() >= MAX_FRAMES || index < 0 || index >= (int)frames_.size()) return nullptr;
    Image* image = blank_image(width, height);
    return image ? insertFrame(image, index, interval) : nullptr;
}

SpriteFrame* AssetSprite::addFrame(Image* image, int index, float interval) {
    // A refused picture is left untouched and remains the caller's to free.
    if (!image || frames_.size() >= MAX_FRAMES || index < 0 || index >= (int)frames_.size()) return nullptr;
    return insertFrame(image, index, interval);
}

bool AssetSprite::removeFrameAt(int index, SpriteFrame& out) {
    if (index < 0 || index >= (int)frames_.size()) return false;
    // The record is copied out before the erase so that its surface can still be reached and
    // dropped. The picture is not destroyed, since it passes to the caller.
    out = frames_[index];
    frames_.erase(frames_.begin() + index);
    DriverSurface* surface = out.lazySurface();
    asset_surface_drop(surface);
    out.lazySurface(nullptr);
    return true;
}

void AssetSprite::clearFrames() {
    for (SpriteFrame& frame : frames_) {
        DriverSurface* surface = frame.lazySurface();
        asset_surface_drop(surface);
        if (frame.image()) image_destroy(frame.image());
    }
    frames_.clear();
}

float* AssetSprite::getFrameInterval(int index) {
    SpriteFrame* frame = nullptr;
    // Points at the frame's own value, so writing through it changes the sprite.
    return getFrame(index, &frame) ? &frame->interval() : nullptr;
}

char* AssetSprite::getFrameTag(int index) {
    SpriteFrame* frame = nullptr;
    return getFrame(index, &frame) ? frame->tag() : nullptr;
}

void AssetSprite::invalidate(int index) {
    // Index -1 means all frames. Others out of range are ignored, which covers a selected index
    // beyond the last frame, since setSelectedFrameIndex does not check its argument.
    if (index < -1 || index >= (int)frames_.size()) return;
    for (int i = index < 0 ? 0 : index; i < (index < 0 ? (int)frames_.size() : index + 1); ++i) {
        DriverSurface* surface = frames_[i].lazySurface();
        asset_surface_drop(surface);
        frames_[i].lazySurface(nullptr);
    }
}

bool AssetSprite::validate(DriverPalette* palette, int index) {
    SpriteFrame* frame = nullptr;
    if (!getFrame(index, &frame)) return false;
    DriverSurface* surface = frame->lazySurface();
    asset_surface_rebuild(surface, frame->image(), palette);
    // The rebuild may have made a new record in the local pointer, so it is stored back. The
    // result true says only that the frame exists, not that its surface was filled.
    frame->lazySurface(surface);
    return true;
}

void AssetSprite::validateIfPossible(DriverPalette* palette) {
    if (!recoloring()) return;
    for (int i = 0; i < (int)frames_.size(); ++i) validate(palette, i);
    recoloring(false);
}

bool AssetSprite::load() {
    if (!frames_.empty()) return true;
    loadBegun();
    std::string text;
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    if (!loadJsonMembers(text, doc)) return true;
    const Value* list = asset_json_member(doc, "frames");
    if (!list || !list->IsArray()) {
        loadFailed(text);
        return true;
    }
    for (const Value& entry : list->GetArray()) {
        // Entry 513 stops the reading: loadCut is called, the first 512 frames stay and the load
        // still counts as succeeded.
        if (frames_.size() == MAX_FRAMES) {
            loadCut();
            break;
        }
        float interval = 0.0f;
        const Value* tag = asset_json_member(entry, "tag");
        // Interval and tag are checked before the picture is decoded, so leaving here has no
        // picture to free. Frames read from earlier entries stay in the list.
        if (!read_interval(entry, &interval) || !tag || !tag->IsString()) {
            loadFailed(text);
            return true;
        }
        Image* image = asset_json_frame_image(asset_json_member(entry, "data"));
        if (!image) {
            loadFailed(text);
            return true;
        }
        // A negative interval is raised to zero, so -0.5 loads as 0.
        SpriteFrame* frame = insertFrame(image, (int)frames_.size(), interval < 0.0f ? 0.0f : interval);
        frame->tag(tag->GetString());
        // The first frame's picture sets the sprite's size, replacing the one given at
        // construction.
        if (frames_.size() == 1) width_ = image->width(), height_ = image->height();
    }
    loadSucceeded();
    return true;
}

bool AssetSprite::unload() {
    if (!frames_.empty()) clearFrames();
    return true;
}

bool AssetSprite::serialize(std::string& out) const {
    JsonDocument json;
    rapidjson::Document& doc = json.document;
    auto& allocator = doc.GetAllocator();
    Value list(rapidjson::kArrayType);
    for (const SpriteFrame& frame : frames_) {
        Value entry(rapidjson::kObjectType);
        // Stored as a double so that a whole number such as 1 remains a real, which read_interval
        // demands.
        entry.AddMember("interval", (double)frame.interval(), allocator);
        entry.AddMember("tag", Value(frame.tag(), allocator), allocator);
        asset_json_add_frame(entry, "data", frame.image(), doc);
        list.PushBack(entry, allocator);
    }
    doc.SetObject();
    doc.AddMember("frames", list, allocator);
    return json_write(doc, out);
}

bool AssetSprite::save(Disk* disk, bool unload) {
    return saveContent(disk, unload, !frames_.empty(), [this](std::string& out) { return serialize(out); });
}
