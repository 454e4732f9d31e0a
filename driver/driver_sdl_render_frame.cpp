// The render side's frames: window events to the layers, the input
// snapshot, the swap to the array that is due, its execution onto the batch
// surfaces, the layers' drawing, and the sleep to the render interval.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver_sdl.h"
#include "driver_sdl_present.h"
#include "host_services.h"
#include "lmp_interpreter.h"
#include "plugin_abi.h"
#include "synth.h"

namespace {

constexpr int NOISE_WIDTH = 640, NOISE_HEIGHT = 512, NOISE_FRAMES = 10, NOISE_FRAME_MS = 50;

double seconds(unsigned long long nanoseconds) { return lmp_ulltime_to_dsecond(nanoseconds); }

// Seconds from an array's date to now; negative for an array dated after
// the frame began (the script side records meanwhile).
double age(const CmdArray& array, unsigned long long now) {
    return (double)(long long)(now - array.timestamp) / 1000000000.0;
}

}  // namespace

void DriverSdl::update(unsigned long long now, double delta, DriverInputTypes& types) {
    renderSum_ += delta;
    ++renderFrames_;
    if (renderSum_ > 1.0) {
        renderFps_.store(renderFrames_ / renderSum_);
        renderSum_ = 0;
        renderFrames_ = 0;
    }
    takeInput(types);
    if (autoClear_.load()) prepareSurfaces();
    if (updateHook_) updateHook_(this, now, delta, types);
    // A render side that fell behind skips to the newest array that is not
    // yet older than one script interval; one that runs ahead draws the
    // same array again.
    double interval = scriptInterval_.load();
    double elapsed = age(current_, now);
    newDrawing_ = false;
    while (elapsed > interval && swapArrays()) elapsed = age(current_, now);
    if (window_ && target_) SDL_GL_MakeCurrent(window_, target_);
    // An array dated after the frame began is drawn as it stands, not
    // blended backwards past the previous one.
    double t = std::clamp(elapsed / interval, 0.0, 1.0);
    bool blending = interpolator_.load() != DRIVER_INTERPOLATOR_NONE && t < 1.0;
    // Drawn over what it drew before, the same array may still change it.
    bool otherStart = !startsAsBefore();
    canvasChanged_ = newDrawing_ || otherStart || blending || updateHook_ || !autoClear_.load();
    executeCommands(t);
}

bool DriverSdl::startsAsBefore() {
    DrawingStart start{usingColor(), clearColor_};
    bool same = std::memcmp(&start, &drawingStart_, sizeof start) == 0;
    drawingStart_ = start;
    return same;
}

class DriverSdlFrameLoop {
public:
    static int run(DriverSdl* d);

private:
    static bool takeEvents(DriverSdl* d, LMPAPI_Internal* block, bool& any);
    static void windowEvent(DriverSdl* d, LMPAPI_Internal* block, const SDL_WindowEvent& event);
    static void resized(DriverSdl* d, LMPAPI_Internal* block);
    static void wheel(DriverSdl* d, LMPAPI_Internal* block, const SDL_MouseWheelEvent& event);
    static void bootNoise(DriverSdl* d);
    static void drawNoise(Uint32* pixels);
};

// True when the window was asked to close or the driver to quit; `any`
// tells whether an event came.
bool DriverSdlFrameLoop::takeEvents(DriverSdl* d, LMPAPI_Internal* block, bool& any) {
    bool quit = false;
    SDL_Event event;
    any = false;
    while (SDL_PollEvent(&event)) {
        any = true;
        if (event.type == SDL_WINDOWEVENT)
            windowEvent(d, block, event.window);
        else if (event.type == SDL_MOUSEWHEEL)
            wheel(d, block, event.wheel);
        else if (event.type == SDL_QUIT)
            quit = block && block->quitHook ? block->quitHook(d) : true;
        for (Driven* layer : d->drivens_) layer->update(d, d->effects_, &event);
        if (block && block->eventHook) block->eventHook(d, &event);
    }
    return quit || d->quitting();
}

void DriverSdlFrameLoop::windowEvent(DriverSdl* d, LMPAPI_Internal* block, const SDL_WindowEvent& event) {
    for (Driven* layer : d->drivens_) switch (event.event) {
            case SDL_WINDOWEVENT_MOVED:
                layer->moved(event.data1, event.data2);
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                layer->maximized();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                layer->restored();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                layer->focus(d, event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            default:
                break;
        }
    if (event.event == SDL_WINDOWEVENT_RESIZED) resized(d, block);
}

// The window never gets smaller than its minimum; the plugin block may take
// the new size for the canvas, which re-makes the batch surfaces.
void DriverSdlFrameLoop::resized(DriverSdl* d, LMPAPI_Internal* block) {
    int width = 0, height = 0;
    SDL_GetWindowSize(d->window_, &width, &height);
    if (width < DRIVER_WINDOW_WIDTH || height < DRIVER_WINDOW_HEIGHT) {
        width = std::max(width, DRIVER_WINDOW_WIDTH);
        height = std::max(height, DRIVER_WINDOW_HEIGHT);
        SDL_SetWindowSize(d->window_, width, height);
    }
    int canvasWidth = width, canvasHeight = height;
    bool canvasChanged = block && block->resizeHook && block->resizeHook(d, width, height, &canvasWidth, &canvasHeight);
    if (canvasChanged)
        for (std::size_t i = 0; i < d->surfaces_.size(); ++i)
            d->loseSurface(d->surfaces_[i], canvasWidth, canvasHeight, i > 0);
    for (Driven* layer : d->drivens_) layer->resized(d, canvasWidth, canvasHeight, canvasChanged);
    if (SDL_Surface* surface = SDL_GetWindowSurface(d->window_)) {
        SDL_FillRect(surface, nullptr, 0xFFFFFFFF);
        SDL_UpdateWindowSurface(d->window_);
    }
}

// The wheel reaches the layers with the canvas pixel under the mouse, or
// (-1, -1) off the canvas.
void DriverSdlFrameLoop::wheel(DriverSdl* d, LMPAPI_Internal* block, const SDL_MouseWheelEvent& event) {
    int left, top, width, height, x = 0, y = 0;
    d->usingTouch(&left, &top, &width, &height);
    SDL_GetMouseState(&x, &y);
    d->validPoint(x, y, left, top, width, height);
    if (block && block->wheelHook) block->wheelHook(d, event.x, event.y, x, y);
    for (Driven* layer : d->drivens_) layer->wheelScrolled(d, event.x, event.y, x, y);
}

// Rows of grey segments, each row starting where the one before ran off,
// written straight into the pixels: the renderer's line calls (4,600 a
// frame) took a fifth of a second over the ten frames.
void DriverSdlFrameLoop::drawNoise(Uint32* pixels) {
    int x = 0;
    for (int y = 0; y < NOISE_HEIGHT; ++y) {
        Uint32* row = pixels + y * NOISE_WIDTH;
        while (x < NOISE_WIDTH) {
            int length = NOISE_WIDTH / 10 + rand() % 8, r = rand();
            Uint32 g = (Uint32)(((long long)r + r / 255) % 256);
            // Both ends, as a line from x to x + length, and only what lies
            // in the row (a row's first segment may end left of it).
            int from = std::max(x, 0), to = std::min(x + length + 1, NOISE_WIDTH);
            if (from < to) std::fill(row + from, row + to, 0xFF000000u | g << 16 | g << 8 | g);
            x += length;
        }
        x = -x % NOISE_WIDTH;
    }
}

// The first frame: a moment of static with the audio's test tone.
void DriverSdlFrameLoop::bootNoise(DriverSdl* d) {
    // CPU pixels only: uploaded as they are, with no render target to read
    // back.
    DriverSurface noise;
    char* buffer = lmp_pop_mem(NOISE_WIDTH * NOISE_HEIGHT * 4);
    if (buffer) d->createSurface(noise, NOISE_WIDTH, NOISE_HEIGHT, buffer);
    if (noise.pixels)
        noise.pixels->userdata = buffer;
    else if (buffer)
        lmp_push_mem(buffer);
    Synth* audio = static_cast<Synth*>(lmp_get_audio(d->interpreter_));
    float volume = audio ? audio->sfxVolume() : 0.0f;
    if (audio) {
        audio->sfxVolume(0.5f);
        audio->test(500);
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(d->window_, &width, &height);
    for (int i = 0; i < NOISE_FRAMES; ++i) {
        unsigned long long begun = lmp_timestamp();
        if (noise.pixels) drawNoise(static_cast<Uint32*>(noise.pixels->pixels));
        d->renderSurface(noise);
        driver_sdl_present(d, noise, SDL_Rect{0, 0, width, height});
        // The program starts meanwhile: the pictures it asks for are built
        // now, so its first frame after the static has them to draw.
        d->processRenderableRequest();
        // Each frame of static lasts its 50 ms with its drawing in them: a
        // software GL took a third as long again to draw and present them.
        int spent = (int)((lmp_timestamp() - begun) / 1000000ull);
        if (spent < NOISE_FRAME_MS) lmp_sleep(NOISE_FRAME_MS - spent);
        // Input made during the noise is dropped, but a request to close
        // stays queued for the frame loop: closing the window this early
        // must still end the player.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_QUIT - 1);
        SDL_FlushEvents(SDL_QUIT + 1, SDL_LASTEVENT);
    }
    if (audio) audio->sfxVolume(volume);
    d->destroySurface(noise);
}

int DriverSdlFrameLoop::run(DriverSdl* d) {
    unsigned long long start = lmp_timestamp();
    for (;;) {
        LMPAPI_Internal* block = host_services().pluginBlock(d->interpreter_);
        bool events = false;
        bool quit = takeEvents(d, block, events);
        bool stopped = lmp_debug_get_stopped(d->interpreter_);
        unsigned long long now = lmp_timestamp();
        DriverInputTypes types = DRIVER_INPUT_NONE;
        d->paused_ = false;
        d->stopped_ = stopped;
        d->canvasChanged_ = false;
        if (!stopped) {
            d->update(now, seconds(now - start), types);
            if (d->processRenderableRequest()) d->canvasChanged_ = true;
        }
        // Until the boot noise has been shown every frame counts as changed.
        if (events || !d->posted_ || (block && (block->frameHook || block->updateHook))) d->canvasChanged_ = true;
        unsigned long count = d->orderBy_.load() ? d->surfaces_.size() : (d->surfaces_.empty() ? 0 : 1);
        for (Driven* layer : d->drivens_) layer->render(d, d->effects_, d->surfaces_.data(), count, false, types);
        SDL_SetRenderTarget(d->renderer_, nullptr);
        if (!d->posted_) {
            d->posted_ = true;
            d->waitForRunning();
            bootNoise(d);
        }
        double rest = d->expectedInterval() - seconds(lmp_timestamp() - now);
        if (rest > 0) lmp_sleep((int)(rest * 1000.0));
        if (quit) {
            if (block && block->closedHook) block->closedHook(d);
            return 1;
        }
        start = now;
    }
}

int driver_sdl_step(Driver* driver) { return DriverSdlFrameLoop::run(static_cast<DriverSdl*>(driver)); }
