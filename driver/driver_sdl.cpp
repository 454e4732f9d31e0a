/*
 * Builds and tears down the SDL driver, passes host events on to its stacked layers (drivens_) and
 * keeps part of the drawing state: interpolator, sort order, colour, clip and camera. Creation
 * registers the driver before opening it, and destruction closes it before releasing what it
 * holds. Events visit the layers in list order: notifications reach every layer, while queries
 * stop at the first one that answers. Interpolator, order and lock flag are atomics and the colour
 * has a mutex, but clip and camera are plain fields with no locking here.
 */
#include "driver_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "bytes.h"
#include "lmp_interpreter.h"
#include "platform.h"
#include "synth.h"

DriverSdl::DriverSdl(bool threaded, DriverInterpreterHook openInterpreter, DriverInterpreterHook closeInterpreter,
                     const DriverConfig* config)
    : threaded_(threaded), openInterpreter_(openInterpreter), closeInterpreter_(closeInterpreter) {
    // A null config leaves config_ at its default-constructed value; otherwise the driver keeps
    // its own copy.
    if (config) config_ = *config;
}

DriverSdl::~DriverSdl() {
    close();
    // close() returns early for a driver without a window or not threaded, and destroying a
    // std::thread that is still joinable would end the process.
    if (thread_.joinable()) thread_.detach();
    if (glyphs_) bytes_destroy(glyphs_);
}

void DriverSdl::close() {
    if (!window_ || !threaded_) return;
    while (thread_.joinable()) lmp_sleep(10);
}

Driver* driver_sdl_create(bool threaded, bool main, void** thread, DriverInterpreterHook openInterpreter,
                          DriverInterpreterHook closeInterpreter, DriverConfig* config) {
    // A failed allocation returns null before anything is registered, and *thread is then left
    // unwritten.
    DriverSdl* driver = lmp_new<DriverSdl>(threaded, openInterpreter, closeInterpreter, config);
    if (!driver) return nullptr;
    if (DriverManager* manager = DriverManager::instance()) {
        manager->add(driver);
        if (main) manager->setMain(driver);
    }
    // Opening comes after registration, so code that open() starts can already find the driver in
    // the manager.
    void* opened = driver->open();
    if (thread) *thread = opened;
    return driver;
}

void driver_sdl_destroy(Driver* driver) {
    // The cast is unchecked, so the driver passed in must really be a DriverSdl.
    DriverSdl* sdl = static_cast<DriverSdl*>(driver);
    lmp_delete(sdl);
}

// Nothing of the player can run without SDL, so a failure ends start-up.
void driver_sdl_open() {
    if (SDL_Init(SDL_INIT_EVERYTHING) == 0) return;
    std::string text = std::string("Error: ") + SDL_GetError();
    platform_msgbox(text.c_str(), "Driver");
    exit(1);
}

void driver_sdl_close() { SDL_Quit(); }

void DriverSdl::clearDrivens() {
    for (Driven* layer : drivens_) {
        // The destroyer is fetched from the layer while it is still alive. A layer that gives none
        // is only dropped from the list.
        Driven::Destroyer destroy = layer->dtor();
        if (destroy) destroy(layer);
    }
    drivens_.clear();
}

Driven* DriverSdl::driven(int index) {
    // Any index outside the list, negative ones included, gives null.
    return index >= 0 && index < (int)drivens_.size() ? drivens_[index] : nullptr;
}

void* DriverSdl::onGet(const char* key) const {
    // List order is priority: the first non-null answer hides those of later layers.
    for (Driven* layer : drivens_)
        if (void* answer = layer->onGet(this, key)) return answer;
    return nullptr;
}

int DriverSdl::onSet(const char* key, void* value) {
    int sum = 0;
    // Every layer sees the key, even after another has accepted it; with answers 1, 0 and 1 the
    // caller gets 2.
    for (Driven* layer : drivens_) sum += layer->onSet(this, key, value);
    return sum;
}

void DriverSdl::onUseFont(const char* path, float size, int ranges, float offsetY) {
    for (Driven* layer : drivens_) layer->onUseFont(path, size, ranges, offsetY);
}

void DriverSdl::onSealFont() {
    for (Driven* layer : drivens_) layer->onSealFont();
}

void DriverSdl::waitForRunning() {
    for (Driven* layer : drivens_) layer->waitForRunning(this);
}

void DriverSdl::onPrint(const char* text) {
    for (Driven* layer : drivens_) layer->onPrint(text);
}

int DriverSdl::onInput(const char* prompt, char* buffer, int size) {
    // Zero means the layer declines and the next one is asked. A non-zero answer ends the search,
    // so later layers never see the prompt.
    for (Driven* layer : drivens_)
        if (int answer = layer->onInput(prompt, buffer, size)) return answer;
    return 0;
}

void DriverSdl::onMessage(const char* text) {
    for (Driven* layer : drivens_) layer->onMessage(text);
}

void DriverSdl::onError(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                        unsigned short row, unsigned short col, int abortCode, bool fromProgram) {
    for (Driven* layer : drivens_) layer->onError(s, error, message, file, pos, row, col, abortCode, fromProgram);
}

void DriverSdl::onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos,
                            unsigned short row, unsigned short col) {
    for (Driven* layer : drivens_) layer->onAssertion(s, message, file, pos, row, col);
}

int DriverSdl::onPickFilesystem(const char* kind, const char* filter, bool multiple, void* result) {
    // As with onInput, the first non-zero answer wins, and 0 comes back when no layer, or an empty
    // list, handles the request.
    for (Driven* layer : drivens_)
        if (int answer = layer->onPickFilesystem(kind, filter, multiple, result)) return answer;
    return 0;
}

void DriverSdl::unlock() {
    // Renderable requests are held back while this flag is set, so they may proceed from here on.
    locked_.store(false);
    if (Synth* audio = static_cast<Synth*>(lmp_get_audio(interpreter_))) audio->inspire();
}

void DriverSdl::setRendererInterpolator(const char* name) {
    // Null and unknown names leave the current mode unchanged.
    if (!name) return;
    if (!strcmp(name, "nil"))
        interpolator_.store(DRIVER_INTERPOLATOR_NONE);
    else if (!strcmp(name, "linear"))
        interpolator_.store(DRIVER_INTERPOLATOR_LINEAR);
}

void DriverSdl::setRendererOrderBy(const char* name) {
    if (!name) return;
    if (!strcmp(name, "nil"))
        orderBy_.store(0);
    else if (!strcmp(name, "map"))
        orderBy_.fetch_or(1);
    else if (!strcmp(name, "spr"))
        orderBy_.fetch_or(2);
    else if (!strcmp(name, "all"))
        orderBy_.store(3);
}

Color4B DriverSdl::usingColor() const {
    // Returning a copy made under the mutex keeps a reader from seeing channels of two different
    // colours.
    std::lock_guard<std::mutex> guard(colorMutex_);
    return color_;
}

void DriverSdl::usingColor(const Color4B& color) {
    std::lock_guard<std::mutex> guard(colorMutex_);
    color_ = color;
}

bool DriverSdl::usingClip(float* x, float* y, float* w, float* h, bool* interpolate) const {
    // With clipping off the outputs are left untouched, so callers must test the result before
    // using them. Any pointer may be null when that value isn't wanted.
    if (!clipOn_) return false;
    if (x) *x = clip_[0];
    if (y) *y = clip_[1];
    if (w) *w = clip_[2];
    if (h) *h = clip_[3];
    if (interpolate) *interpolate = clipInterpolate_;
    return true;
}

void DriverSdl::usingClip(float x, float y, float w, float h, bool interpolate) {
    clipOn_ = true;
    clip_[0] = x, clip_[1] = y, clip_[2] = w, clip_[3] = h;
    clipInterpolate_ = interpolate;
}

void DriverSdl::usingClip() {
    clipOn_ = false;
    clip_[0] = clip_[1] = clip_[2] = clip_[3] = 0;
    // Interpolation returns to true, the value the field starts with, so a reset equals a fresh
    // driver's clip state.
    clipInterpolate_ = true;
}

bool DriverSdl::usingCamera(float* x, float* y) const {
    // False means no camera is set, which differs from a camera placed at 0, 0: that one returns
    // true.
    if (!cameraOn_) return false;
    if (x) *x = camera_[0];
    if (y) *y = camera_[1];
    return true;
}

void DriverSdl::usingCamera(float x, float y) {
    cameraOn_ = true;
    camera_[0] = x, camera_[1] = y;
}

void DriverSdl::usingCamera() {
    cameraOn_ = false;
    camera_[0] = camera_[1] = 0;
}
