#include "headless_driver.h"

#include "driver_sdl.h"
#include "host_hooks.h"
#include "player.h"

namespace {

Driver* headless_driver = nullptr;

}  // namespace

void headless_driver_open(LMPInterpreter* p, bool disk) {
    DriverManager* manager = DriverManager::instance();
    DriverConfig config;
    headless_driver = driver_create(DRIVER_SDL_TYPE, lmp_get_interpreter(p), false, nullptr, nullptr, &config);
    if (!manager || !headless_driver) return;
    manager->add(headless_driver);
    manager->setMain(headless_driver);
    headless_driver->interpreter(p);
    // As the player's interpreter start does: a script's frame loop polls
    // the network endpoints once per script frame.
    headless_driver->usingSync(host_on_sync);
    // The interpreter was opened before its driver: the driver now reserves
    // what scripts PEEK and POKE, as the player's does at opening.
    if (void* block = lmp_get_memory_block(p)) headless_driver->allocate(static_cast<MemoryBlock*>(block));
    if (disk) player_prepare_driver(headless_driver);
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
