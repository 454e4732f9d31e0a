// Recording: every drawing call of the interpreter thread becomes one
// command in the newest array, with the camera, the clip and the palette
// state of the moment baked in. Nothing is drawn here.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "driver_records.h"
#include "driver_sdl.h"
#include "lmp_interpreter.h"

// Emptied arrays kept for reuse beyond this many are freed.
static constexpr std::size_t RECYCLED_KEPT = 4;

// This tests a range of the enum, so any kind placed between CMD_SPR and CMD_TRUECOLOR also goes
// unnumbered: record() gives it occurrence 0 and leaves the id's counter alone.
static bool unnumbered(std::uint32_t kind) { return kind >= CMD_SPR && kind <= CMD_TRUECOLOR; }

// Null until handOverArray() has pushed a first array, and again after clear(). The drawing calls
// then record nothing and return false.
CmdArray* DriverSdl::recordingArray() { return recording_.empty() ? nullptr : &recording_.back(); }

// The command is built where it stays: a copy of a whole record per call
// was a quarter of recording's time.
CmdPrimitive* DriverSdl::record(long id, CmdKind kind) {
    // The pointer returned leads into a growing array, so the payload has to be filled before the
    // next record() call, which may move the commands. Null means no array or a full one, and the
    // caller gives up.
    CmdArray* array = recordingArray();
    if (!array || array->commands.size() >= CMD_ARRAY_LIMIT) return nullptr;
    // Sprites alone can be set aside, when bit 2 of orderBy_ is set. They wait in deferredSprites_
    // until handOverArray() sorts them in.
    bool deferred = kind == CMD_SPR && (orderBy_.load() & 2);
    // Deferred sprites are bounded like the array itself.
    if (deferred && deferredSprites_.size() >= CMD_ARRAY_LIMIT) return nullptr;
    // A timestamp of 0 means not yet dated, so the first command recorded gives the array its date
    // and later ones leave it.
    if (array->timestamp == 0) array->timestamp = lmp_timestamp();
    CmdPrimitive& command = (deferred ? deferredSprites_ : array->commands).emplace_back();
    command.identity = id;
    command.second = 0;
    command.kind = kind;
    command.occurrence = unnumbered(kind) ? 0 : occurrences_.next(id);
    return &command;
}

// Closes the newest array and opens an empty one for the calls that follow. On the first call
// there is nothing to close: one array is pushed and none is handed over.
void DriverSdl::handOverArray() {
    if (CmdArray* newest = recordingArray(); newest && !deferredSprites_.empty()) {
        // The deferred sprites go behind the other commands of the same array, in the order
        // cmd_sprite_before gives. This has to come before the new array is pushed, since
        // recordingArray() would then return that one.
        std::sort(deferredSprites_.begin(), deferredSprites_.end(), cmd_sprite_before);
        newest->commands.insert(newest->commands.end(), deferredSprites_.begin(), deferredSprites_.end());
    }
    deferredSprites_.clear();
    CmdArray next;
    {
        // A recycled array is preferred to a new one. This lock ends before handedOverMutex_ is
        // taken; no function here holds both, so the two need no locking order.
        std::lock_guard<std::mutex> guard(recycledMutex_);
        if (!recycled_.empty()) next = recycled_.pop_front();
    }
    recording_.push_back(std::move(next));
    // Everything but the newest array moves to the queue, oldest first, so swapArrays() receives
    // the arrays in the order they were recorded.
    while (recording_.size() > 1) {
        // An array that recorded nothing is dated now: the render side
        // measures from its date when to swap it in and how far to blend.
        if (recording_.front().timestamp == 0) recording_.front().timestamp = lmp_timestamp();
        std::lock_guard<std::mutex> guard(handedOverMutex_);
        handedOver_.push_back(recording_.pop_front());
    }
    recording_.back().clear();
    // Occurrence numbers start again with each array, so the same calls made in the same order get
    // the same numbers in the next one.
    occurrences_.clear();
}

// Takes the oldest array waiting, one per call. False means none was waiting, and current_ and
// previous_ stay as they were.
bool DriverSdl::swapArrays() {
    CmdArray next;
    {
        std::lock_guard<std::mutex> guard(handedOverMutex_);
        if (handedOver_.empty()) return false;
        next = handedOver_.pop_front();
    }
    // The moves run from the oldest to the newest, so nothing is overwritten before it is saved.
    // With A previous, B current and C waiting, B becomes previous, C current, and A is recycled.
    CmdArray old = std::move(previous_);
    previous_ = std::move(current_);
    current_ = std::move(next);
    // Before the sort: what was drawn is the order recorded.
    if (!current_.drawsLike(previous_)) newDrawing_ = true;
    // Sorting gives up the recorded order of previous_, which is needed only for blending, so it
    // is skipped when no interpolator is set.
    if (interpolator_.load() != DRIVER_INTERPOLATOR_NONE) previous_.sortForMatching();
    recycle(std::move(old));
    return true;
}

// The array is emptied before the lock is taken, which keeps that work out of the recording side's
// way. With four already kept, the one just added is the one freed.
void DriverSdl::recycle(CmdArray&& array) {
    array.clear();
    std::lock_guard<std::mutex> guard(recycledMutex_);
    recycled_.push_back(std::move(array));
    while (recycled_.size() > RECYCLED_KEPT) recycled_.pop_back();
}

// Drops the waiting arrays without showing them. The lock is released before each recycle() call,
// which takes the other mutex, and the queue is checked afresh on each round.
void DriverSdl::recycleHandedOver() {
    for (;;) {
        CmdArray array;
        {
            std::lock_guard<std::mutex> guard(handedOverMutex_);
            if (handedOver_.empty()) return;
            array = handedOver_.pop_front();
        }
        recycle(std::move(array));
    }
}

// Empties just the commands of the two arrays being shown. Arrays still recording or waiting in
// the queue are untouched.
void DriverSdl::clearCmd() {
    current_.commands.clear();
    previous_.commands.clear();
}

// After this recording_ is empty, so drawing calls return false until handOverArray() opens an
// array. The arrays in current_ and previous_ are not touched here; clearCmd() empties their
// commands.
void DriverSdl::clear() {
    requestedTypes_ = DRIVER_INPUT_NONE;
    autoClear_.store(true);
    pacing_ = 0;
    cmdCount_.store(0);
    scriptLoad_.store(0);
    scriptFps_.store(0);
    recording_.clear();
    {
        std::lock_guard<std::mutex> guard(handedOverMutex_);
        handedOver_.clear();
    }
    {
        std::lock_guard<std::mutex> guard(recycledMutex_);
        recycled_.clear();
    }
    deferredSprites_.clear();
    occurrences_.clear();
}

// Both read the state directly: every recorded shape bakes them.
void DriverSdl::bakeClip(CmdClippableDecorator& decorator) const {
    // With no clip set the decorator keeps the value it already has, which for the shapes built
    // with {} is the default one.
    if (clipOn_) decorator = CmdClippableDecorator{true, clip_[0], clip_[1], clip_[2], clip_[3], clipInterpolate_};
}

// Callers subtract this from their positions: with the camera at x 10, a shape at x 25 is recorded
// at 15. Sizes, radii and texture coordinates are not moved.
Vec2F DriverSdl::cameraOffset() const { return cameraOn_ ? Vec2F{camera_[0], camera_[1]} : Vec2F{}; }

// The label goes into the strings of the array that will hold its command, so both travel together
// through the hand-over. The limit test is the same as in record(), so no label is stored for a
// command that would be refused.
const char* DriverSdl::keepLabel(const char* label, std::size_t length) {
    CmdArray* array = recordingArray();
    if (!array || array->commands.size() >= CMD_ARRAY_LIMIT) return nullptr;
    return array->strings.add(label, length);
}

// The flag tells a colour that was given from none at all, so a null pointer needs no special
// colour value. The colour is copied, and the caller's may change afterwards.
static CmdColor color_of(const Color4B* color) { return color ? CmdColor{*color, true} : CmdColor{}; }

// NaN counts as a rotation: it is not an angle of 0.
static CmdRotation rotation_of(const Vec3F* rotation) {
    if (!rotation) return CmdRotation{};
    // Only z decides the flag. A rotation with z 0 keeps its x and y but counts as no rotation.
    return CmdRotation{rotation->x, rotation->y, rotation->z, !(rotation->z == 0.0f)};
}

bool DriverSdl::cls(long id, int batch) {
    CmdPrimitive* command = record(id, CMD_CLS);
    if (!command) return false;
    command->payload.cls.batch = batch;
    return true;
}

// The colour is written into the active palette at once, under the palette lock, and also recorded
// as a command. The palette stays changed even when the array is full and the call returns false.
bool DriverSdl::pal(long id, int index, Color4B* color, bool interpolate) {
    if (!color) return false;
    lockPalette();
    // An index below 0 or past the last colour writes nothing, and neither does a missing palette.
    // The command is recorded in both cases.
    if (DriverPalette* palette = activePalette())
        if (index >= 0 && index < paletteColorCount(palette->colors)) palette->colors[index] = *color;
    unlockPalette();
    // From here on, the shapes that bake the palette flag, such as tri(), spr() and img(), record
    // what paletteChanged() then reports.
    paletteChanged(true);
    CmdPrimitive* command = record(id, CMD_PAL);
    if (!command) return false;
    command->payload.pal = CmdPal{index, *color, interpolate};
    return true;
}

// Unlike pal(), this touches no palette state: the colour exists only in the command.
bool DriverSdl::col(long id, Color4B* color) {
    if (!color) return false;
    CmdPrimitive* command = record(id, CMD_COL);
    if (!command) return false;
    command->payload.col.color = *color;
    return true;
}

// The clip is kept as state and baked into later shapes by bakeClip(). The marker carries no
// payload, and the clip applies even if the marker is refused.
bool DriverSdl::clip(long id, float x, float y, float w, float h, bool absolute, bool interpolate, bool reset) {
    Vec2F camera = cameraOffset();
    if (reset) {
        usingClip();
    } else {
        // A clip that is not absolute is moved by the camera of this moment: camera x 10 turns x
        // 30 into 20. A later camera() call does not move it again.
        if (!absolute) x -= camera.x, y -= camera.y;
        usingClip(x, y, w, h, interpolate);
    }
    return record(id, CMD_MARKER) != nullptr;
}

// Affects only the shapes recorded afterwards, as each one subtracts the offset when it is
// recorded.
bool DriverSdl::camera(long id, float x, float y) {
    usingCamera(x, y);
    return record(id, CMD_MARKER) != nullptr;
}

bool DriverSdl::text(long id, float x, float y, const std::string& label, Color4B* color) {
    // The label is stored first, and the command then gets the stored pointer, not the caller's
    // string, which may be gone by the time the command is drawn.
    const char* kept = keepLabel(label.c_str(), label.size());
    if (!kept) return false;
    Vec2F camera = cameraOffset();
    CmdPrimitive* command = record(id, CMD_TEXT);
    if (!command) return false;
    CmdText& text = command->payload.text;
    text = CmdText{{}, x - camera.x, y - camera.y, kept, color_of(color)};
    bakeClip(text.decorator);
    return true;
}

bool DriverSdl::plot(long id, float x, float y, Color4B* color) {
    Vec2F camera = cameraOffset();
    CmdPrimitive* command = record(id, CMD_PLOT);
    if (!command) return false;
    // The empty braces stand for the decorator, which bakeClip() fills next. The assignment
    // replaces the whole payload, so baking the clip before it would lose the clip.
    command->payload.plot = CmdPlot{{}, x - camera.x, y - camera.y, color_of(color)};
    bakeClip(command->payload.plot.decorator);
    return true;
}

bool DriverSdl::line(long id, float x1, float y1, float x2, float y2, float width, Color4B* color) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_LINE);
    if (!command) return false;
    // Both ends are moved by the camera; the width is stored as given.
    command->payload.line = CmdLine{{}, x1 - c.x, y1 - c.y, x2 - c.x, y2 - c.y, width, color_of(color)};
    bakeClip(command->payload.line.decorator);
    return true;
}

bool DriverSdl::circ(long id, float x, float y, float radius, bool fill, Color4B* color) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_CIRC);
    if (!command) return false;
    command->payload.circ = CmdCirc{{}, x - c.x, y - c.y, radius, fill, color_of(color)};
    bakeClip(command->payload.circ.decorator);
    return true;
}

bool DriverSdl::ellipse(long id, float x, float y, float rx, float ry, bool fill, Color4B* color) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_ELLIPSE);
    if (!command) return false;
    command->payload.ellipse = CmdEllipse{{}, x - c.x, y - c.y, rx, ry, fill, color_of(color)};
    bakeClip(command->payload.ellipse.decorator);
    return true;
}

bool DriverSdl::arc(long id, float x, float y, float radius, float start, float end, bool pie, bool fill,
                    Color4B* color) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_ARC);
    if (!command) return false;
    // Only the centre moves with the camera. The radius and both angles are stored as passed,
    // without being put in order or range.
    command->payload.arc = CmdArc{{}, x - c.x, y - c.y, radius, start, end, pie, fill, color_of(color)};
    bakeClip(command->payload.arc.decorator);
    return true;
}

// Curves and polygons keep their first eight points, moved by the camera.
static std::int32_t keep_points(Vec2F* into, const Vec2F* points, int count, Vec2F camera) {
    // A null pointer or a negative count keeps 0 points, and a count of 12 keeps the first 8. The
    // result is the count the command stores, so it never exceeds the points actually written.
    int kept = points ? std::clamp(count, 0, CMD_MAX_POINTS) : 0;
    for (int i = 0; i < kept; ++i) into[i] = Vec2F{points[i].x - camera.x, points[i].y - camera.y};
    return kept;
}

bool DriverSdl::bezier(long id, const Vec2F* points, int count, int steps, Color4B* color) {
    CmdPrimitive* command = record(id, CMD_BEZIER);
    if (!command) return false;
    CmdBezier& curve = command->payload.bezier;
    // Extra points are dropped without a sign to the caller: the call still returns true.
    curve.count = keep_points(curve.points, points, count, cameraOffset());
    curve.steps = steps;
    curve.color = color_of(color);
    bakeClip(curve.decorator);
    return true;
}

bool DriverSdl::rect(long id, float x1, float y1, float x2, float y2, bool fill, Color4B* color) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_RECT);
    if (!command) return false;
    // The rectangle is held as two corners, so both are moved, unlike the sprites, whose width and
    // height stay as they are.
    command->payload.rect = CmdRect{{}, x1 - c.x, y1 - c.y, x2 - c.x, y2 - c.y, fill, color_of(color)};
    bakeClip(command->payload.rect.decorator);
    return true;
}

// The image pointer is ignored; the command refers to its texture by renderable alone.
bool DriverSdl::tri(long id, DriverQuantized*, unsigned int renderable, float x1, float y1, float u1, float v1,
                    float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3, bool fill,
                    Color4B* color, bool twoSided, const Vec3F* triple) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_TRI);
    if (!command) return false;
    CmdTri& tri = command->payload.tri;
    // Read now and not when drawing, so a later pal() call does not alter the flag of a triangle
    // already recorded.
    tri.palette = paletteChanged();
    tri.renderable = renderable;
    tri.a = CmdVertex{x1 - c.x, y1 - c.y, u1, v1};
    tri.b = CmdVertex{x2 - c.x, y2 - c.y, u2, v2};
    tri.c = CmdVertex{x3 - c.x, y3 - c.y, u3, v3};
    tri.fill = fill;
    tri.color = color_of(color);
    tri.twoSided = twoSided;
    // The three values are copied, so the caller's vector need not outlive the call. Without one,
    // hasTriple is left as the new command has it.
    if (triple) {
        tri.triple[0] = triple->x, tri.triple[1] = triple->y, tri.triple[2] = triple->z;
        tri.hasTriple = true;
    }
    bakeClip(tri.decorator);
    return true;
}

bool DriverSdl::quad(long id, DriverQuantized*, unsigned int renderable, float x1, float y1, float u1, float v1,
                     float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3, float x4,
                     float y4, float u4, float v4, bool fill, Color4B* color) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_QUAD);
    if (!command) return false;
    CmdQuad& quad = command->payload.quad;
    quad.palette = paletteChanged();
    quad.renderable = renderable;
    // The corners keep the order they were passed in, and each takes its own texture coordinates,
    // which the camera does not move.
    quad.v[0] = CmdVertex{x1 - c.x, y1 - c.y, u1, v1};
    quad.v[1] = CmdVertex{x2 - c.x, y2 - c.y, u2, v2};
    quad.v[2] = CmdVertex{x3 - c.x, y3 - c.y, u3, v3};
    quad.v[3] = CmdVertex{x4 - c.x, y4 - c.y, u4, v4};
    quad.fill = fill;
    quad.color = color_of(color);
    bakeClip(quad.decorator);
    return true;
}

bool DriverSdl::poly(long id, const Vec2F* points, int count, bool fill, Color4B* color) {
    CmdPrimitive* command = record(id, CMD_POLY);
    if (!command) return false;
    CmdPoly& poly = command->payload.poly;
    // Points are copied into the command's fixed array, so the caller's buffer is free again once
    // the call returns.
    poly.count = keep_points(poly.points, points, count, cameraOffset());
    poly.fill = fill;
    poly.color = color_of(color);
    bakeClip(poly.decorator);
    return true;
}

bool DriverSdl::spr(long id, DriverSprite* sprite, unsigned int renderable, float frameWidth, float frameHeight,
                    float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                    const Vec3F* rotation, bool flipX, bool flipY) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_SPR);
    if (!command) return false;
    // The sprite's address replaces the 0 that record() put in second. The command does not own
    // the sprite.
    command->second = reinterpret_cast<std::intptr_t>(sprite);
    // When sprites are deferred this fills an entry of deferredSprites_ and not of the array; the
    // payload is the same either way.
    command->payload.spr = CmdSprite{{}, paletteChanged(), renderable, frameWidth, frameHeight, sx, sy, sw, sh,
                                    dx - c.x, dy - c.y, dw, dh, rotation_of(rotation), flipX, flipY};
    bakeClip(command->payload.spr.decorator);
    return true;
}

bool DriverSdl::layer(long id, DriverLayer* layer, unsigned int renderable, int number, float x, float y,
                      const Vec3F* rotation) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_LAYER);
    if (!command) return false;
    // As with spr(), second holds the address of the object drawn, here the layer.
    command->second = reinterpret_cast<std::intptr_t>(layer);
    command->payload.layer =
        CmdLayer{{}, paletteChanged(), renderable, number, x - c.x, y - c.y, rotation_of(rotation)};
    bakeClip(command->payload.layer.decorator);
    return true;
}

// The shared body of img(), truecolor() and renderable(). They differ in the kind, in what second
// holds and in the palette flag, which img() alone takes from paletteChanged().
bool DriverSdl::textured(long id, CmdKind kind, std::int64_t second, bool palette, unsigned int renderable,
                         int batch, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                         const Vec3F* rotation, bool flipX, bool flipY) {
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, kind);
    if (!command) return false;
    command->second = second;
    command->payload.textured = CmdTextured{{}, palette, renderable, batch, sx, sy, sw, sh, dx - c.x, dy - c.y,
                                           dw, dh, rotation_of(rotation), flipX, flipY};
    bakeClip(command->payload.textured.decorator);
    return true;
}

bool DriverSdl::img(long id, DriverQuantized* image, unsigned int renderable, int batch, float sx, float sy,
                    float sw, float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX,
                    bool flipY) {
    return textured(id, CMD_IMG, reinterpret_cast<std::intptr_t>(image), paletteChanged(), renderable, batch, sx,
                    sy, sw, sh, dx, dy, dw, dh, rotation, flipX, flipY);
}

bool DriverSdl::truecolor(long id, DriverTrueColor* image, unsigned int renderable, int batch, float sx,
                          float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                          const Vec3F* rotation, bool flipX, bool flipY) {
    return textured(id, CMD_TRUECOLOR, reinterpret_cast<std::intptr_t>(image), false, renderable, batch, sx, sy,
                    sw, sh, dx, dy, dw, dh, rotation, flipX, flipY);
}

bool DriverSdl::renderable(long id, unsigned int renderable, int batch, float sx, float sy, float sw, float sh,
                           float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX, bool flipY) {
    // There is no object behind this kind, so second stays 0 and the renderable id alone names
    // what is drawn.
    return textured(id, CMD_RENDERABLE, 0, false, renderable, batch, sx, sy, sw, sh, dx, dy, dw, dh, rotation,
                    flipX, flipY);
}

// A menu item without a label has nothing to show: it is not recorded.
bool DriverSdl::menu_item(long id, float x, float y, const char* label, float x1, float y1, float x2, float y2,
                          Color4B* color) {
    if (!label) return false;
    const char* kept = keepLabel(label, std::strlen(label));
    if (!kept) return false;
    Vec2F c = cameraOffset();
    CmdPrimitive* command = record(id, CMD_MENU_ITEM);
    if (!command) return false;
    // The position and both corners move with the camera. No clip is baked into a menu item, and
    // its id is stored in the payload as well as in the command.
    command->payload.menu =
        CmdMenuItem{id, x - c.x, y - c.y, x1 - c.x, y1 - c.y, x2 - c.x, y2 - c.y, kept, color_of(color)};
    return true;
}

bool DriverSdl::ext(long id, const CmdExtension& extension) {
    CmdPrimitive* command = record(id, CMD_EXT);
    if (!command) return false;
    CmdExtension& ext = command->payload.ext;
    ext = extension;
    // Missing hooks get their defaults in the command's own copy, so whoever runs it can call all
    // five without testing for null. The caller's extension stays unchanged.
    if (!ext.batch) ext.batch = cmd_extension_default_batch;
    if (!ext.clip) ext.clip = cmd_extension_default_clip;
    if (!ext.offset) ext.offset = cmd_extension_default_offset;
    if (!ext.interpolate) ext.interpolate = cmd_extension_default_interpolate;
    if (!ext.run) ext.run = cmd_extension_default_run;
    float x, y;
    // The shapes subtract the camera themselves, but an extension's layout is its own, so its
    // offset hook is called to do it. This must follow the defaults above, or the hook could be
    // null. With no camera in use, x and y are not read.
    if (usingCamera(&x, &y)) ext.offset(ext, x, y);
    return true;
}
