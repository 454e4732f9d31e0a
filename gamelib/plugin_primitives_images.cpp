// Sprites and palette-indexed pictures: drawing them, reading and writing
// their pixels (and a sprite frame's tag and interval), and setting palette
// entries. Pixel writes change the picture at once; the driver rebuilds the
// texture from a copy it takes when asked.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "plugin_primitives_call.h"

namespace primitives {

namespace {

// A source rectangle or destination size the script did not give.
constexpr float UNSPECIFIED = std::numeric_limits<float>::quiet_NaN();

int pop_sprite(Call& call, DriverSprite*& sprite) {
    lm_value_t value;
    if (int result = call.pop(value)) return result;
    sprite = _api.driver_sprite_from_value(call.s, call.l, &value);
    return sprite ? LM_FUNC_OK : call.invalidData();
}

int pop_picture(Call& call, DriverQuantized*& picture) {
    lm_value_t value;
    if (int result = call.pop(value)) return result;
    picture = _api.driver_quantized_from_value(call.s, call.l, &value);
    return picture ? LM_FUNC_OK : call.invalidData();
}

struct Size {
    int width, height;
};

Size size_of(const Image* image) { return Size{_api.image_get_width(image), _api.image_get_height(image)}; }

// Limits a source rectangle to a picture of the given size; the destination
// size is left alone, so a cut rectangle is stretched to it.
void clamp_source(Size size, float& sx, float& sy, float& sw, float& sh) {
    auto limit = [](float& start, float& extent, int side) {
        start = start < 0 ? 0 : std::fmin(start, (float)(side - 1));
        extent = extent < 0 ? 0 : std::fmin(std::fmin(extent, (float)side), (float)side - start);
    };
    limit(sx, sw, size.width);
    limit(sy, sh, size.height);
}

// The y of a sprite: a number as it is, or a ground line that the drawn
// height stands on; anything else is the invalid-data abort.
int read_y(Call& call, const lm_value_t& value, float height, float& y) {
    if (value.type == LM_TYPE_INTEGER) {
        y = (float)value.value.integer;
        return LM_FUNC_OK;
    }
    if (value.type == LM_TYPE_REAL) {
        y = value.value.real;
        return LM_FUNC_OK;
    }
    DriverStepOn ground{};
    if (!_api.driver_step_on_from_value(call.s, call.l, value, &ground)) return call.invalidData();
    y = ground.y - height;
    return LM_FUNC_OK;
}

// What both sprite calls pass on: the sprite, its source rectangle, its
// position (y still unread) and its destination size.
struct SpriteDraw {
    DriverSprite* sprite = nullptr;
    float sx = UNSPECIFIED, sy = UNSPECIFIED, sw = UNSPECIFIED, sh = UNSPECIFIED;
    float x = 0;
    lm_value_t y{};
    float w = UNSPECIFIED, h = UNSPECIFIED;
    Rotation rotation;
    bool cut = false;  // a source rectangle was given
};

// Steps the animation, places the sprite and records its current frame. A
// sprite without frames and a frame without a picture have nothing to draw:
// error 19 for the first, the invalid-data abort for the second.
int draw_sprite(Call& call, Driver& driver, SpriteDraw& draw) {
    DriverSprite* sprite = draw.sprite;
    sprite->update();
    int index = 0;
    DriverFrame* frame = sprite->current(&index);
    if (!frame) return call.raise(LM_INDEX_OUT_OF_BOUND);
    const Image* picture = frame->image();
    if (!picture) return call.invalidData();
    Size size = size_of(picture);
    float y = 0;
    if (int result = read_y(call, draw.y, draw.cut ? draw.h : (float)size.height, y)) return result;
    if (draw.cut) clamp_source(size, draw.sx, draw.sy, draw.sw, draw.sh);
    sprite->move(draw.x, y);
    driver.spr(call.identity(), sprite, frame->id(), (float)size.width, (float)size.height, draw.sx, draw.sy, draw.sw,
               draw.sh, draw.x, y, draw.w, draw.h, &draw.rotation.triple, sprite->flipX(), sprite->flipY());
    return LM_FUNC_OK;
}

// A picture's layer and flips, after its rotation.
struct PictureOptions {
    Rotation rotation;
    int layer = 0, flipX = 0, flipY = 0;

    int pop(Call& call) {
        if (int result = rotation.popOptional(call)) return result;
        return call.popOptional(layer, flipX, flipY);
    }
};

// The third argument of sget and sset: a number starts the pixel form, a
// text names a key; anything else is the invalid-data abort.
enum class FrameField { pixel, tag, interval, other };

int read_field(Call& call, const lm_value_t& value, FrameField& field, int& x) {
    if (value.type == LM_TYPE_INTEGER) {
        field = FrameField::pixel;
        x = value.value.integer;
        return LM_FUNC_OK;
    }
    if (value.type != LM_TYPE_STRING) return call.invalidData();
    const char* name = value.value.string ? value.value.string : "";
    field = strcasecmp(name, "tag") == 0        ? FrameField::tag
            : strcasecmp(name, "interval") == 0 ? FrameField::interval
                                                : FrameField::other;
    return LM_FUNC_OK;
}

// The sprite and its frame (numbered from 1) as sget and sset name them,
// and what the frame holds; error 19 when either is missing.
struct FrameAt {
    DriverFrame* frame;
    Image* picture;
};

int frame_at(Call& call, DriverSprite* sprite, int number, FrameAt& at) {
    at.frame = number >= 1 && number <= sprite->frameCount() ? sprite->frame(number - 1) : nullptr;
    at.picture = at.frame ? at.frame->image() : nullptr;
    return at.picture ? LM_FUNC_OK : call.raise(LM_INDEX_OUT_OF_BOUND);
}

}  // namespace

int spr(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    SpriteDraw draw;
    if (int result = call.begin()) return result;
    if (int result = pop_sprite(call, draw.sprite)) return result;
    if (int result = call.pop(draw.x, draw.y)) return result;
    if (int result = draw.rotation.popOptional(call)) return result;
    return call.finish([&](Driver& driver) -> int { return draw_sprite(call, driver, draw); });
}

// The destination size defaults to the source size as the script gave it.
int sspr(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    SpriteDraw draw;
    draw.cut = true;
    if (int result = call.begin()) return result;
    if (int result = pop_sprite(call, draw.sprite)) return result;
    if (int result = call.pop(draw.sx, draw.sy, draw.sw, draw.sh, draw.x, draw.y)) return result;
    draw.w = draw.sw;
    draw.h = draw.sh;
    if (int result = call.popOptional(draw.w, draw.h)) return result;
    if (int result = draw.rotation.popOptional(call)) return result;
    return call.finish([&](Driver& driver) -> int { return draw_sprite(call, driver, draw); });
}

int img(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* picture = nullptr;
    float x = 0, y = 0;
    PictureOptions options;
    if (int result = call.begin()) return result;
    if (int result = pop_picture(call, picture)) return result;
    if (int result = call.pop(x, y)) return result;
    if (int result = options.pop(call)) return result;
    return call.finish([&](Driver& driver) {
        driver.img(call.identity(), picture, picture->id(), options.layer, UNSPECIFIED, UNSPECIFIED, UNSPECIFIED,
                   UNSPECIFIED, x, y, UNSPECIFIED, UNSPECIFIED, &options.rotation.triple, options.flipX != 0,
                   options.flipY != 0);
    });
}

// The rectangle is limited to the picture, which must be there.
int simg(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* picture = nullptr;
    float sx = 0, sy = 0, sw = 0, sh = 0, x = 0, y = 0;
    PictureOptions options;
    if (int result = call.begin()) return result;
    if (int result = pop_picture(call, picture)) return result;
    if (int result = call.pop(sx, sy, sw, sh, x, y)) return result;
    float w = sw, h = sh;
    if (int result = call.popOptional(w, h)) return result;
    if (int result = options.pop(call)) return result;
    return call.finish([&](Driver& driver) -> int {
        const Image* image = picture->image();
        if (!image) return call.invalidData();
        clamp_source(size_of(image), sx, sy, sw, sh);
        driver.img(call.identity(), picture, picture->id(), options.layer, sx, sy, sw, sh, x, y, w, h,
                   &options.rotation.triple, options.flipX != 0, options.flipY != 0);
        return LM_FUNC_OK;
    });
}

int sget(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverSprite* sprite = nullptr;
    int number = 0, x = 0, y = 0;
    lm_value_t third;
    FrameField field = FrameField::other;
    if (int result = call.begin()) return result;
    if (int result = pop_sprite(call, sprite)) return result;
    if (int result = call.pop(number, third)) return result;
    if (int result = read_field(call, third, field, x)) return result;
    if (field == FrameField::pixel)
        if (int result = call.pop(y)) return result;
    return call.finish([&](Driver&) -> int {
        FrameAt at{};
        if (int result = frame_at(call, sprite, number, at)) return result;
        switch (field) {
        case FrameField::pixel: {
            int index = 0;
            if (!_api.image_get_pixel(at.picture, x, y, &index)) return call.raise(LM_INDEX_OUT_OF_BOUND);
            return _api.lm_push_int(s, l, index);
        }
        case FrameField::tag: {
            const char* tag = sprite->getFrameTag(number - 1);
            if (!tag) return LM_FUNC_OK;
            return _api.lm_push_string(s, l, _api.lm_memdup(tag, (unsigned)strlen(tag) + 1));
        }
        case FrameField::interval: return _api.lm_push_real(s, l, at.frame->interval());
        case FrameField::other: break;
        }
        return LM_FUNC_OK;
    });
}

int sset(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverSprite* sprite = nullptr;
    int number = 0, x = 0, y = 0, index = 0;
    lm_value_t third;
    FrameField field = FrameField::other;
    std::string tag;
    float interval = 0;
    if (int result = call.begin()) return result;
    if (int result = pop_sprite(call, sprite)) return result;
    if (int result = call.pop(number, third)) return result;
    if (int result = read_field(call, third, field, x)) return result;
    int popped = LM_FUNC_OK;
    if (field == FrameField::pixel) popped = call.pop(y, index);
    if (field == FrameField::tag) popped = _api.lmp_pop_stdstring(s, l, &tag);
    if (field == FrameField::interval) popped = call.pop(interval);
    if (popped != LM_FUNC_OK) return popped;
    return call.finish([&](Driver& driver) -> int {
        FrameAt at{};
        if (int result = frame_at(call, sprite, number, at)) return result;
        switch (field) {
        case FrameField::pixel:
            if (!_api.image_set_pixel(at.picture, x, y, index)) return call.raise(LM_INDEX_OUT_OF_BOUND);
            driver.asyncUpdateSpriteFrame(at.frame->id(), at.picture, sprite->reference());
            break;
        case FrameField::tag: sprite->setFrameTag(number - 1, tag); break;
        case FrameField::interval: at.frame->interval(interval); break;
        case FrameField::other: break;
        }
        return LM_FUNC_OK;
    });
}

int iget(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* picture = nullptr;
    int x = 0, y = 0;
    if (int result = call.begin()) return result;
    if (int result = pop_picture(call, picture)) return result;
    if (int result = call.pop(x, y)) return result;
    return call.finish([&](Driver&) -> int {
        const Image* image = picture->image();
        if (!image) return call.invalidData();
        int index = 0;
        if (!_api.image_get_pixel(image, x, y, &index)) return call.raise(LM_INDEX_OUT_OF_BOUND);
        return _api.lm_push_int(s, l, index);
    });
}

int iset(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* picture = nullptr;
    int x = 0, y = 0, index = 0;
    if (int result = call.begin()) return result;
    if (int result = pop_picture(call, picture)) return result;
    if (int result = call.pop(x, y, index)) return result;
    return call.finish([&](Driver& driver) -> int {
        Image* image = picture->image();
        if (!image) return call.invalidData();
        if (!_api.image_set_pixel(image, x, y, index)) return call.raise(LM_INDEX_OUT_OF_BOUND);
        driver.asyncUpdateQuantized(picture->id(), image, picture->reference());
        return LM_FUNC_OK;
    });
}

// Entries 0 to 15; the driver's palette holds red and blue exchanged. The
// flag blends the entry from its previous frame's colour.
int pset(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    int index = 0, blend = 0;
    lm_value_t value;
    if (int result = call.begin()) return result;
    if (int result = call.pop(index, value)) return result;
    if (int result = call.popOptional(blend)) return result;
    return call.finish([&](Driver& driver) -> int {
        if (index < 0 || index > 15) return call.raise(LM_INDEX_OUT_OF_BOUND);
        Color4B colour{};
        if (!_api.complex_color_from_value(s, l, value, &colour)) return call.raise(LM_UNEXPECTED_TYPE);
        std::swap(colour.r, colour.b);
        driver.pal(call.identity(), index, &colour, blend != 0);
        return LM_FUNC_OK;
    });
}

}  // namespace primitives
