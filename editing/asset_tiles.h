#pragma once
// A tile set asset ("*.tiles"): one indexed picture of 8 × 30 tiles,
// {"width": int, "height": int, "data": frame}.
#include "asset_paintable.h"

struct DriverPalette;
struct DriverSurface;

class AssetTiles final : public AssetCanvas<AssetTiles, 3>, public AssetPaletted {
public:
    static constexpr const char* WORD = "tiles";
    static constexpr int COLUMNS = 8;
    static constexpr int ROWS = 30;

    AssetTiles(int width = 64, int height = 240) : width_(width), height_(height) {}
    ~AssetTiles() override;

    using AssetCanvas::create;
    // With a zeroed display surface record.
    static AssetTiles* create();
    static AssetTiles* create(int width, int height, const char* path) {
        return createAt(lmp_new<AssetTiles>(width, height), path);
    }

    std::int64_t size() override { return (std::int64_t)COLUMNS * ROWS; }
    void dirty(bool value) override;
    using AssetCanvas::dirty;
    bool load() override;
    bool unload() override;
    bool save(Disk* disk, bool unload) override;

    // Empty by design: the tile set's one surface is rebuilt at its next
    // validation whenever the tile set is marked changed.
    void invalidate(int) override {}
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    int getFrameCount() const override { return 1; }
    int getSelectedFrameIndex() override { return 0; }
    // Empty by design: the one frame is always the selected one.
    void setSelectedFrameIndex(int) override {}
    Image* getFrame(int) override { return image_; }

    // Rebuilds the surface while recoloring, reporting through rebuilt
    // (which may be null) whether it did.
    DriverSurface* validateIfPossible(DriverPalette* palette, bool* rebuilt);
    DriverSurface* surface() const { return surface_; }
    // Gives the display surface back; the deleter calls it.
    void dropSurface();

private:
    bool serialize(std::string& out) const;

    DriverSurface* surface_ = nullptr;
    int width_;
    int height_;
    Image* image_ = nullptr;
};
