/*
 * Creates, refills and frees the display surface records that assets hold. Both rebuild functions
 * differ only in the createSurface call they pass to a shared template, which handles the driver,
 * the record and the order of steps. Records are taken by reference so that making or dropping one
 * updates the owner's pointer.
 */
#include "asset_surface.h"

#include <new>

#include "driver.h"
#include "lmp_interpreter.h"

namespace {

Driver* main_driver() {
    DriverManager* manager = DriverManager::instance();
    return manager ? manager->getMain() : nullptr;
}

// The record emptied and ready to be filled by fill.
template <typename Fill>
bool rebuild(DriverSurface*& record, Fill fill) {
    Driver* driver = main_driver();
    if (!driver) return false;
    if (!record) record = asset_surface_make();
    if (!record) return false;
    // The old contents go before fill writes new ones. If fill then fails, the record stays
    // allocated but is not rendered.
    driver->destroySurface(*record);
    bool made = fill(driver, *record);
    if (made) driver->renderSurface(*record);
    return made;
}

}  // namespace

DriverSurface* asset_surface_make() {
    char* memory = lmp_pop_mem(sizeof(DriverSurface));
    return memory ? new (memory) DriverSurface{} : nullptr;
}

bool asset_surface_rebuild(DriverSurface*& record, Image* image, const DriverPalette* palette) {
    return rebuild(record, [&](Driver* driver, DriverSurface& surface) {
        return driver->createSurface(surface, image, palette, false);
    });
}

bool asset_surface_rebuild(DriverSurface*& record, Image* layer, const DriverTiles* tiles) {
    return rebuild(record, [&](Driver* driver, DriverSurface& surface) {
        return driver->createSurface(surface, layer, nullptr, tiles);
    });
}

void asset_surface_drop(DriverSurface*& record) {
    if (!record) return;
    // The driver must empty the record before its memory is returned; without a driver the memory
    // is still given back.
    if (Driver* driver = main_driver()) driver->destroySurface(*record);
    lmp_push_mem(reinterpret_cast<char*>(record));
    record = nullptr;
}
