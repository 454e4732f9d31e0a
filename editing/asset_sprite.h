#pragma once
// A sprite asset ("*.sprite"): up to 512 frames of one size, each an
// indexed picture shown for its interval, with a short tag:
// {"frames": [{"interval": real, "tag": string, "data": frame}, ...]}.
#include <vector>

#include "asset_frames.h"
#include "asset_paintable.h"

struct DriverPalette;

class AssetSprite final : public AssetCanvas<AssetSprite, 2>, public AssetPaletted {
public:
    static constexpr const char* WORD = "sprite";
    static constexpr int MAX_FRAMES = 512;

    AssetSprite(int width = 8, int height = 8) : width_(width), height_(height) {}
    ~AssetSprite() override;

    using AssetCanvas::create;
    static AssetSprite* create(int width, int height) { return lmp_new<AssetSprite>(width, height); }

    std::int64_t size() override { return (std::int64_t)frames_.size(); }
    void dirty(bool value) override;
    using AssetCanvas::dirty;
    bool load() override;
    bool unload() override;
    bool save(Disk* disk, bool unload) override;

    void invalidate(int index) override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    int getFrameCount() const override { return (int)frames_.size(); }
    int getSelectedFrameIndex() override { return selectedFrame_; }
    void setSelectedFrameIndex(int index) override { selectedFrame_ = index; }
    Image* getFrame(int index) override;
    bool getFrame(int index, SpriteFrame** out);

    // Null, making nothing, once MAX_FRAMES frames exist. The forms with an
    // index insert before frame index, which must exist (appending is the
    // forms without); a given picture becomes the sprite's.
    SpriteFrame* addFrame(int width, int height, float interval);
    SpriteFrame* addFrame(Image* image, float interval);
    SpriteFrame* addFrame(int width, int height, int index, float interval);
    SpriteFrame* addFrame(Image* image, int index, float interval);
    // The frame's record into out; its picture becomes the caller's.
    bool removeFrameAt(int index, SpriteFrame& out);
    void clearFrames();
    float* getFrameInterval(int index);
    char* getFrameTag(int index);
    // The interval the frame commands give the frames they make.
    float frameInterval() const { return frameInterval_; }

    bool validate(DriverPalette* palette, int index);
    void validateIfPossible(DriverPalette* palette);

private:
    SpriteFrame* insertFrame(Image* image, int index, float interval);
    bool serialize(std::string& out) const;

    int width_;
    int height_;
    std::vector<SpriteFrame> frames_;
    float frameInterval_ = 0.333f;
    int selectedFrame_ = 0;
};
