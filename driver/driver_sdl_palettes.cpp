/*
 * Keeps the driver's palettes and tile sets in two indexed lists and copies colour arrays into SDL
 * palettes. Both lists own what they are given, and the clearing functions release it and set the
 * active index back to 0. Lookups answer null for an index out of range, so the active palette is
 * null while the list is empty.
 */
#include <SDL.h>

#include <atomic>

#include "driver_records.h"
#include "driver_sdl.h"

// Sixteen colours repeat through the 256 entries so that an index keeps
// its colour whichever high nibble it carries; other counts fill from entry
// 0 and leave the rest opaque white.
static void fill_sdl_palette(SDL_Palette* palette, const Color4B* colors, int count) {
    SDL_Color entries[256];
    // Counts above 256 are cut to the array's size.
    int written = count == 16 ? 256 : (count < 256 ? count : 256);
    for (int i = 0; i < written; ++i) {
        // With sixteen colours entry 35 takes colour 3, since 35 % 16 is 3.
        const Color4B& c = colors[count == 16 ? i % 16 : i];
        entries[i] = SDL_Color{c.r, c.g, c.b, c.a};
    }
    if (written > 0) SDL_SetPaletteColors(palette, entries, 0, written);
}

void driver_sdl_palette_fill(DriverPalette* palette, Color4B* colors) {
    if (!palette) return;
    // An existing SDL palette is reused, so entries past a shorter new list keep their earlier
    // colours.
    if (!palette->palette) palette->palette = SDL_AllocPalette(256);
    if (palette->palette && colors) fill_sdl_palette(palette->palette, colors, driver_palette_count(colors));
    palette->colors = colors;
}

// The released pointers stay in the record, so it must be dropped straight after, as clearPalette
// does.
void driver_sdl_palette_clear(DriverPalette* palette) {
    if (!palette) return;
    if (palette->colors) driver_palette_destroy(palette->colors);
    if (palette->palette) SDL_FreePalette(palette->palette);
}

DriverPalette* DriverSdl::getPalette(int index) const {
    if (index < 0 || index >= (int)palettes_.size()) return nullptr;
    return const_cast<DriverPalette*>(&palettes_[index]);
}

const DriverPalette* DriverSdl::activePalette() const { return getPalette(activePalette_); }

DriverPalette* DriverSdl::activePalette() { return getPalette(activePalette_); }

void DriverSdl::addPalette(Color4B* colors) {
    DriverPalette palette;
    driver_sdl_palette_fill(&palette, colors);
    palettes_.push_back(palette);
}

void DriverSdl::clearPalette() {
    for (DriverPalette& palette : palettes_) driver_sdl_palette_clear(&palette);
    palettes_.clear();
    activePalette_ = 0;
}

int DriverSdl::paletteColorCount(const Color4B* colors) const { return driver_palette_count(colors); }

DriverTiles* DriverSdl::getTiles(int index) const {
    return index >= 0 && index < (int)tiles_.size() ? tiles_[index] : nullptr;
}

void DriverSdl::addTiles(DriverTiles* tiles) {
    tiles_.push_back(tiles);
    tilesCount_.fetch_add(1);
}

void DriverSdl::clearTiles() {
    for (DriverTiles* tiles : tiles_) driver_tiles_destroy(this, tiles);
    tiles_.clear();
    activeTiles_ = 0;
    tilesCount_.store(0);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
