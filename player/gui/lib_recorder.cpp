/*
 * Captures scheduled frames by flattening the driver's layers into one image. Each call of render
 * first lets waited() use up the delay, then takes one frame off the count and, when that frame is
 * due and the GUI allows it, passes the result of recorder_compose to the GUI. Composing draws
 * into a temporary texture and reads it back, and it may leave new textures in the caller's
 * layers. Screenshots keeps images and builds a surface for one only when get is asked for it.
 */
#include "lib_recorder.h"

#include <SDL.h>

#include "driver.h"
#include "gui.h"
#include "image.h"

namespace {

// Only frames 1, 6, 11 ... counted from the end of a run are captured.
constexpr unsigned CAPTURE_EVERY = 5;

// A texture of its own for every layer that has none yet; the layer keeps
// it, as the driver's surfaces keep theirs.
bool give_texture(SDL_Renderer* renderer, DriverSurface& layer, std::size_t index) {
    if (layer.texture) return true;
    if (!layer.pixels) return false;
    layer.texture = SDL_CreateTextureFromSurface(renderer, layer.pixels);
    if (!layer.texture) return false;
    // Layers 0 and 1 keep the blend mode SDL gave the new texture; a texture that already existed
    // is not touched.
    if (index >= 2) SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
    return true;
}

// Reads whatever the renderer currently targets, so the caller must not restore the old target
// first. At four bytes a pixel, a row 160 pixels wide takes 640 bytes. The caller owns the image.
Image* read_target(SDL_Renderer* renderer, int width, int height) {
    Image* image = image_create();
    if (!image) return nullptr;
    // The picture's own rows: a layer's pixel pitch may differ from them,
    // and reading with it could run past the picture's end.
    if (!image->loadBlank(width, height, 0) ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->bytes(), width * 4) != 0) {
        image_destroy(image);
        return nullptr;
    }
    return image;
}

}  // namespace

void RecorderImpl::delay(double seconds) {
    delay_ = seconds;
    // Zero marks that no frame has been timed yet, so time from before this call is not counted
    // against the new delay.
    lastTimestamp_ = 0;
}

bool RecorderImpl::waited() {
    if (delay_ <= 0) return true;
    const unsigned long long now = clock_();
    // The first frame only starts the clock. With a delay of 1.0 and frames 0.4 s apart, 1.0, 0.6
    // and 0.2 remain, and the fourth frame ends the wait and may itself be captured.
    const double elapsed = lastTimestamp_ == 0 ? 0.0 : lmp_ulltime_to_dsecond(now - lastTimestamp_);
    lastTimestamp_ = now;
    delay_ -= elapsed;
    if (delay_ > 0) return false;
    delay_ = 0;
    return true;
}

void RecorderImpl::render(Driver* driver, Gui* gui, DriverSurface* layers, std::size_t count, bool paused) {
    // waited() changes the delay state, so it comes last and is not called for a paused or
    // unscheduled frame.
    if (paused || scheduled_ == 0 || !waited()) return;
    // k is the number of frames left after this one: schedule(10) captures at k = 5 and k = 0, and
    // schedule(1) captures at once.
    const unsigned k = scheduled_ - 1;
    if (k % CAPTURE_EVERY == 0 && gui && gui->allowScreenshot(driver) && count > 0)
        if (Image* image = recorder_compose(driver->renderer(), layers, count)) gui->appendScreenshot(driver, image);
    // The count drops even when the GUI refuses the capture or composing fails, so a run always
    // ends.
    scheduled_ = k;
}

Recorder* recorder_create(Driver*) { return lmp_new<RecorderImpl>(); }

void recorder_destroy(Recorder* recorder) {
    // The cast holds only for recorders that recorder_create made.
    RecorderImpl* impl = static_cast<RecorderImpl*>(recorder);
    lmp_delete(impl);
}

void use_lib_recorder(LMPInterpreter*, bool) {}

Image* recorder_compose(SDL_Renderer* renderer, DriverSurface* layers, std::size_t count) {
    if (!renderer || !layers || count == 0) return nullptr;
    const int width = layers[0].width;
    const int height = layers[0].height;
    if (width <= 0 || height <= 0 || !image_size_allowed(width, height)) return nullptr;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    Image* image = nullptr;
    if (SDL_SetRenderTarget(renderer, target) == 0) {
        SDL_SetRenderDrawColor(renderer, 128, 128, 128, 0);
        SDL_RenderClear(renderer);
        // A layer with neither texture nor pixels is skipped; the others are stretched over the
        // whole target, whatever their own size.
        for (std::size_t i = 0; i < count; ++i)
            if (give_texture(renderer, layers[i], i)) SDL_RenderCopy(renderer, layers[i].texture, nullptr, nullptr);
        image = read_target(renderer, width, height);
    }
    // The old target is put back before the temporary one is destroyed, and also when switching to
    // it failed.
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    return image;
}

void Screenshots::append(Image* image) { shots_.push_back(Shot{image, DriverSurface{}, false}); }

void Screenshots::clear(Driver* driver) {
    for (Shot& shot : shots_) {
        image_destroy(shot.image);
        // Only a shot that get has shown holds a driver surface.
        if (shot.shown && driver) driver->destroySurface(shot.surface);
    }
    shots_.clear();
}

Image* Screenshots::get(Driver* driver, std::size_t index, DriverSurface** surface) {
    if (surface) *surface = nullptr;
    if (index >= shots_.size()) return nullptr;
    // The surface handed out lies inside shots_, so a later append or clear can leave the caller's
    // pointer dangling.
    Shot& shot = shots_[index];
    if (surface && driver) {
        if (!shot.shown) {
            driver->createSurface(shot.surface, shot.image->width(), shot.image->height(), shot.image->bytes());
            driver->renderSurface(shot.surface);
            shot.shown = true;
        }
        *surface = &shot.surface;
    }
    return shot.image;
}
