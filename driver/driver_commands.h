#pragma once
// The recorded drawing commands: one fixed-size record per drawing call,
// kept in the command array of its script frame until the render side has
// drawn it (and blended the next frame's commands with it). Plugins build a
// CmdExtension and read commands through the driver, so the layouts here
// are fixed.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "complex_values.h"
#include "driver_types.h"

class Driver;
class DriverQuantized;
struct SDL_Renderer;

// The kind numbers; 0, 5 and 6 are never recorded.
enum CmdKind : std::uint32_t {
    CMD_MARKER = 1,
    CMD_CLS = 2,
    CMD_PAL = 3,
    CMD_COL = 4,
    CMD_FONT = 7,
    CMD_TEXT = 8,
    CMD_PLOT = 9,
    CMD_LINE = 10,
    CMD_CIRC = 11,
    CMD_ELLIPSE = 12,
    CMD_ARC = 13,
    CMD_BEZIER = 14,
    CMD_RECT = 15,
    CMD_TRI = 16,
    CMD_QUAD = 17,
    CMD_POLY = 18,
    CMD_SPR = 19,
    CMD_LAYER = 20,
    CMD_IMG = 21,
    CMD_TRUECOLOR = 22,
    CMD_RENDERABLE = 23,
    CMD_MENU_ITEM = 24,
    CMD_EXT = 25,
};

// At most this many commands are committed into one array.
constexpr std::size_t CMD_ARRAY_LIMIT = 65535;
// Bezier curves and polygons keep this many points.
constexpr int CMD_MAX_POINTS = 8;

// The one float-to-int conversion of drawing: toward zero, saturated to the
// int range, NaN giving 0. Every coordinate, size and angle handed to SDL
// goes through it.
int cmd_trunc(double value);

// The clip state baked into a command at recording.
struct CmdClippableDecorator {
    bool clipped = false;
    float x = 0, y = 0, w = 0, h = 0;
    bool interpolateClip = false;

    // Sets the renderer's clip rectangle when clipped and enabled, else
    // clears it.
    void clip(Driver* driver, SDL_Renderer* renderer, bool enable) const;
    void interpolate(DriverRendererInterpolators mode, const CmdClippableDecorator& other, double t);
};

// A colour, or none: then the driver's current colour at execution.
struct CmdColor {
    Color4B color{0, 0, 0, 0};
    bool has = false;
};

// An image rotation: the centre as fractions of the destination size and
// the angle in degrees, clockwise.
struct CmdRotation {
    float x = 0, y = 0, angle = 0;
    bool rotated = false;
};

struct CmdVertex {
    float x, y, u, v;
};

struct CmdCls {
    std::int32_t batch;
};

struct CmdPal {
    std::int32_t index;
    Color4B color;
    bool interpolated;

    // Writes the colour into the active palette; `apply` refreshes its SDL
    // palette too.
    void run(Driver* driver, SDL_Renderer* renderer, bool apply) const;
};

struct CmdCol {
    Color4B color;
};

struct CmdFont {
    DriverQuantized* image;
    std::uint32_t key;
    bool deferred;
    std::int32_t plane;
    std::int32_t cellWidth;
    std::int32_t cellHeight;

    // The glyphs made from the image on the interpreter side, and from its
    // renderable on the render side.
    void runCpu(Driver* driver) const;
    void runGpu(Driver* driver) const;
};

struct CmdText {
    CmdClippableDecorator decorator;
    float x, y;
    const char* label;  // in the array's strings
    CmdColor color;
};

struct CmdPlot {
    CmdClippableDecorator decorator;
    float x, y;
    CmdColor color;
};

struct CmdLine {
    CmdClippableDecorator decorator;
    float x1, y1, x2, y2, width;
    CmdColor color;
};

struct CmdCirc {
    CmdClippableDecorator decorator;
    float x, y, radius;
    bool fill;
    CmdColor color;
};

struct CmdEllipse {
    CmdClippableDecorator decorator;
    float x, y, rx, ry;
    bool fill;
    CmdColor color;
};

struct CmdArc {
    CmdClippableDecorator decorator;
    float x, y, radius, start, end;  // radians
    bool pie;
    bool fill;
    CmdColor color;
};

struct CmdBezier {
    CmdClippableDecorator decorator;
    Vec2F points[CMD_MAX_POINTS];
    std::int32_t count;
    std::int32_t steps;
    CmdColor color;
};

struct CmdRect {
    CmdClippableDecorator decorator;
    float x1, y1, x2, y2;
    bool fill;
    CmdColor color;
};

struct CmdTri {
    CmdClippableDecorator decorator;
    bool palette;
    std::uint32_t renderable;  // 0: untextured
    CmdVertex a, b, c;
    bool fill;
    CmdColor color;
    bool twoSided;
    float triple[3];
    bool hasTriple;

    void run(Driver* driver, SDL_Renderer* renderer) const;
    void interpolate(DriverRendererInterpolators mode, const CmdTri& other, double t);
};

struct CmdQuad {
    CmdClippableDecorator decorator;
    bool palette;
    std::uint32_t renderable;
    CmdVertex v[4];
    bool fill;
    CmdColor color;

    void interpolate(DriverRendererInterpolators mode, const CmdQuad& other, double t);
};

struct CmdPoly {
    CmdClippableDecorator decorator;
    Vec2F points[CMD_MAX_POINTS];
    std::int32_t count;
    bool fill;
    CmdColor color;
};

struct CmdSprite {
    CmdClippableDecorator decorator;
    bool palette;
    std::uint32_t renderable;
    float frameWidth, frameHeight;
    float sx, sy, sw, sh;
    float dx, dy, dw, dh;
    CmdRotation rotation;
    bool flipX, flipY;
};

struct CmdLayer {
    CmdClippableDecorator decorator;
    bool palette;
    std::uint32_t renderable;
    std::int32_t number;
    float x, y;
    CmdRotation rotation;
};

// Kinds 21, 22 and 23: a quantized picture, a true-colour picture or a bare
// renderable, drawn into the batch the script names.
struct CmdTextured {
    CmdClippableDecorator decorator;
    bool palette;
    std::uint32_t renderable;
    std::int32_t batch;
    float sx, sy, sw, sh;
    float dx, dy, dw, dh;
    CmdRotation rotation;
    bool flipX, flipY;
};

struct CmdMenuItem {
    std::int64_t item;
    float x, y;
    float x1, y1, x2, y2;
    const char* label;  // in the array's strings
    CmdColor color;
};

// A plugin's own command: 72 bytes of its data and its hooks. A null hook
// is replaced by the default when the command is recorded.
struct CmdExtension {
    std::uint8_t data[72];
    int (*batch)(CmdExtension& self);
    void (*clip)(CmdExtension& self, Driver* driver, void* renderer, bool enable);
    void (*offset)(CmdExtension& self, float dx, float dy);
    void (*interpolate)(CmdExtension& self, DriverRendererInterpolators mode, const CmdExtension& other,
                        double t);
    void (*run)(CmdExtension& self, Driver* driver, void* renderer);
};

// Where the default hooks read the extension's data: a flag byte (clipped),
// four floats (the clip rectangle), then x1, y1, x2, y2, a colour, a flag
// (has colour), three floats and a flag (triple set). Byte 20 is the
// extension's own.
enum CmdExtensionOffset : int {
    CMD_EXT_CLIPPED = 0,
    CMD_EXT_CLIP = 4,
    CMD_EXT_POINTS = 28,
    CMD_EXT_COLOR = 45,
    CMD_EXT_HAS_COLOR = 49,
    CMD_EXT_TRIPLE = 52,
    CMD_EXT_HAS_TRIPLE = 64,
};
float cmd_ext_float(const CmdExtension& ext, int offset);
void cmd_ext_float(CmdExtension& ext, int offset, float value);
// Any non-zero byte is set.
bool cmd_ext_flag(const CmdExtension& ext, int offset);

// The default hooks; the clip hook is the SDL side's.
int cmd_extension_default_batch(CmdExtension& self);
void cmd_extension_default_clip(CmdExtension& self, Driver* driver, void* renderer, bool enable);
void cmd_extension_default_offset(CmdExtension& self, float dx, float dy);
void cmd_extension_default_interpolate(CmdExtension& self, DriverRendererInterpolators mode,
                                       const CmdExtension& other, double t);
void cmd_extension_default_run(CmdExtension& self, Driver* driver, void* renderer);

// Every record is plain data, so the union starts as zero bytes.
union CmdPayload {
    CmdPayload() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    CmdCls cls;
    CmdPal pal;
    CmdCol col;
    CmdFont font;
    CmdText text;
    CmdPlot plot;
    CmdLine line;
    CmdCirc circ;
    CmdEllipse ellipse;
    CmdArc arc;
    CmdBezier bezier;
    CmdRect rect;
    CmdTri tri;
    CmdQuad quad;
    CmdPoly poly;
    CmdSprite spr;
    CmdLayer layer;
    CmdTextured textured;
    CmdMenuItem menu;
    CmdExtension ext;
};

struct CmdPrimitive {
    std::int64_t identity;  // the call site
    std::int64_t second;    // 0, or the resource drawn
    std::uint16_t occurrence;
    std::uint32_t kind;
    CmdPayload payload;

    // The keys zero and the payload zero, each written once (a new command
    // is made in its array's slot for every drawing call).
    CmdPrimitive() : identity(0), second(0), occurrence(0), kind(0) {}

    // Three-way order by identity, second key, then occurrence: how the
    // previous frame is sorted and searched for a command's match.
    static int compare(const void* a, const void* b);
    // Runs the command on the render side into the current render target.
    void run(Driver* driver, SDL_Renderer* renderer);
    // Called on the previous frame's command with the current one: the
    // previous command with its blended fields moved toward the current.
    CmdPrimitive interpolate(DriverRendererInterpolators mode, const CmdPrimitive& other, double t) const;
};

// A new command of a kind: keys zero, payload zero.
CmdPrimitive cmd_make(std::int64_t identity, CmdKind kind);

// The bottom edge of a sprite command: destination y plus the first of its
// destination height, source height and frame height that is a number.
float cmd_sprite_bottom(const CmdPrimitive& sprite);
// Sprites drawn in order of their bottom edge.
bool cmd_sprite_before(const CmdPrimitive& a, const CmdPrimitive& b);

// The batch a command draws into under an order mode, for the default
// batch of shapes.
int cmd_batch(CmdPrimitive& command, unsigned orderBy, DriverRendererBatches shapes);

// The texts of one array's commands. Blocks are kept when emptied and
// never move, so a text's address stays valid until the array is emptied.
class CmdStrings {
public:
    const char* add(const char* text, std::size_t length);
    void clear();

private:
    static constexpr std::size_t BLOCK = 64 * 1024;
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
        std::size_t used;
    };
    std::vector<Block> blocks_;
    std::size_t current_ = 0;
};

// The commands of one script frame, the steady-clock time of its first
// command and the texts its commands point into. Moved, never copied.
struct CmdArray {
    std::vector<CmdPrimitive> commands;
    std::uint64_t timestamp = 0;
    CmdStrings strings;

    CmdArray() = default;
    CmdArray(CmdArray&&) = default;
    CmdArray& operator=(CmdArray&&) = default;
    CmdArray(const CmdArray&) = delete;
    CmdArray& operator=(const CmdArray&) = delete;

    // Keeps the storage for the next frame.
    void clear();
    // Sorts for matching; the match of a current command by binary search.
    void sortForMatching();
    // Whether it draws what the other array draws: the same commands in the
    // same order, each with the same keys, the same fields and the same
    // texts. An array holding a plugin's command never does, for the
    // plugin's drawing may follow more than the command holds.
    bool drawsLike(const CmdArray& other) const;
    const CmdPrimitive* match(const CmdPrimitive& command) const;
};

// A queue of arrays in a ring that grows only when full, so arrays travel
// between the queues frame after frame without touching the heap.
class CmdArrayQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    CmdArray& front() { return slots_[head_]; }
    // Every recorded command asks for the newest array: a mask, not a
    // division.
    CmdArray& back() { return slots_[(head_ + count_ - 1) & (slots_.size() - 1)]; }
    void push_back(CmdArray&& array);
    CmdArray pop_front();
    // Frees the newest array.
    void pop_back();
    void clear();

private:
    // Its size is 0 or a power of two.
    std::vector<CmdArray> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

// How many times each call site has drawn into the current array: an open
// table that keeps its storage when emptied.
class CmdOccurrences {
public:
    // The identity's new count, wrapping at 16 bits.
    std::uint16_t next(std::int64_t identity);
    void clear();

private:
    struct Slot {
        std::int64_t identity;
        std::uint32_t generation;
        std::uint16_t count;
    };
    void grow();
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::uint32_t generation_ = 1;
};
