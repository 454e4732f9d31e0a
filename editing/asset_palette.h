#pragma once
// A palette asset ("*.palette"): {"colors": [[r, g, b, a], ...]}, one entry
// per colour. A new palette starts from the sixteen default colours.
#include "asset.h"
#include "complex_values.h"

class AssetPalette final : public AssetKind<AssetPalette, 1> {
public:
    static constexpr int DEFAULT_COUNT = 16;
    static const Color4B DEFAULT_COLORS[DEFAULT_COUNT];

    explicit AssetPalette(unsigned long count = DEFAULT_COUNT) : count_(count) {}
    // Also releases colours a failed save kept.
    ~AssetPalette() override { unload(); }

    using AssetKind::create;
    static AssetPalette* create(unsigned long count) { return lmp_new<AssetPalette>(count); }
    static AssetPalette* create(unsigned long count, const char* path) { return createAt(create(count), path); }

    std::int64_t size() override { return (std::int64_t)count_; }
    bool load() override;
    bool unload() override;
    bool save(Disk* disk, bool unload) override;

    unsigned long count() const { return count_; }
    // Null until loaded; count() colours.
    Color4B* palette() const { return palette_; }
    // The colour that stands for "nothing": the first of alpha 0, else the
    // most transparent one when any is below 255, else 0; -1 unloaded.
    int indexOfTransparent() const;

private:
    bool serialize(std::string& out) const;

    unsigned long count_;
    Color4B* palette_ = nullptr;
};
