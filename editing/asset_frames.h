#pragma once
// The plain records a sprite keeps per frame and a map per layer, copied by
// value inside their asset's vector. Neither releases anything: the asset
// that holds a record owns its picture and display surface.
#include <cstring>

#include "complex_values.h"

class Image;
struct DriverSurface;

class SpriteFrame {
public:
    // Tags hold at most this many bytes.
    static constexpr int TAG_LENGTH = 10;

    SpriteFrame() = default;
    SpriteFrame(Image* image, float interval) : image_(image), interval_(interval) {}

    Image* image() const { return image_; }
    void image(Image* value) { image_ = value; }
    float& interval() { return interval_; }
    float interval() const { return interval_; }
    void interval(float value) { interval_ = value; }
    char* tag() { return tag_; }
    const char* tag() const { return tag_; }
    // At most TAG_LENGTH bytes of text, stopping at its end; null clears.
    void tag(const char* text) {
        std::memset(tag_, 0, sizeof tag_);
        if (text) std::memcpy(tag_, text, strnlen(text, TAG_LENGTH));
    }
    DriverSurface* lazySurface() const { return lazySurface_; }
    void lazySurface(DriverSurface* value) { lazySurface_ = value; }

private:
    Image* image_ = nullptr;
    float interval_ = 0.0f;
    char tag_[TAG_LENGTH + 1] = {};
    DriverSurface* lazySurface_ = nullptr;
};

class MapLayer {
public:
    MapLayer() = default;
    MapLayer(Image* image, int overlapX, int overlapY, bool renderable)
        : image_(image), overlap_{overlapX, overlapY}, renderable_(renderable) {}

    Image* image() const { return image_; }
    void image(Image* value) { image_ = value; }
    const Vec2I& overlap() const { return overlap_; }
    void overlap(const Vec2I& value) { overlap_ = value; }
    bool renderable() const { return renderable_; }
    void renderable(bool value) { renderable_ = value; }
    DriverSurface* lazySurface() const { return lazySurface_; }
    void lazySurface(DriverSurface* value) { lazySurface_ = value; }

private:
    Image* image_ = nullptr;
    Vec2I overlap_{0, 0};
    bool renderable_ = true;
    DriverSurface* lazySurface_ = nullptr;
};
