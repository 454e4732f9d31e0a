// The driver's font state: glyphs made from a palette-indexed picture on
// either side, handed to SDL2_gfx on the render side right before text is
// drawn. A null picture (key 0 on the render side) brings back SDL2_gfx's
// own 8 x 8 font.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL2_gfxPrimitives_font.h>

#include "bytes.h"
#include "driver_fonts.h"
#include "driver_records.h"
#include "driver_sdl.h"
#include "image.h"

// Holds one font (glyph buffer, cell size, key) and carries changes to it through to SDL2_gfx.
// Both CmdFont run methods read the held buffer through the getter, refill it when the key
// differs, then pass it to the setter, which marks the font as changed. The overload without
// arguments later applies a pending change from a private copy, and appliedFont describes what was
// applied last. The setter locks fontMutex_ itself, whereas the getter takes no lock.
void DriverSdl::usingFont(Bytes** bytes, int* cellWidth, int* cellHeight, unsigned int* key, bool* changed) const {
    if (bytes) *bytes = glyphs_;
    if (cellWidth) *cellWidth = cellWidth_;
    if (cellHeight) *cellHeight = cellHeight_;
    if (key) *key = fontKey_;
    if (changed) *changed = fontChanged_;
}

// Takes ownership of `bytes`: the buffer held before is destroyed unless the same pointer comes
// back. A buffer refilled in place counts as a change only if the cell size or key differs too,
// which holds for the CmdFont callers because they rebuild only for a new key.
void DriverSdl::usingFont(Bytes* bytes, int cellWidth, int cellHeight, unsigned int key) {
    std::lock_guard<std::mutex> guard(fontMutex_);
    bool same = cellWidth == cellWidth_ && cellHeight == cellHeight_ && key == fontKey_;
    if (!glyphs_ && !bytes && same) return;
    if (glyphs_ && glyphs_ != bytes) bytes_destroy(glyphs_);
    else if (glyphs_ == bytes && same) return;
    glyphs_ = bytes;
    cellWidth_ = cellWidth, cellHeight_ = cellHeight;
    fontKey_ = key;
    fontChanged_ = true;
}

bool DriverSdl::usingFont() {
    std::lock_guard<std::mutex> guard(fontMutex_);
    // An empty buffer or a zero cell side counts as no font, so text falls back to the built-in
    // one.
    bool scripted = glyphs_ && !glyphs_->isEmpty() && cellWidth_ != 0 && cellHeight_ != 0;
    if (fontChanged_) {
        if (scripted) {
            // SDL2_gfx keeps the pointer it is given and reads glyphs as characters are drawn, by
            // which time glyphs_ may have been refilled or destroyed. The copy stays in place
            // until the next change is applied.
            appliedGlyphs_.assign(glyphs_->data(), glyphs_->data() + glyphs_->getSize());
            gfxPrimitivesSetFont(appliedGlyphs_.data(), (Uint32)cellWidth_, (Uint32)cellHeight_);
            appliedCellWidth_ = cellWidth_, appliedCellHeight_ = cellHeight_;
        } else {
            gfxPrimitivesSetFont(nullptr, 0, 0);
            appliedCellWidth_ = appliedCellHeight_ = 0;
        }
        fontChanged_ = false;
    }
    return scripted;
}

// An applied width of 0 stands for the built-in font. Otherwise the pointer leads into
// appliedGlyphs_ and is good only until another font is applied.
DriverSdl::AppliedFont DriverSdl::appliedFont() const {
    if (appliedCellWidth_ == 0) return AppliedFont{gfxPrimitivesFontdata, sizeof gfxPrimitivesFontdata, 8, 8};
    return AppliedFont{appliedGlyphs_.data(), appliedGlyphs_.size(), appliedCellWidth_, appliedCellHeight_};
}

// The glyphs rebuilt into the held buffer, or into a new one when none is
// held. Under the font mutex.
static Bytes* rebuild_glyphs(Bytes* held, const std::uint8_t* pixels, int width, int height, int pitch,
                             const CmdFont& font) {
    // Reusing the held buffer means the setter later sees its own pointer and does not destroy it.
    Bytes* glyphs = held ? held : bytes_create();
    if (!glyphs) return nullptr;
    glyphs->clear();
    driver_font_glyphs(glyphs, pixels, width, height, pitch, font.cellWidth, font.cellHeight, font.plane);
    return glyphs;
}

void CmdFont::runCpu(Driver* driver) const {
    if (!image) {
        driver->usingFont(nullptr, 0, 0, 0);
        return;
    }
    Image* picture = image->image();
    // A picture that is not one byte per pixel leaves the current font as it was.
    if (!picture || picture->channels() != 1 || !picture->bytes()) return;
    Bytes* held = nullptr;
    unsigned int heldKey = 0;
    driver->lockFont();
    driver->usingFont(&held, nullptr, nullptr, &heldKey, nullptr);
    // The key alone decides: when it is already held, null skips the setter below. With one byte
    // per pixel, the row pitch equals the width.
    Bytes* glyphs = heldKey == key ? nullptr
                                   : rebuild_glyphs(held, picture->bytes(), picture->width(), picture->height(),
                                                    picture->width(), *this);
    driver->unlockFont();
    if (glyphs) driver->usingFont(glyphs, cellWidth, cellHeight, key);
}

void CmdFont::runGpu(Driver* driver) const {
    if (key == 0) {
        driver->usingFont(nullptr, 0, 0, 0);
        return;
    }
    DriverSurface* surface = driver->getRenderable(key);
    // The surface may have no pixels to read, or hold colours instead of palette indices; the font
    // then stays.
    if (!surface || !surface->pixels || surface->pixels->format->BytesPerPixel != 1) return;
    Bytes* held = nullptr;
    unsigned int heldKey = 0;
    driver->lockFont();
    driver->usingFont(&held, nullptr, nullptr, &heldKey, nullptr);
    if (heldKey == key) {
        driver->unlockFont();
        return;
    }
    SDL_Surface* pixels = surface->pixels;
    bool mustLock = SDL_MUSTLOCK(pixels);
    if (mustLock) SDL_LockSurface(pixels);
    // SDL may pad its rows, so the surface's own pitch is passed: 30 one-byte pixels can take 32
    // bytes.
    Bytes* glyphs = rebuild_glyphs(held, static_cast<const std::uint8_t*>(pixels->pixels), surface->width,
                                   surface->height, pixels->pitch, *this);
    if (mustLock) SDL_UnlockSurface(pixels);
    driver->unlockFont();
    if (glyphs) driver->usingFont(glyphs, cellWidth, cellHeight, key);
}

bool DriverSdl::font(long id, DriverQuantized* image, unsigned int key, bool deferred, int cellWidth,
                     int cellHeight, int plane) {
    // The plane comes before the cell size here, unlike in the parameter list.
    CmdFont font{image, key, deferred, plane, cellWidth, cellHeight};
    // Run at once, the font shows in the getter before the recorded command executes, and it stays
    // set even if recording fails.
    if (!deferred) font.runCpu(this);
    CmdPrimitive* command = record(id, CMD_FONT);
    if (!command) return false;
    command->second = reinterpret_cast<std::intptr_t>(image);
    command->payload.font = font;
    return true;
}
