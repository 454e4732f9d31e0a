/*
 * Makes, clears, composes and releases the surfaces the SDL driver draws with: palette pictures,
 * tile maps, wrapped pixel buffers and the batch render targets. The createSurface overloads make
 * the GL context current, reset the record, then fill in CPU pixels, a texture or both. In a
 * render frame, prepareSurfaces clears the batches, select and deselect switch the renderer
 * between them, and postSurfaces lays them over each other in a target. That order matters,
 * because these steps share the renderer's one current target and leave it changed.
 */
#include <SDL.h>

#include <cstring>

#include "driver_records.h"
#include "driver_sdl.h"
#include "image.h"
#include "imgui_sdl_opengl_selector.h"
#include "lmp_interpreter.h"

// 32-bit CPU pixels are red, green, blue, alpha words as SDL reads them.
constexpr Uint32 RED_MASK = 0x00FF0000, GREEN_MASK = 0x0000FF00, BLUE_MASK = 0x000000FF, ALPHA_MASK = 0xFF000000;

namespace {

// Overwrites the whole record, size and pointers included, without releasing what they pointed to.
// A record in use must go through destroySurface first, as loseSurface does.
void reset_surface(DriverSurface& surface, void* context) {
    surface = DriverSurface{};
    surface.makeId = ImGui_SdlGL_GenerateSurfaceId;
    surface.glContext = context;
}

}  // namespace

// GL calls act on the context current in the calling thread, so the members that create, compact,
// destroy or render a surface call this first. Without a window or context it does nothing.
void DriverSdl::makeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

// CPU pixels the driver owns: the buffer rides in the SDL surface's
// user-data slot, where compacting and destroying find it.
static SDL_Surface* owned_surface(char* buffer, int width, int height, bool indexed) {
    // Both SDL calls wrap the buffer without copying it, so it must outlive the surface. Rows are
    // packed with no padding: the pitch is width for indices and width * 4 for colours.
    SDL_Surface* pixels = indexed ? SDL_CreateRGBSurfaceWithFormatFrom(buffer, width, height, 8, width,
                                                                       SDL_PIXELFORMAT_INDEX8)
                                  : SDL_CreateRGBSurfaceFrom(buffer, width, height, 32, width * 4, RED_MASK,
                                                             GREEN_MASK, BLUE_MASK, ALPHA_MASK);
    // Ownership passes here in both cases: to the surface on success, back to the allocator on
    // failure. The caller has nothing left to free.
    if (pixels)
        pixels->userdata = buffer;
    else
        lmp_push_mem(buffer);
    return pixels;
}

// A zeroed driver-owned buffer of width x height pixels of `bytes` each, or
// null when the size is out of reach.
static char* pixel_buffer(std::int64_t width, std::int64_t height, int bytes) {
    // The sides stay 64-bit until the limit check has passed; only then is the product narrowed
    // for the allocator.
    if (width <= 0 || height <= 0 || !image_size_allowed(width, height)) return nullptr;
    return lmp_pop_zeroed_mem((unsigned)(width * height * bytes));
}

// Builds one of two forms. With an SDL palette the surface keeps 8-bit indices that SDL colours;
// with just a colour table each index is translated to a 32-bit pixel and uploaded to a texture. A
// failed call still leaves the record reset.
bool DriverSdl::createSurface(DriverSurface& surface, Image* image, const DriverPalette* palette, bool copy) {
    makeCurrent();
    reset_surface(surface, context_);
    if (!palette || !image || image->channels() != 1 || !image->bytes()) return false;
    int w = image->width(), h = image->height();
    if (palette->palette) {
        char* memory = reinterpret_cast<char*>(image->bytes());
        if (copy) {
            char* buffer = pixel_buffer(w, h, 1);
            if (!buffer) return false;
            memcpy(buffer, image->bytes(), (size_t)w * h);
            surface.pixels = owned_surface(buffer, w, h, true);
        } else {
            // Without a copy the surface reads the image's own bytes, so the image must outlive
            // it. The user-data slot stays empty, since the driver does not own this memory.
            surface.pixels = SDL_CreateRGBSurfaceWithFormatFrom(memory, w, h, 8, w, SDL_PIXELFORMAT_INDEX8);
        }
        if (!surface.pixels) return false;
        // SDL shares the palette by reference count rather than copying its colours.
        SDL_SetSurfacePalette(surface.pixels, palette->palette);
        surface.width = w, surface.height = h;
        return true;
    }
    if (!palette->colors || !renderer_) return false;
    char* buffer = pixel_buffer(w, h, 4);
    if (!buffer) return false;
    auto* words = reinterpret_cast<Color4B*>(buffer);
    int count = driver_palette_count(palette->colors);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int index = 0;
            // An index outside the table leaves its zeroed pixel, which is transparent: with 16
            // colours, index 20 stays 0.
            if (image->get(x, y, index) && index >= 0 && index < count) words[y * w + x] = palette->colors[index];
        }
    surface.pixels = owned_surface(buffer, w, h, false);
    // ARGB8888 matches the 32-bit masks, so the buffer uploads without conversion. The result
    // depends on the CPU pixels, not on this texture.
    surface.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (surface.texture) {
        SDL_SetTextureBlendMode(surface.texture, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(surface.texture, nullptr, buffer, w * 4);
    }
    surface.width = w, surface.height = h;
    return surface.pixels != nullptr;
}

// Copies tile t of the sheet into the map cell at (cx, cy); tiles beyond
// the sheet leave the cell zero.
static void copy_tile(const SDL_Surface* sheet, const DriverTiles* tiles, int t, int tw, int th, int bytes,
                      char* out, int outPitch, int cx, int cy) {
    if (t < 0 || t >= tiles->columns * tiles->rows) return;
    // Tiles count row by row: on a sheet of 8 columns, tile 10 is column 2, row 1, so it starts at
    // (2 * tw, th).
    int sx = (t % tiles->columns) * tw, sy = (t / tiles->columns) * th;
    for (int row = 0; row < th; ++row) {
        const char* from = static_cast<const char*>(sheet->pixels) + (sy + row) * sheet->pitch + sx * bytes;
        memcpy(out + (cy * th + row) * outPitch + cx * tw * bytes, from, (size_t)tw * bytes);
    }
}

// Returns false for a missing map or tiles, an empty tile grid or a side over the limit. Otherwise
// it returns true even when no pixels could be built; the record then has a size and has been
// through makeId.
bool DriverSdl::createSurface(DriverSurface& surface, Image* map, const DriverPalette* palette,
                              const DriverTiles* tiles) {
    makeCurrent();
    reset_surface(surface, context_);
    if (!map || !tiles || tiles->columns <= 0 || tiles->rows <= 0) return false;
    // Whole tiles only: a sheet 130 wide with 8 columns gives tiles 16 wide and ignores the last 2
    // pixels.
    int tw = tiles->surface.width / tiles->columns, th = tiles->surface.height / tiles->rows;
    std::int64_t w = (std::int64_t)map->width() * tw, h = (std::int64_t)map->height() * th;
    if (w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE) return false;
    surface.width = (int)w, surface.height = (int)h;
    SDL_Surface* sheet = tiles->surface.pixels;
    // The map stays indexed when both an SDL palette and a sheet of at most 8 bits are there.
    // Otherwise tiles are copied as 4-byte pixels, and a sheet of another depth gives no buffer.
    bool indexed = palette && palette->palette && sheet && sheet->format->BitsPerPixel <= 8;
    int bytes = indexed ? 1 : 4;
    char* buffer = sheet && (indexed || sheet->format->BytesPerPixel == 4) ? pixel_buffer(w, h, bytes) : nullptr;
    if (buffer) {
        bool must_lock = SDL_MUSTLOCK(sheet);
        if (must_lock) SDL_LockSurface(sheet);
        for (int y = 0; y < map->height(); ++y)
            for (int x = 0; x < map->width(); ++x) {
                // Starting at -1 makes copy_tile skip a cell that get does not fill in.
                int t = -1;
                map->get(x, y, t);
                copy_tile(sheet, tiles, t, tw, th, bytes, buffer, (int)w * bytes, x, y);
            }
        if (must_lock) SDL_UnlockSurface(sheet);
        surface.pixels = owned_surface(buffer, (int)w, (int)h, indexed);
        if (surface.pixels && indexed) SDL_SetSurfacePalette(surface.pixels, palette->palette);
    }
    surface.makeId(this, &surface);
    return true;
}

// Wraps the caller's 32-bit pixels in place, so they must stay valid while the surface uses them.
unsigned int DriverSdl::createSurface(DriverSurface& surface, int width, int height, void* pixels) {
    makeCurrent();
    reset_surface(surface, context_);
    surface.width = width;
    surface.height = height;
    surface.pixels = SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, width * 4, RED_MASK, GREEN_MASK, BLUE_MASK,
                                              ALPHA_MASK);
    return surface.makeId(this, &surface);
}

// Makes a batch: a render-target texture plus a CPU surface of the same size, whose memory SDL
// allocates itself. Without a renderer the record is left untouched.
void DriverSdl::createSurface(DriverSurface& surface, int width, int height) {
    if (!renderer_) return;
    makeCurrent();
    reset_surface(surface, context_);
    surface.width = width;
    surface.height = height;
    surface.texture =
        SDL_CreateTexture(renderer_, DRIVER_SDL_BATCH_FORMAT, SDL_TEXTUREACCESS_TARGET, width, height);
    surface.pixels = SDL_CreateRGBSurface(0, width, height, 32, RED_MASK, GREEN_MASK, BLUE_MASK, ALPHA_MASK);
    surface.makeId(this, &surface);
}

void DriverSdl::compactSurface(DriverSurface& surface) {
    makeCurrent();
    ImGui_SdlGL_CompactSurface(this, surface);
}

void DriverSdl::destroySurface(DriverSurface& surface) {
    makeCurrent();
    ImGui_SdlGL_DestroySurface(this, surface);
}

void DriverSdl::renderSurface(DriverSurface& surface) {
    makeCurrent();
    SDL_Surface* pixels = surface.pixels;
    bool must_lock = pixels && SDL_MUSTLOCK(pixels);
    if (must_lock) SDL_LockSurface(pixels);
    ImGui_SdlGL_RenderSurface(this, renderer_, surface);
    if (must_lock) SDL_UnlockSurface(pixels);
}

// Reads the renderer's current target, not the surface's own texture, so the wanted target must be
// set beforehand. ARGB8888 is the layout of the 32-bit masks.
void driver_sdl_read_pixels(SDL_Renderer* renderer, DriverSurface& surface) {
    SDL_Surface* pixels = surface.pixels;
    if (!pixels || !renderer) return;
    SDL_Rect whole{0, 0, surface.width, surface.height};
    SDL_RenderReadPixels(renderer, &whole, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
}

void DriverSdl::addSurface(int width, int height) {
    surfaces_.emplace_back();
    createSurface(surfaces_.back(), width, height);
    // The first batch is the opaque base; later ones blend over it.
    if (surfaces_.size() > 1 && surfaces_.back().texture)
        SDL_SetTextureBlendMode(surfaces_.back().texture, SDL_BLENDMODE_BLEND);
}

DriverSurface* DriverSdl::getSurface(int index) {
    return index >= 0 && index < (int)surfaces_.size() ? &surfaces_[index] : nullptr;
}

// Replaces a surface's texture and pixels with new ones. A width or height of 0 or less keeps the
// old value, which is read before the reset wipes it.
void DriverSdl::loseSurface(DriverSurface& surface, int width, int height, bool blend) {
    int w = width > 0 ? width : surface.width;
    int h = height > 0 ? height : surface.height;
    destroySurface(surface);
    reset_surface(surface, context_);
    surface.width = w;
    surface.height = h;
    if (renderer_)
        surface.texture = SDL_CreateTexture(renderer_, DRIVER_SDL_BATCH_FORMAT, SDL_TEXTUREACCESS_TARGET, w, h);
    char* buffer = lmp_pop_zeroed_mem((unsigned)((std::uint64_t)w * h * 4));
    surface.pixels = buffer ? SDL_CreateRGBSurfaceFrom(buffer, w, h, 32, w * 4, RED_MASK, GREEN_MASK, BLUE_MASK,
                                                       ALPHA_MASK)
                            : nullptr;
    if (surface.pixels)
        surface.pixels->userdata = buffer;
    else if (buffer)
        lmp_push_mem(buffer);
    surface.makeId(this, &surface);
    if (blend && surface.texture) SDL_SetTextureBlendMode(surface.texture, SDL_BLENDMODE_BLEND);
}

void DriverSdl::prepareSurface(int index) {
    DriverSurface* surface = getSurface(index);
    if (!surface || !renderer_) return;
    SDL_SetRenderTarget(renderer_, surface->texture);
    const Color4B& c = clearColor_;
    // Batch 0 is cleared opaque; the others take the clear colour's alpha, which decides how much
    // of the batches below shows through.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, index == 0 ? 255 : c.a);
    SDL_RenderClear(renderer_);
}

void DriverSdl::prepareSurfaces() {
    prepareSurface(0);
    // With order 0 just the first batch is used. postSurfaces makes the same test, so a batch that
    // was not cleared is not composed either.
    if (orderBy_.load() == 0) return;
    for (int i = 1; i < surfaceCount(); ++i) prepareSurface(i);
}

void DriverSdl::postSurfaces(DriverSurface& target) {
    if (!renderer_ || surfaces_.empty()) return;
    SDL_SetRenderTarget(renderer_, target.texture);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, 255);
    SDL_RenderClear(renderer_);
    int taking = orderBy_.load() == 0 ? 1 : surfaceCount();
    // Index order is stacking order, with batch 0 at the bottom. Null rectangles stretch each
    // batch over the whole target.
    for (int i = 0; i < taking; ++i) SDL_RenderCopy(renderer_, surfaces_[i].texture, nullptr, nullptr);
}

// The batch whose texture is the renderer's target, or -1.
static int target_batch(Driver* driver) {
    SDL_Texture* target = SDL_GetRenderTarget(driver->renderer());
    for (int i = 0; i < driver->surfaceCount() && i < DRIVER_BATCH_COUNT; ++i)
        if (target && driver->getSurface(i)->texture == target) return i;
    return -1;
}

// Returns the batch that was the target, or -1 for none, to be handed to
// driver_sdl_deselect_surface later. An unknown batch leaves the target as it is.
DriverRendererBatches driver_sdl_select_surface(Driver* driver, DriverRendererBatches batch) {
    int previous = target_batch(driver);
    if (previous == batch) return (DriverRendererBatches)previous;
    if (DriverSurface* surface = driver->getSurface(batch)) {
        SDL_SetRenderTarget(driver->renderer(), surface->texture);
        if (surface->pixels && SDL_MUSTLOCK(surface->pixels)) SDL_LockSurface(surface->pixels);
    }
    return (DriverRendererBatches)previous;
}

void driver_sdl_deselect_surface(Driver* driver, DriverRendererBatches previous) {
    DriverSurface* surface = driver->getSurface(previous);
    // A previous of -1 finds no surface, so drawing returns to the default target.
    if (!surface) {
        SDL_SetRenderTarget(driver->renderer(), nullptr);
        return;
    }
    if (target_batch(driver) == previous) return;
    SDL_SetRenderTarget(driver->renderer(), surface->texture);
    if (surface->pixels && SDL_MUSTLOCK(surface->pixels)) SDL_UnlockSurface(surface->pixels);
}
