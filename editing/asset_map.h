#pragma once
// A map asset ("*.map"): layers of tile indices, layer 0 the indexed one
// and every other a rendered one, {"layers": [{"type": string,
// "overlap_x": int, "overlap_y": int, "data": frame}, ...]}.
#include <vector>

#include "asset_frames.h"
#include "asset_paintable.h"

struct DriverTiles;

class AssetMap final : public AssetCanvas<AssetMap, 4> {
public:
    static constexpr const char* WORD = "map";

    AssetMap(int width = 20, int height = 16) : width_(width), height_(height) {}
    ~AssetMap() override;

    using AssetCanvas::create;
    static AssetMap* create(int width, int height) { return lmp_new<AssetMap>(width, height); }

    std::int64_t size() override { return (std::int64_t)layers_.size(); }
    void dirty(bool value) override;
    using AssetCanvas::dirty;
    bool load() override;
    bool unload() override;
    bool save(Disk* disk, bool unload) override;

    // Layer 0 keeps its surface: only layers from 1 are dropped.
    void invalidate(int index) override;
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    int getFrameCount() const override { return (int)layers_.size(); }
    int getSelectedFrameIndex() override { return selectedLayer_; }
    void setSelectedFrameIndex(int index) override { selectedLayer_ = index; }
    Image* getFrame(int index) override;
    bool getFrame(int index, MapLayer** out);

    // A new layer before layer index (or appended at the count), selected:
    // blank with 4 bits per index for layer 0 and 8 for the others, or the
    // given picture, which becomes the map's. Null for an index out of
    // 0 … count.
    Image* addFrame(int index, int width, int height);
    Image* addFrame(int index, Image* image);
    // The picture goes to out, or is destroyed without one.
    bool removeFrameAt(int index, Image** out);
    void clearFrames();

    bool validate(DriverTiles* tiles, int index);

private:
    bool serialize(std::string& out) const;

    int width_;
    int height_;
    std::vector<MapLayer> layers_;
    int selectedLayer_ = 0;
};
