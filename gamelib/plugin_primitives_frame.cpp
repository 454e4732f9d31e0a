// The end of a script frame, the ground line sprites stand on, the palette
// read, the touch points and the bitmap font.
#include <utility>

#include "plugin_primitives_call.h"

namespace primitives {

// Answers the seconds since the previous frame ended, after the driver has
// slept out the rest of the script's interval.
int sync(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    if (int result = call.begin()) return result;
    return call.finish([&](Driver& driver) -> int {
        double seconds = driver.sync(_api.lmp_get_interpreter_plus(s));
        return _api.lm_push_real(s, l, (float)seconds);
    });
}

// Needs no driver: the value only carries the line's y.
int step_on(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverStepOn step{};
    if (int result = call.open()) return result;
    if (int result = call.pop(step.y)) return result;
    if (int result = call.close()) return result;
    return _api.lm_push_value(s, l, _api.driver_step_on_to_value(s, l, &step));
}

// The palette holds red and blue exchanged; the script sees r, g, b, a. The
// render side reads the palette as it draws, hence the lock; a driver with
// no active palette has no entry to read.
int pget(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    int index = 0;
    if (int result = call.begin()) return result;
    if (int result = call.pop(index)) return result;
    return call.finish([&](Driver& driver) -> int {
        driver.lockPalette();
        const DriverPalette* palette = driver.activePalette();
        int count = palette ? driver.paletteColorCount(palette->colors) : 0;
        int result = LM_FUNC_OK;
        if (index < 0 || index >= count) {
            result = call.raise(LM_INDEX_OUT_OF_BOUND);
        } else {
            Color4B colour = palette->colors[index];
            std::swap(colour.r, colour.b);
            result = _api.lm_push_value(s, l, _api.complex_color_to_value(s, l, &colour));
        }
        driver.unlockPalette();
        return result;
    });
}

namespace {

void store_int(lm_interpreter_t* s, void* variable, int n) {
    lm_value_t value{};
    value.type = LM_TYPE_INTEGER;
    value.value.integer = n;
    if (variable) _api.lm_set_var_value(s, variable, value);
}

}  // namespace

// Writes the point into the script's variables: x, y and then, for those
// given, the left, right and middle flags. A place that holds no plain
// variable gets nothing. Asking the driver marks touch input as used in
// this frame, whatever the variables.
int touch(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    int index = 0;
    if (int result = call.begin()) return result;
    if (int result = call.pop(index)) return result;
    Driver* driver = call.mainDriver();
    if (!driver) return call.invalidData();
    DriverTouch point{};
    driver->touch(index, &point);
    void* x = nullptr;
    void* y = nullptr;
    if (int result = _api.lm_get_var(s, l, &x, true)) return result;
    if (int result = _api.lm_get_var(s, l, &y, true)) return result;
    void* flags[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3 && call.hasArg(); ++i)
        if (int result = _api.lm_get_var(s, l, &flags[i], true)) return result;
    store_int(s, x, point.x);
    store_int(s, y, point.y);
    // The point's flags are left, middle, right; the script names left,
    // right, middle.
    const int order[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) store_int(s, flags[i], point.flags[order[i]] ? 1 : 0);
    return call.end();
}

// Glyph cells of 1 to 8 pixels a side; no picture (or NIL) returns to the
// default font. While the driver's frame routine runs, the driver defers
// the change to its render side.
int font(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    DriverQuantized* image = nullptr;
    int width = 8, height = 8, plane = -1;
    if (int result = call.begin()) return result;
    if (call.hasArg()) {
        lm_value_t value;
        if (int result = call.pop(value)) return result;
        if (value.type != LM_TYPE_NIL) {
            image = _api.driver_quantized_from_value(s, l, &value);
            if (!image) return call.invalidData();
        }
    }
    if (int result = call.popOptional(width, height, plane)) return result;
    if (int result = call.end()) return result;
    if (width < 1 || width > 8 || height < 1 || height > 8) return call.invalidData();
    Driver* driver = call.mainDriver();
    if (!driver) return call.invalidData();
    driver->font(call.identity(), image, image ? image->id() : 0, driver->evaluating(), width, height, plane);
    return LM_FUNC_OK;
}

}  // namespace primitives
