/*
 * Turns each driver call of interest into a line of text, so that a test can compare a whole run
 * with an expected string. Drawing calls format their arguments with the static helpers and pass
 * through note(), which stores the line and the call identity and reports success. Frame sync,
 * picture updates, touch and key queries append to the log directly, since they carry no identity.
 * Answers come from public fields that the test sets before the run. Operations not overridden
 * here keep the silent behaviour of the base class.
 */
#pragma once
// A main driver that writes down every operation the drawing plugin calls,
// one line per call with its arguments (the call identity apart, kept in
// `identities`), and answers its queries with what the test sets.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver_records.h"
#include "image.h"
#include "quiet_driver.h"

class RecordingDriver : public QuietDriver {
public:
    std::vector<std::string> log;
    // Grows only through note(), so its indices match those of `log` only as long as nothing but
    // drawing calls was made.
    std::vector<long> identities;
    double syncAnswer = 0.0;
    bool inputAnswer = false;
    DriverTouch touchAnswer{};
    DriverPalette palette{};  // colours null: no active palette
    int paletteLocks = 0;     // taken and not yet released

    // NaN is spelled out by hand because printf may print it with a sign, depending on the
    // platform. Other values get six significant digits at most: 0.5 gives "0.5", 1234567 gives
    // "1.23457e+06". Expected lines must be written with this rounding in mind.
    static std::string number(float value) {
        if (std::isnan(value)) return "nan";
        char text[32];
        snprintf(text, sizeof text, "%g", (double)value);
        return text;
    }
    // A null pointer means that the script gave no colour and shows as "-". The channels are
    // printed as the record holds them, so an exchange of red and blue stays visible in the log.
    static std::string colour(const Color4B* c) {
        if (!c) return "-";
        return "rgba(" + std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) + "," +
               std::to_string(c->a) + ")";
    }
    static std::string triple(const Vec3F* v) {
        return v ? "(" + number(v->x) + "," + number(v->y) + "," + number(v->z) + ")" : "-";
    }
    // Puts a space before each number, so numbers(1, 2) gives " 1 2" and can follow a word
    // directly. Flags come out as 0 or 1. Everything goes through float and six digits, so an
    // identifier of 1000000 would read "1e+06"; the small ones used in tests are exact.
    template <typename... Numbers>
    static std::string numbers(Numbers... values) {
        std::string text;
        ((text += " " + number((float)values)), ...);
        return text;
    }

    // Returns true so that an override can record and report success in one statement. The
    // identity is kept out of the text because expected lines could not name its value.
    bool note(long id, const std::string& line) {
        identities.push_back(id);
        log.push_back(line);
        return true;
    }

    // Notes whether an interpreter came along, since the plugin has to pass its own.
    double sync(LMPInterpreter* p) override {
        log.push_back(p ? "sync" : "sync without interpreter");
        return syncAnswer;
    }
    bool cls(long id, int batch) override { return note(id, "cls " + std::to_string(batch)); }
    bool pal(long id, int index, Color4B* c, bool interpolate) override {
        return note(id, "pal " + std::to_string(index) + " " + colour(c) + " " + std::to_string(interpolate));
    }
    bool col(long id, Color4B* c) override { return note(id, "col " + colour(c)); }
    bool clip(long id, float x, float y, float w, float h, bool absolute, bool interpolate, bool reset) override {
        return note(id, "clip" + numbers(x, y, w, h, absolute, interpolate, reset));
    }
    bool camera(long id, float x, float y) override { return note(id, "camera" + numbers(x, y)); }
    // Pictures are logged by presence, as "image" or "-", because an address would differ between
    // runs; the renderable number after it tells which picture it is.
    bool font(long id, DriverQuantized* image, unsigned int key, bool deferred, int w, int h, int plane) override {
        return note(id, std::string("font ") + (image ? "image" : "-") + numbers(key, deferred, w, h, plane));
    }
    bool text(long id, float x, float y, const std::string& label, Color4B* c) override {
        return note(id, "text" + numbers(x, y) + " '" + label + "' " + colour(c));
    }
    bool plot(long id, float x, float y, Color4B* c) override {
        return note(id, "plot" + numbers(x, y) + " " + colour(c));
    }
    bool line(long id, float x1, float y1, float x2, float y2, float width, Color4B* c) override {
        return note(id, "line" + numbers(x1, y1, x2, y2, width) + " " + colour(c));
    }
    bool circ(long id, float x, float y, float r, bool fill, Color4B* c) override {
        return note(id, "circ" + numbers(x, y, r, fill) + " " + colour(c));
    }
    bool ellipse(long id, float x, float y, float rx, float ry, bool fill, Color4B* c) override {
        return note(id, "ellipse" + numbers(x, y, rx, ry, fill) + " " + colour(c));
    }
    bool arc(long id, float x, float y, float r, float a0, float a1, bool pie, bool fill, Color4B* c) override {
        return note(id, "arc" + numbers(x, y, r, a0, a1, pie, fill) + " " + colour(c));
    }
    bool rect(long id, float x1, float y1, float x2, float y2, bool fill, Color4B* c) override {
        return note(id, "rect" + numbers(x1, y1, x2, y2, fill) + " " + colour(c));
    }
    // The line keeps the parameter order, with colour between the fill and two-sided flags. For
    // "tri - 0 1 2 0 0 3 4 0 0 5 6 0 0 0 - 1 -" that is no image, renderable 0, three corners of
    // x, y, u, v, unfilled, no colour, two-sided, no vertices. Of the vertices, just the first
    // triple is written.
    bool tri(long id, DriverQuantized* image, unsigned int renderable, float x1, float y1, float u1, float v1, float x2,
             float y2, float u2, float v2, float x3, float y3, float u3, float v3, bool fill, Color4B* c, bool twoSided,
             const Vec3F* vertices) override {
        return note(id, std::string("tri ") + (image ? "image" : "-") +
                            numbers(renderable, x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, fill) + " " +
                            colour(c) + numbers(twoSided) + " " + triple(vertices));
    }
    bool quad(long id, DriverQuantized* image, unsigned int renderable, float x1, float y1, float u1, float v1,
              float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3, float x4, float y4,
              float u4, float v4, bool fill, Color4B* c) override {
        return note(id, std::string("quad ") + (image ? "image" : "-") +
                            numbers(renderable, x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, x4, y4, u4, v4, fill) +
                            " " + colour(c));
    }
    // Source and destination sizes that arrive as NaN show as "nan", which lets a test tell an
    // omitted value from a 0.
    bool spr(long id, DriverSprite* sprite, unsigned int renderable, float frameWidth, float frameHeight, float sx,
             float sy, float sw, float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX,
             bool flipY) override {
        return note(id, std::string("spr ") + (sprite ? "sprite" : "-") +
                            numbers(renderable, frameWidth, frameHeight, sx, sy, sw, sh, dx, dy, dw, dh) + " " +
                            triple(rotation) + numbers(flipX, flipY));
    }
    // The parameter hides the method of the same name, so the test for null below looks at the
    // parameter.
    bool layer(long id, DriverLayer* layer, unsigned int renderable, int number, float x, float y,
               const Vec3F* rotation) override {
        return note(id, std::string("layer ") + (layer ? "layer" : "-") + numbers(renderable, number, x, y) + " " +
                            triple(rotation));
    }
    bool img(long id, DriverQuantized* image, unsigned int renderable, int batch, float sx, float sy, float sw,
             float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX, bool flipY) override {
        return note(id, std::string("img ") + (image ? "image" : "-") +
                            numbers(renderable, batch, sx, sy, sw, sh, dx, dy, dw, dh) + " " + triple(rotation) +
                            numbers(flipX, flipY));
    }

    void asyncUpdateSpriteFrame(unsigned id, Image* image, int reference) override {
        update("sprite", id, image, reference);
    }
    void asyncUpdateMapLayer(unsigned id, Image* image, int reference) override {
        update("layer", id, image, reference);
    }
    void asyncUpdateQuantized(unsigned id, Image* image, int reference) override {
        update("quantized", id, image, reference);
    }

    // Counted instead of locked: 0 at the end of a run means that as many locks were released as
    // taken.
    void lockPalette() override { ++paletteLocks; }
    void unlockPalette() override { --paletteLocks; }
    // A test switches the active palette off by setting its colours to null; the const and the
    // plain version have to agree on that.
    const DriverPalette* activePalette() const override { return palette.colors ? &palette : nullptr; }
    DriverPalette* activePalette() override { return palette.colors ? &palette : nullptr; }
    int paletteColorCount(const Color4B* colors) const override { return driver_palette_count(colors); }

    // The index is logged but does not influence the answer: each index gets the same record.
    // `out` must point to a record, as it is overwritten whole.
    bool touch(int index, DriverTouch* out) override {
        log.push_back("touch " + std::to_string(index));
        *out = touchAnswer;
        return true;
    }
    // The line shows the driver's order, player first, whatever order the script used.
    bool btn(int player, int button) override { return input("btn", player, button); }
    bool btnp(int player, int button) override { return input("btnp", player, button); }
    bool key(int code) override { return input("key", code); }
    bool keyp(int code) override { return input("keyp", code); }

private:
    // A missing picture is spelled out at the end of the line, so an update with a null image
    // cannot pass for a normal one.
    void update(const char* kind, unsigned id, Image* image, int reference) {
        log.push_back(std::string("update ") + kind + " " + std::to_string(id) + " " + std::to_string(reference) +
                      (image ? "" : " without picture"));
    }
    // Shared by queries with one and with two numbers. The same answer serves them all, so a test
    // tells them apart by the log.
    template <typename... Ints>
    bool input(const char* name, Ints... values) {
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        log.push_back(line);
        return inputAnswer;
    }
};
