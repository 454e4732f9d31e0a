// The operations whose behaviour belongs to the frame loop, the script
// frame and the input state. Until those land they answer as a driver whose
// script frame hands nothing over and that has no input down, so the
// interface is whole and callers see neutral results.
#include "driver_sdl.h"

double DriverSdl::fpsDriver() const { return 0.0; }

double DriverSdl::fpsInterp(double* load) const {
    if (load) *load = 0.0;
    return 0.0;
}

void DriverSdl::fpsInterp(double, double) {}

double DriverSdl::sync(LMPInterpreter*) { return 0.0; }

DriverInputTypes DriverSdl::inputRequested() { return DRIVER_INPUT_NONE; }

bool DriverSdl::validPoint(int& x, int& y, int, int, int, int) const {
    x = y = -1;
    return false;
}

bool DriverSdl::touch(int, DriverTouch* out) {
    if (out) *out = DriverTouch{};
    return false;
}

void DriverSdl::renderTouches(std::vector<DriverTouch>& out) { out.clear(); }

bool DriverSdl::btn(int, int) { return false; }
bool DriverSdl::btnp(int, int) { return false; }
bool DriverSdl::key(int) { return false; }
bool DriverSdl::keyp(int) { return false; }
