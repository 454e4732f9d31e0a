// The asset readers over arbitrary file contents: each of the five kinds
// reads the same file, through a driver that is never opened. Whatever a
// reader accepts must be whole: every frame and layer has its picture, a
// sprite has the size of its first frame, a palette its count.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "driver_sdl.h"
#include "driver_sdl_assets.h"
#include "driver_sdl_renderables.h"
#include "image.h"
#include "lmp_interpreter.h"

namespace {

DriverSdl* fuzz_driver() {
    static DriverSdl* driver = [] {
        lmp_init();
        auto* d = new DriverSdl(false, nullptr, nullptr, nullptr);
        d->addPalette(driver_palette_create(16));
        return d;
    }();
    return driver;
}

// The input lives in a file of memory only, which the readers open by its
// path under /proc; nothing is left behind when the fuzzer ends.
int asset_file() {
    static const int fd = memfd_create("asset", 0);
    return fd;
}

std::string asset_path() { return "/proc/self/fd/" + std::to_string(asset_file()); }

bool write_asset(const std::uint8_t* data, std::size_t size) {
    int fd = asset_file();
    if (fd < 0 || ftruncate(fd, 0) != 0) return false;
    return pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
}

void check(bool whole) {
    if (!whole) __builtin_trap();
}

void read_palette(Driver* driver, const char* path) {
    int count = -1;
    Color4B* colors = driver_sdl_palette_load(driver, path, &count, false);
    check(!colors || count == driver_palette_count(colors));
    driver_palette_destroy(colors);
}

void read_tiles(Driver* driver, const char* path) {
    DriverTiles* tiles = driver_sdl_tiles_load(driver, driver->activePalette(), path, false);
    check(!tiles || (tiles->columns == 8 && tiles->rows == 30));
    driver_tiles_destroy(driver, tiles);
}

void read_sprite(Driver* driver, const char* path) {
    DriverSprite* sprite = driver_sprite_create();
    driver_sdl_sprite_append(driver, sprite, path, 0, false);
    if (DriverFrame* first = sprite->frame(0))
        check(first->image() && sprite->width() == first->image()->width() &&
              sprite->height() == first->image()->height());
    sprite->foreachFrame([](DriverFrame& frame) { check(frame.image() && frame.id() != 0); });
    driver_sprite_destroy(driver, sprite, driver_sdl_sprite_dtor);
}

void read_map(Driver* driver, const char* path) {
    for (DriverLayer* layer : driver_sdl_map_load(driver, path, 0, false)) {
        check(layer->image() && (layer->id() != 0) == layer->renderable());
        driver_layer_destroy(driver, layer, driver_sdl_layer_dtor);
    }
}

void read_quantized(Driver* driver, const char* path) {
    DriverQuantized* quantized = driver_quantized_create();
    bool read = driver_sdl_quantized_load(driver, quantized, path, 0, false);
    check(!read || (quantized->image() && quantized->id() != 0));
    driver_quantized_destroy(driver, quantized, driver_sdl_quantized_dtor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DriverSdl* driver = fuzz_driver();
    if (!write_asset(data, size)) return 0;
    std::string file = asset_path();
    const char* path = file.c_str();
    read_palette(driver, path);
    read_tiles(driver, path);
    read_sprite(driver, path);
    read_map(driver, path);
    read_quantized(driver, path);
    // The requests of the pictures just destroyed go with them.
    driver->clearRenderables();
    return 0;
}
