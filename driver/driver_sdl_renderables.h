#pragma once
// Renderables: the drawable form of a sprite frame, a map layer, a quantized
// or a true-colour picture. Any thread asks for one and gets its id at once;
// the render thread builds the surface once per frame. The two maps have a
// mutex each, always taken data first, then requests.
#include <SDL_pixels.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "driver_types.h"

class Driver;
class DriverFrame;
class DriverLayer;
class DriverMidi;
class DriverQuantized;
class DriverTrueColor;
class Image;
struct SDL_Renderer;
struct SDL_Texture;

struct DriverRenderableRequest {
    unsigned int id;
    std::int64_t kind;  // the resource's script type code
    // The request's own copy of the resource's picture as it was when asked
    // for (null for none): the asking thread goes on writing the picture's
    // pixels, or destroys it, while the render thread builds from the copy.
    Image* image;
    int index;  // palette of frames and pictures, tile set of layers, -1 for true colour
};

struct DriverRenderableData {
    DriverSurface surface;
    bool disposed = false;
};

// The request and data maps of one driver. Every request owns a copy of the
// picture, taken when it is asked for and handed over under the request
// lock, and every surface a copy of the pixels it shows, taken while the
// request is built: a resource may change or destroy its picture right
// after asking, while the request waits or a command array that still
// names the id is being drawn.
class DriverSdlRenderables {
public:
    // Never 0; a wrapped counter starts again at 1.
    unsigned int generate(std::int64_t kind, Image* image, int index);
    void update(unsigned int id, std::int64_t kind, Image* image, int index);
    // Drops the pending request; the built surface is released later by the
    // render thread, and is never answered again.
    void dispose(unsigned int id);
    DriverSurface* get(unsigned int id);
    // Render thread: releases up to four disposed surfaces, then builds every
    // pending request.
    // True when it built or released any.
    bool process(Driver& driver);
    void clear(Driver& driver);
    // Entries built and not yet released, disposed ones included.
    size_t built();

private:
    static constexpr int RELEASED_PER_FRAME = 4;
    bool releaseDisposed(Driver& driver);
    // Drop pending requests with their copies; the request lock is held.
    void dropRequest(unsigned int id);
    void dropRequests();
    DriverSurface build(Driver& driver, const DriverRenderableRequest& request);

    std::mutex requestMutex_;
    std::mutex dataMutex_;
    std::map<unsigned int, DriverRenderableRequest> requests_;
    std::map<unsigned int, DriverRenderableData> data_;
    unsigned int next_ = 1;
};

// The pixel format of the batch surfaces' render targets. Renderables take
// it too: SDL blends a texture onto a target of its own format with its
// same-format blitters, and one of another format pixel by pixel through
// its generic one, several times slower.
constexpr Uint32 DRIVER_SDL_BATCH_FORMAT = SDL_PIXELFORMAT_RGBA8888;

// The texture a renderable is drawn with, made from its CPU pixels on first
// use (or again when `rebuild`, after a palette change) with alpha blending,
// in the batch format unless it has partial alpha. Null when it has no
// pixels.
SDL_Texture* driver_sdl_renderable_texture(SDL_Renderer* renderer, DriverSurface& surface, bool rebuild);

// The destroy hooks the SDL side gives picture records: each releases the
// record's picture (a tune's hooks are driver_sdl_midi.h's).
void driver_sdl_sprite_dtor(Driver* driver, DriverFrame* frame);
void driver_sdl_layer_dtor(Driver* driver, DriverLayer* layer);
void driver_sdl_quantized_dtor(Driver* driver, DriverQuantized* quantized);
void driver_sdl_true_color_dtor(Driver* driver, DriverTrueColor* picture);
