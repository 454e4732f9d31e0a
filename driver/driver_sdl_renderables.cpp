/*
 * Turns pictures into drawable surfaces in two stages, so a caller can ask for one without doing
 * the surface work itself. A request puts a private snapshot of the picture into requests_ under
 * an id; the frame loop's processRenderableRequest later builds the queued snapshots into data_,
 * where get finds them by the same id. Disposal only marks a built entry, and a later pass frees
 * it. requestMutex_ guards the queue and next_, dataMutex_ the built surfaces, and code that holds
 * both takes dataMutex_ first. Textures are made separately, on demand, from a surface's pixels.
 */
#include "driver_sdl_renderables.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "bytes.h"
#include "driver_records.h"
#include "driver_sdl.h"
#include "driver_sdl_texels.h"
#include "image.h"
#include "lmp_interpreter.h"

// The picture's pixels as they are now, in a picture of their own; null for
// a picture without pixels.
static Image* snapshot_of(const Image* image) {
    if (!image || !image->bytes()) return nullptr;
    Image* copy = image_create();
    // The channel count is compared too, because the copy below is sized by the source's channels
    // and must fit the new picture.
    if (!copy || !copy->loadBlank(image->width(), image->height(), image->bits()) ||
        copy->channels() != image->channels()) {
        image_destroy(copy);
        return nullptr;
    }
    // The cast comes first so that the whole product is computed in size_t: a 16 by 16 picture of
    // 4 channels copies 1024 bytes.
    memcpy(copy->bytes(), image->bytes(), (size_t)image->width() * image->height() * image->channels());
    return copy;
}

// The caller must hold requestMutex_. The request owns its snapshot, so the picture is destroyed
// before the entry goes; an unknown id is ignored.
void DriverSdlRenderables::dropRequest(unsigned int id) {
    auto entry = requests_.find(id);
    if (entry == requests_.end()) return;
    image_destroy(entry->second.image);
    requests_.erase(entry);
}

void DriverSdlRenderables::dropRequests() {
    for (auto& [id, request] : requests_) image_destroy(request.image);
    requests_.clear();
}

unsigned int DriverSdlRenderables::generate(std::int64_t kind, Image* image, int index) {
    // The pixels are copied before the lock is taken, which keeps the lock short and lets the
    // caller change its picture once this returns. A null snapshot is still queued.
    Image* snapshot = snapshot_of(image);
    std::lock_guard<std::mutex> guard(requestMutex_);
    unsigned int id = next_++;
    // When the counter wraps from 4294967295 to 0 it moves on to 1, so 0 is not handed out. After
    // a wrap the id may still have a request waiting, which is dropped first because emplace would
    // not replace it.
    if (next_ == 0) next_ = 1;
    dropRequest(id);
    return requests_.emplace(id, DriverRenderableRequest{id, kind, snapshot, index}).first->first;
}

void DriverSdlRenderables::update(unsigned int id, std::int64_t kind, Image* image, int index) {
    Image* snapshot = snapshot_of(image);
    std::lock_guard<std::mutex> guard(requestMutex_);
    // Only the latest request for an id survives: two updates before the next process build one
    // surface, from the second picture.
    dropRequest(id);
    requests_.emplace(id, DriverRenderableRequest{id, kind, snapshot, index});
}

void DriverSdlRenderables::dispose(unsigned int id) {
    {
        // The queue is cleared before the built entry is marked. In the other order, process could
        // build the request between the two steps and leave a surface that nobody marked. The
        // locks are not nested, since process takes them the other way round.
        std::lock_guard<std::mutex> guard(requestMutex_);
        dropRequest(id);
    }
    std::lock_guard<std::mutex> guard(dataMutex_);
    auto entry = data_.find(id);
    if (entry != data_.end()) entry->second.disposed = true;
}

// Null until process has built the id, and again once it is disposed. The pointer leads into data_
// and outlives the lock, so it holds only until process or clear erases that entry.
DriverSurface* DriverSdlRenderables::get(unsigned int id) {
    std::lock_guard<std::mutex> guard(dataMutex_);
    auto entry = data_.find(id);
    return entry == data_.end() || entry->second.disposed ? nullptr : &entry->second.surface;
}

// The caller must hold dataMutex_. At most RELEASED_PER_FRAME surfaces go in one call, which
// spreads a large disposal over several frames; the rest stay marked for the next.
bool DriverSdlRenderables::releaseDisposed(Driver& driver) {
    int released = 0;
    for (auto entry = data_.begin(); entry != data_.end() && released < RELEASED_PER_FRAME;) {
        if (!entry->second.disposed) {
            ++entry;
            continue;
        }
        driver.destroySurface(entry->second.surface);
        entry = data_.erase(entry);
        ++released;
    }
    return released > 0;
}

// A 32-bit surface over a driver-owned copy of an RGBA picture.
static DriverSurface true_color_surface(Driver& driver, Image* image) {
    DriverSurface surface;
    if (!image || image->channels() != 4 || !image->bytes() ||
        !image_size_allowed(image->width(), image->height())) {
        driver.createSurface(surface, nullptr, nullptr, false);
        return surface;
    }
    size_t size = (size_t)image->width() * image->height() * 4;
    char* copy = lmp_pop_mem((unsigned)size);
    if (copy) memcpy(copy, image->bytes(), size);
    driver.createSurface(surface, image->width(), image->height(), copy);
    // The surface carries its buffer in userdata, as the boot noise does; without a surface, the
    // buffer goes straight back to the pool.
    if (surface.pixels)
        surface.pixels->userdata = copy;
    else if (copy)
        lmp_push_mem(copy);
    return surface;
}

DriverSurface DriverSdlRenderables::build(Driver& driver, const DriverRenderableRequest& request) {
    DriverSurface surface;
    switch (request.kind) {
        case DriverSprite_Type:
        case DriverQuantized_Type:
            // The palette stays locked from its lookup until the surface has been made from it,
            // not just while the pointer is fetched.
            driver.lockPalette();
            driver.createSurface(surface, request.image, driver.getPalette(request.index), true);
            driver.unlockPalette();
            break;
        case DriverLayer_Type:
            driver.lockPalette();
            driver.createSurface(surface, request.image, driver.activePalette(), driver.getTiles(request.index));
            driver.unlockPalette();
            break;
        case DriverTrueColor_Type:
            surface = true_color_surface(driver, request.image);
            break;
        default:
            break;
    }
    return surface;
}

// Both locks are held throughout, so requests made meanwhile wait until the pass ends. The result
// tells the frame loop that the canvas may look different, and it is true for any queued request,
// even one whose kind is skipped.
bool DriverSdlRenderables::process(Driver& driver) {
    std::lock_guard<std::mutex> data(dataMutex_);
    bool changed = releaseDisposed(driver);
    std::lock_guard<std::mutex> requests(requestMutex_);
    changed = changed || !requests_.empty();
    for (const auto& [id, request] : requests_) {
        if (request.kind != DriverSprite_Type && request.kind != DriverQuantized_Type &&
            request.kind != DriverLayer_Type && request.kind != DriverTrueColor_Type)
            continue;
        DriverSurface surface = build(driver, request);
        auto old = data_.find(id);
        // An update replaces the surface under the same id. The new entry starts undisposed, so
        // updating an id that was marked but not yet released brings it back.
        if (old != data_.end()) {
            driver.destroySurface(old->second.surface);
            data_.erase(old);
        }
        data_.emplace(id, DriverRenderableData{surface, false});
    }
    dropRequests();
    return changed;
}

void DriverSdlRenderables::clear(Driver& driver) {
    {
        std::lock_guard<std::mutex> guard(requestMutex_);
        dropRequests();
        // Numbering starts over, so an id from before the clear may later name a different
        // picture.
        next_ = 1;
    }
    std::lock_guard<std::mutex> guard(dataMutex_);
    for (auto& [id, entry] : data_) driver.destroySurface(entry.surface);
    data_.clear();
}

// Entries marked as disposed still count until they are released.
size_t DriverSdlRenderables::built() {
    std::lock_guard<std::mutex> guard(dataMutex_);
    return data_.size();
}

// True when every pixel of a batch-format surface is opaque or clear.
static bool alpha_is_binary(const SDL_Surface* pixels) {
    for (int y = 0; y < pixels->h; ++y) {
        // Rows are stepped by pitch, not width, because SDL may pad them.
        const Uint8* bytes = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
        const auto* row = reinterpret_cast<const Uint32*>(bytes);
        for (int x = 0; x < pixels->w; ++x) {
            Uint32 alpha = row[x] & pixels->format->Amask;
            if (alpha != 0 && alpha != pixels->format->Amask) return false;
        }
    }
    return true;
}

// Whether the texture holds the surface's own pixels, which the direct
// rasteriser then reads: a texture in the surface's batch format that SDL
// fills from it as it is, with no colour key to turn into alpha.
static bool keeps_texels(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Surface* pixels) {
    // The renderer may have chosen another format for the texture, so the format is asked for
    // rather than assumed.
    Uint32 format = 0;
    return texture && driver_sdl_software(renderer) &&
           SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0 && format == DRIVER_SDL_BATCH_FORMAT &&
           pixels->format->format == DRIVER_SDL_BATCH_FORMAT && !SDL_HasColorKey(pixels) && !SDL_MUSTLOCK(pixels) &&
           pixels->pitch % 4 == 0;
}

// A texture in the batch format when its alpha is only ever opaque or
// clear, which every blitter of SDL blends alike; one with partial alpha
// in the format SDL picks, whose generic blitter rounds those blends as the
// window has always shown them (the same-format one rounds them otherwise).
static SDL_Texture* texture_of(SDL_Renderer* renderer, SDL_Surface* pixels) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, DRIVER_SDL_BATCH_FORMAT, 0);
    if (!converted) return nullptr;
    SDL_Texture* texture = nullptr;
    if (alpha_is_binary(converted)) {
        texture = SDL_CreateTextureFromSurface(renderer, converted);
        if (keeps_texels(renderer, texture, converted)) {
            // This path returns without freeing the converted surface, whose pixels stay in use
            // for as long as the texels are kept.
            driver_sdl_keep_texels(renderer, texture, converted);
            return texture;
        }
    } else {
        // An alpha mask makes SDL pick a texture format with alpha, so the
        // palette's own alpha survives. Only indexed formats lack one here,
        // and theirs belong to their surface alone (SDL shares the others).
        if (pixels->format->Amask == 0 && SDL_ISPIXELFORMAT_INDEXED(pixels->format->format))
            pixels->format->Amask = 1;
        // Made from the original surface; the converted one served only to test the alpha and is
        // freed below.
        texture = SDL_CreateTextureFromSurface(renderer, pixels);
    }
    SDL_FreeSurface(converted);
    return texture;
}

// Returns the cached texture unless a rebuild is asked for, as after the pixels change. A failed
// attempt leaves the field null, so the next call tries again.
SDL_Texture* driver_sdl_renderable_texture(SDL_Renderer* renderer, DriverSurface& surface, bool rebuild) {
    if (surface.texture && !rebuild) return surface.texture;
    if (surface.texture) {
        // The kept texels are looked up by texture, so they are dropped while that pointer still
        // names this texture.
        driver_sdl_forget_texels(surface.texture);
        SDL_DestroyTexture(surface.texture);
    }
    surface.texture = nullptr;
    if (!surface.pixels || !renderer) return nullptr;
    surface.texture = texture_of(renderer, surface.pixels);
    if (surface.texture) SDL_SetTextureBlendMode(surface.texture, SDL_BLENDMODE_BLEND);
    return surface.texture;
}

template <typename Record>
static void destroy_picture(Record* record) {
    // Clearing the record's pointer makes a second call harmless.
    if (record && record->image()) {
        image_destroy(record->image());
        record->image(nullptr);
    }
}

void driver_sdl_sprite_dtor(Driver*, DriverFrame* frame) {
    if (frame && frame->image()) image_destroy(frame->image());
}
void driver_sdl_layer_dtor(Driver*, DriverLayer* layer) { destroy_picture(layer); }
void driver_sdl_quantized_dtor(Driver*, DriverQuantized* quantized) { destroy_picture(quantized); }
void driver_sdl_true_color_dtor(Driver*, DriverTrueColor* picture) { destroy_picture(picture); }

unsigned DriverSdl::asyncGenerateSpriteFrame(Image* image, int paletteIndex) {
    return renderables_.generate(DriverSprite_Type, image, paletteIndex);
}
unsigned DriverSdl::asyncGenerateMapLayer(Image* image, int tilesIndex) {
    return renderables_.generate(DriverLayer_Type, image, tilesIndex);
}
unsigned DriverSdl::asyncGenerateQuantized(Image* image, int paletteIndex) {
    return renderables_.generate(DriverQuantized_Type, image, paletteIndex);
}
unsigned DriverSdl::asyncGenerateTrueColor(Image* image) {
    // True colour uses no palette or tiles, so the index is -1 and build does not read it.
    return renderables_.generate(DriverTrueColor_Type, image, -1);
}
void DriverSdl::asyncUpdateSpriteFrame(unsigned id, Image* image, int paletteIndex) {
    renderables_.update(id, DriverSprite_Type, image, paletteIndex);
}
void DriverSdl::asyncUpdateMapLayer(unsigned id, Image* image, int tilesIndex) {
    renderables_.update(id, DriverLayer_Type, image, tilesIndex);
}
void DriverSdl::asyncUpdateQuantized(unsigned id, Image* image, int paletteIndex) {
    renderables_.update(id, DriverQuantized_Type, image, paletteIndex);
}
void DriverSdl::asyncUpdateTrueColor(unsigned id, Image* image) {
    renderables_.update(id, DriverTrueColor_Type, image, -1);
}
void DriverSdl::asyncDisposeRenderable(unsigned id) { renderables_.dispose(id); }
DriverSurface* DriverSdl::getRenderable(unsigned id) { return renderables_.get(id); }
void DriverSdl::clearRenderables() { renderables_.clear(*this); }

// While the driver is locked nothing is processed or lost: the requests stay queued for a later
// frame.
bool DriverSdl::processRenderableRequest() { return !locked() && renderables_.process(*this); }
