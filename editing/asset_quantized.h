#pragma once
// A quantized picture asset ("*.quantized"): one indexed picture,
// {"quantized": frame}.
#include "asset_paintable.h"

struct DriverPalette;
struct DriverSurface;

class AssetQuantized final : public AssetCanvas<AssetQuantized, 5>, public AssetPaletted {
public:
    static constexpr const char* WORD = "quantized";

    AssetQuantized() = default;
    // Takes the picture.
    explicit AssetQuantized(Image* image);
    // A blank picture of 4 bits per index.
    AssetQuantized(int width, int height);
    ~AssetQuantized() override;

    using AssetCanvas::create;
    // Each with a zeroed display surface record; null when memory cannot
    // be had.
    static AssetQuantized* create() { return withSurface(lmp_new<AssetQuantized>()); }
    static AssetQuantized* create(Image* image) { return withSurface(lmp_new<AssetQuantized>(image)); }
    static AssetQuantized* create(int width, int height) {
        return withSurface(lmp_new<AssetQuantized>(width, height));
    }

    std::int64_t size() override { return (std::int64_t)width_ * height_; }
    void dirty(bool value) override;
    using AssetCanvas::dirty;
    bool load() override;
    bool unload() override;
    bool save(Disk* disk, bool unload) override;

    // Empty by design: the picture's one surface is rebuilt at its next
    // validation whenever the picture is marked changed.
    void invalidate(int) override {}
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    int getFrameCount() const override { return 1; }
    int getSelectedFrameIndex() override { return 0; }
    // Empty by design: the one frame is always the selected one.
    void setSelectedFrameIndex(int) override {}
    Image* getFrame(int) override { return image_; }

    DriverSurface* validateIfPossible(DriverPalette* palette);
    DriverSurface* surface() const { return surface_; }
    void dropSurface();
    // The picture goes; the size stays.
    void destroyImage();

private:
    static AssetQuantized* withSurface(AssetQuantized* made);
    // An unloaded picture keeps its size, so the size alone does not say.
    bool hasContent() const { return image_ && (long long)width_ * height_ != 0; }
    bool serialize(std::string& out) const;

    DriverSurface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Image* image_ = nullptr;
};
