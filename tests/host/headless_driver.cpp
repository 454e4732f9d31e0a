#include "headless_driver.h"

#include <utility>

#include "driver_sdl.h"
#include "driver_sdl_assets.h"

namespace {

Driver* headless_driver = nullptr;

// The player reads palettes with red and blue exchanged.
void exchange_red_and_blue(Driver* driver, Color4B* colors) {
    for (int i = 0; i < driver->paletteColorCount(colors); ++i) std::swap(colors[i].r, colors[i].b);
}

void prepare_from_disk(Driver* driver) {
    driver->lockPalette();
    Color4B* colors = driver_sdl_palette_load(driver, "main.palette", nullptr, true);
    if (!colors) colors = driver_sdl_palette_load(driver, "templates/main.palette", nullptr, false);
    if (colors) {
        exchange_red_and_blue(driver, colors);
        driver->addPalette(colors);
    }
    if (DriverTiles* tiles = driver_sdl_tiles_load(driver, driver->activePalette(), "main.tiles", true))
        driver->addTiles(tiles);
    driver->unlockPalette();
    driver->autoClear(true);
    driver->setRendererInterpolator("nil");
    driver->setRendererOrderBy("nil");
    driver->usingColor(Color4B{255, 255, 255, 255});
    driver->usingTouch(true);
    driver->fps(60.0f, 30.0f);
}

}  // namespace

void headless_driver_open(LMPInterpreter* p, bool disk) {
    DriverManager* manager = DriverManager::instance();
    DriverConfig config;
    headless_driver = driver_create(DRIVER_SDL_TYPE, lmp_get_interpreter(p), false, nullptr, nullptr, &config);
    if (!manager || !headless_driver) return;
    manager->add(headless_driver);
    manager->setMain(headless_driver);
    headless_driver->interpreter(p);
    // The interpreter was opened before its driver: the driver now reserves
    // what scripts PEEK and POKE, as the player's does at opening.
    if (void* block = lmp_get_memory_block(p)) headless_driver->allocate(static_cast<MemoryBlock*>(block));
    if (disk) prepare_from_disk(headless_driver);
}

void headless_driver_close(void) {
    if (!headless_driver) return;
    headless_driver->clearRenderables();
    headless_driver->clearPalette();
    headless_driver->clearTiles();
    if (DriverManager* manager = DriverManager::instance()) manager->remove(headless_driver);
    driver_destroy(headless_driver);
    headless_driver = nullptr;
}
