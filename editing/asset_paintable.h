#pragma once
// The assets made of indexed pictures that a front end paints on: sprites,
// tile sets, maps and quantized pictures. Each keeps the front end's
// painting state (colour, tool, pen, zoom, the pointer's pixels) and, while
// being edited, a selection mask of one byte per pixel. Pixel rectangles
// travel between them as area texts: {"width", "height", "type", "area"}.
#include <functional>
#include <string>
#include <vector>

#include "asset.h"
#include "complex_values.h"

class Image;

class AssetPaintable : public Asset {
public:
    // Drops the display surface of frame index (-1: every frame), so that it
    // is rebuilt.
    virtual void invalidate(int index) = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getFrameCount() const = 0;
    virtual int getSelectedFrameIndex() = 0;
    virtual void setSelectedFrameIndex(int index) = 0;
    virtual int getSelectedPaletteIndex() = 0;
    virtual void setSelectedPaletteIndex(int index) = 0;
    virtual int getSelectedToolIndex() = 0;
    virtual void setSelectedToolIndex(int index) = 0;
    virtual float getPenSize() = 0;
    virtual void setPenSize(float size) = 0;
    virtual float getCanvasPixelZoom() = 0;
    virtual void setCanvasPixelZoom(float zoom) = 0;
    virtual Vec2I& getActivedPixel() = 0;
    virtual void setActivedPixel(const Vec2I& pixel) = 0;
    virtual Vec2I& getHoveredPixel() = 0;
    virtual void setHoveredPixel(const Vec2I& pixel) = 0;
    virtual Vec2I& getContextPixel() = 0;
    virtual void setContextPixel(const Vec2I& pixel) = 0;
    // Null while not being edited.
    virtual unsigned char* getMark() = 0;
    // False without a mask or outside the mask's own size.
    virtual bool getMarkPixel(int x, int y) = 0;
    // Does nothing without a mask or outside the mask's own size.
    virtual void setMarkPixel(int x, int y, bool value) = 0;
    virtual Image* getFrame(int index) = 0;
    // The rectangle of corners a and b (both included) as an area text;
    // answers how many of its cells lie inside the picture.
    virtual int getArea(int frame, const Vec2I& a, const Vec2I& b, std::string& out) = 0;
    // Pastes an area with its top-left cell at pos: undo receives what the
    // covered part of the picture held, changed hears (x, y, old, new) per
    // written cell. Answers the cells captured into undo, 0 when nothing
    // was pasted.
    virtual int setArea(int frame, const Vec2I& pos, const std::string& area, std::string& undo,
                        std::function<void(int, int, int, int)> changed) = 0;
    // undo as getArea gives it, then every cell of the rectangle set to
    // index.
    virtual int clearArea(int frame, const Vec2I& a, const Vec2I& b, int index, std::string& undo) = 0;

    // Parses an area text; every output may be null. False unless the text
    // holds a whole area of a size that may be allocated.
    static bool areaData(const std::string& text, int* width, int* height, std::string* type,
                         std::vector<int>* area);
};

// The kinds whose pictures are coloured through a palette: their display
// surfaces are rebuilt while recoloring is set.
class AssetPaletted {
public:
    virtual ~AssetPaletted() = default;
    virtual bool recoloring() const { return recoloring_; }
    virtual void recoloring(bool value) { recoloring_ = value; }

private:
    bool recoloring_ = true;
};

// The area operations over one picture, for a kind named by `word`.
int asset_area_get(const Image* image, const char* word, const Vec2I& a, const Vec2I& b, std::string& out);
int asset_area_set(Image* image, const char* word, const Vec2I& pos, const std::string& area, std::string& undo,
                   const std::function<void(int, int, int, int)>& changed);
int asset_area_clear(Image* image, const char* word, const Vec2I& a, const Vec2I& b, int index,
                     std::string& undo);

// The painting state and mask every paintable kind keeps, and the area
// operations over the kind's pictures. Word names the kind in area texts.
template <typename Kind, int Code>
class AssetCanvas : public AssetKind<Kind, Code, AssetPaintable> {
public:
    // The value of the pencil among the command types.
    static constexpr int PENCIL_TOOL = 7;

    ~AssetCanvas() override { freeMask(); }

    void beginEditing(Disk* disk) override {
        Asset::beginEditing(disk);
        if (mark_) return;
        long long cells = (long long)this->getWidth() * this->getHeight();
        if (cells <= 0 || cells > 0xFFFFFFFFLL) return;
        mark_ = reinterpret_cast<unsigned char*>(lmp_pop_zeroed_mem((unsigned)cells));
        if (mark_) markWidth_ = this->getWidth(), markHeight_ = this->getHeight();
    }
    void endEditing() override {
        if (!this->editing()) return;
        Asset::endEditing();
        freeMask();
    }

    int getSelectedPaletteIndex() override { return paletteIndex_; }
    void setSelectedPaletteIndex(int index) override { paletteIndex_ = index; }
    int getSelectedToolIndex() override { return toolIndex_; }
    void setSelectedToolIndex(int index) override { toolIndex_ = index; }
    float getPenSize() override { return penSize_; }
    void setPenSize(float size) override { penSize_ = size; }
    float getCanvasPixelZoom() override { return zoom_; }
    void setCanvasPixelZoom(float zoom) override { zoom_ = zoom; }
    Vec2I& getActivedPixel() override { return actived_; }
    void setActivedPixel(const Vec2I& pixel) override { actived_ = pixel; }
    Vec2I& getHoveredPixel() override { return hovered_; }
    void setHoveredPixel(const Vec2I& pixel) override { hovered_ = pixel; }
    Vec2I& getContextPixel() override { return context_; }
    void setContextPixel(const Vec2I& pixel) override { context_ = pixel; }
    unsigned char* getMark() override { return mark_; }
    bool getMarkPixel(int x, int y) override {
        if (!mark_ || x < 0 || y < 0 || x >= markWidth_ || y >= markHeight_) return false;
        return mark_[x + (long long)y * markWidth_] != 0;
    }
    void setMarkPixel(int x, int y, bool value) override {
        if (!mark_ || x < 0 || y < 0 || x >= markWidth_ || y >= markHeight_) return;
        mark_[x + (long long)y * markWidth_] = value ? 1 : 0;
    }
    // The mask's own size, which later size changes do not follow.
    int markWidth() const { return markWidth_; }
    int markHeight() const { return markHeight_; }

    int getArea(int frame, const Vec2I& a, const Vec2I& b, std::string& out) override {
        return asset_area_get(this->getFrame(frame), Kind::WORD, a, b, out);
    }
    int setArea(int frame, const Vec2I& pos, const std::string& area, std::string& undo,
                std::function<void(int, int, int, int)> changed) override {
        return asset_area_set(this->getFrame(frame), Kind::WORD, pos, area, undo, changed);
    }
    int clearArea(int frame, const Vec2I& a, const Vec2I& b, int index, std::string& undo) override {
        return asset_area_clear(this->getFrame(frame), Kind::WORD, a, b, index, undo);
    }

private:
    void freeMask() {
        lmp_push_mem(reinterpret_cast<char*>(mark_));
        mark_ = nullptr;
        markWidth_ = markHeight_ = 0;
    }

    int paletteIndex_ = 0;
    int toolIndex_ = PENCIL_TOOL;
    float penSize_ = 1.0f;
    float zoom_ = 1.0f;
    Vec2I actived_{-1, -1};
    Vec2I hovered_{-1, -1};
    Vec2I context_{-1, -1};
    unsigned char* mark_ = nullptr;
    int markWidth_ = 0;
    int markHeight_ = 0;
};
