// The operations whose behaviour belongs to the frame loop, the command
// recorders, the bitmap fonts and the input state. Until those land they
// answer as a driver with nothing recorded and no input down, so the
// interface is whole and callers see neutral results.
#include "driver_sdl.h"

double DriverSdl::fpsDriver() const { return 0.0; }

double DriverSdl::fpsInterp(double* load) const {
    if (load) *load = 0.0;
    return 0.0;
}

void DriverSdl::fpsInterp(double, double) {}

void DriverSdl::clearCmd() {}

bool DriverSdl::usingFont() { return false; }

void DriverSdl::usingFont(Bytes** bytes, int* cellWidth, int* cellHeight, unsigned int* key, bool* changed) const {
    if (bytes) *bytes = nullptr;
    if (cellWidth) *cellWidth = 0;
    if (cellHeight) *cellHeight = 0;
    if (key) *key = 0;
    if (changed) *changed = false;
}

void DriverSdl::usingFont(Bytes*, int, int, unsigned int) {}

double DriverSdl::sync(LMPInterpreter*) { return 0.0; }

bool DriverSdl::cls(long, int) { return false; }
bool DriverSdl::pal(long, int, Color4B*, bool) { return false; }
bool DriverSdl::col(long, Color4B*) { return false; }
bool DriverSdl::clip(long, float, float, float, float, bool, bool, bool) { return false; }
bool DriverSdl::camera(long, float, float) { return false; }
bool DriverSdl::font(long, DriverQuantized*, unsigned int, bool, int, int, int) { return false; }
bool DriverSdl::text(long, float, float, const std::string&, Color4B*) { return false; }
bool DriverSdl::plot(long, float, float, Color4B*) { return false; }
bool DriverSdl::line(long, float, float, float, float, float, Color4B*) { return false; }
bool DriverSdl::circ(long, float, float, float, bool, Color4B*) { return false; }
bool DriverSdl::ellipse(long, float, float, float, float, bool, Color4B*) { return false; }
bool DriverSdl::arc(long, float, float, float, float, float, bool, bool, Color4B*) { return false; }
bool DriverSdl::bezier(long, const Vec2F*, int, int, Color4B*) { return false; }
bool DriverSdl::rect(long, float, float, float, float, bool, Color4B*) { return false; }
bool DriverSdl::tri(long, DriverQuantized*, unsigned int, float, float, float, float, float, float, float, float, float,
                    float, float, float, bool, Color4B*, bool, const Vec3F*) {
    return false;
}
bool DriverSdl::quad(long, DriverQuantized*, unsigned int, float, float, float, float, float, float, float, float,
                     float, float, float, float, float, float, float, float, bool, Color4B*) {
    return false;
}
bool DriverSdl::poly(long, const Vec2F*, int, bool, Color4B*) { return false; }
bool DriverSdl::spr(long, DriverSprite*, unsigned int, float, float, float, float, float, float, float, float, float,
                    float, const Vec3F*, bool, bool) {
    return false;
}
bool DriverSdl::layer(long, DriverLayer*, unsigned int, int, float, float, const Vec3F*) { return false; }
bool DriverSdl::img(long, DriverQuantized*, unsigned int, int, float, float, float, float, float, float, float, float,
                    const Vec3F*, bool, bool) {
    return false;
}
bool DriverSdl::truecolor(long, DriverTrueColor*, unsigned int, int, float, float, float, float, float, float, float,
                          float, const Vec3F*, bool, bool) {
    return false;
}
bool DriverSdl::renderable(long, unsigned int, int, float, float, float, float, float, float, float, float,
                           const Vec3F*, bool, bool) {
    return false;
}
bool DriverSdl::menu_item(long, float, float, const char*, float, float, float, float, Color4B*) { return false; }
bool DriverSdl::ext(long, const CmdExtension&) { return false; }

void DriverSdl::clear() { autoClear_.store(true); }

DriverInputTypes DriverSdl::inputRequested() { return DRIVER_INPUT_NONE; }

bool DriverSdl::validPoint(int& x, int& y, int, int, int, int) const {
    x = y = -1;
    return false;
}

bool DriverSdl::touch(int, DriverTouch* out) {
    if (out) *out = DriverTouch{};
    return false;
}

bool DriverSdl::btn(int, int) { return false; }
bool DriverSdl::btnp(int, int) { return false; }
bool DriverSdl::key(int) { return false; }
bool DriverSdl::keyp(int) { return false; }
