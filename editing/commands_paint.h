#pragma once
// The painting commands: pencil strokes, lines, rectangles, ellipses,
// filled shapes and the flood fill. While the gesture runs they collect the
// covered pixels and show them through the asset's selection mask; the
// first redo writes them with the selected palette index and keeps the old
// values for undo.
#include <functional>
#include <vector>

#include "commands.h"
#include "shapes.h"

class AssetPaintable;
class Image;

// The distinct points a command covers, walked x first, then y. Points are
// gathered in any order and sorted only when walked, so that a fill over a
// large picture does not build a tree node per pixel.
class PointSet {
public:
    void add(const Vec2I& point);
    void clear() { points_.clear(), sorted_ = true; }
    std::size_t size();
    void forEach(const std::function<void(int, int)>& f);

private:
    void normalize();
    bool normalizeDense();

    std::vector<Vec2I> points_;
    bool sorted_ = true;
};

class CommandPaint : public Command {
public:
    struct Record {
        int x, y, value;
    };

    int redo(Asset* asset) override;
    int undo(Asset* asset) override;
    void begin(Asset* asset, int x, int y) override;
    void end(Asset* asset) override;
    // Calls f for every cell of the pen square at (x, y), cells outside the
    // asset included.
    virtual void plot(Asset* asset, int x, int y, std::function<void(int, int)> f);
    // Calls f for every point with 0 <= x < width and 0 <= y < height.
    virtual void foreach(int width, int height, std::function<void(int, int)> f);

    const std::vector<Record>& undoRecords() const { return records_; }
    int colourIndex() const { return colourIndex_; }
    float penSize() const { return penSize_; }

protected:
    static AssetPaintable* paintable(Asset* asset);
    static bool inside(AssetPaintable* asset, int x, int y);
    // Adds every pen cell of (x, y) that lies inside the asset.
    void addPen(Asset* asset, int x, int y, bool mark);
    void markPoints(Asset* asset, bool value);
    // Writes the colour index again at the points after an undo.
    void repaint(Image* image);
    // The frame a first redo paints on, with the selected colour taken;
    // null when the frame is gone or when this redo only repainted.
    Image* beginFirstPaint(Asset* asset);
    // Keeps the old value of (x, y) once, then writes value.
    void record(Image* image, int x, int y, int value);

    int colourIndex_ = 0;
    float penSize_ = 0.0f;
    bool applied_ = false;
    std::vector<Record> records_;
    PointSet points_;
};

class CommandPencil final : public CommandKind<CommandPencil, CommandPaint, COMMAND_PENCIL> {
public:
    const char* toString() const override { return "Drawing with pencil"; }
    int redo(Asset* asset) override;
    void update(Asset* asset, int x, int y) override;

private:
    Vec2I last_{-1, -1};
};

// A shape from the start point to the latest point, replaced at each update.
class CommandShape : public CommandPaint {
public:
    void begin(Asset* asset, int x, int y) override;
    void update(Asset* asset, int x, int y) override;

protected:
    virtual void trace(Asset* asset) = 0;
    void traceWith(Asset* asset, int (*shape)(int, int, int, int, const shapes::Plot&));
    void traceDoubled(Asset* asset, int (*shape)(int, int, int, int, const shapes::Plot&));

    Vec2I start_{0, 0};
    Vec2I end_{0, 0};
};

template <typename Kind, CommandTypes Type, int (*Shape)(int, int, int, int, const shapes::Plot&), bool Doubled>
class CommandShapeOf : public CommandKind<Kind, CommandShape, Type> {
protected:
    void trace(Asset* asset) override {
        if (Doubled)
            this->traceDoubled(asset, Shape);
        else
            this->traceWith(asset, Shape);
    }
};

class CommandLine final : public CommandShapeOf<CommandLine, COMMAND_LINE, shapes::line, false> {
public:
    const char* toString() const override { return "Drawing line"; }
};
class CommandBox final : public CommandShapeOf<CommandBox, COMMAND_BOX, shapes::box, false> {
public:
    const char* toString() const override { return "Drawing rectangle"; }
};
class CommandBoxFill final : public CommandShapeOf<CommandBoxFill, COMMAND_BOX_FILL, shapes::boxFill, false> {
public:
    const char* toString() const override { return "Drawing filled rectangle"; }
};
class CommandEllipse final : public CommandShapeOf<CommandEllipse, COMMAND_ELLIPSE, shapes::ellipse, true> {
public:
    const char* toString() const override { return "Drawing ellipse"; }
};
class CommandEllipseFill final
    : public CommandShapeOf<CommandEllipseFill, COMMAND_ELLIPSE_FILL, shapes::ellipseFill, true> {
public:
    const char* toString() const override { return "Drawing filled ellipse"; }
};

class CommandFill final : public CommandKind<CommandFill, CommandPaint, COMMAND_FILL> {
public:
    const char* toString() const override { return "Color filling"; }
    int redo(Asset* asset) override;
    void range(int x0, int y0, int x1, int y1) override;
    void begin(Asset* asset, int x, int y) override;

private:
    Vec2I min_{0, 0};
    Vec2I max_{0, 0};
    Vec2I seed_{0, 0};
};
