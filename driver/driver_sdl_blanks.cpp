// Resources made without an asset file: blank pictures for scripts that
// draw into them, copies of existing resources, and true-colour pictures
// and plain surfaces decoded from image files.
#include <SDL.h>

#include <cstring>
#include <string>

#include "driver_sdl_assets.h"
#include "driver_sdl_renderables.h"
#include "image.h"
#include "lmp_interpreter.h"
#include "path.h"

namespace {

// The seconds a blank sprite frame stays current.
constexpr float BLANK_FRAME_INTERVAL = 0.333f;

// A blank picture, or null when the image refuses the size or the bits.
Image* blank_image(int width, int height, int bits) {
    Image* image = image_create();
    if (image && !image->loadBlank(width, height, bits)) {
        image_destroy(image);
        image = nullptr;
    }
    return image;
}

// A copy of the picture, of the same size and bits; null for none.
Image* copy_of(Image* source) {
    if (!source) return nullptr;
    Image* copy = blank_image(source->width(), source->height(), source->bits());
    if (copy) copy->copyFrom(source);
    return copy;
}

// The clone hooks' common part: the copied picture and, when asked for, a
// renderable of it requested through `request`.
template <typename Request>
void clone_picture(Driver* driver, Image* source, Image** image, unsigned* id, Request request) {
    if (image) *image = nullptr;
    if (id) *id = 0;
    Image* copy = copy_of(source);
    if (image) *image = copy;
    if (copy && id && driver) *id = request(copy);
}

}  // namespace

bool driver_sdl_sprite_append_blank(Driver* driver, DriverSprite* sprite, int bits, int width, int height,
                                    int paletteIndex) {
    if (!driver || !sprite) return false;
    bool sized = sprite->width() != 0 || sprite->height() != 0;
    if (sized && (sprite->width() != width || sprite->height() != height)) return false;
    Image* image = blank_image(width, height, bits);
    if (!image) return false;
    if (!sized) {
        sprite->width(width);
        sprite->height(height);
    }
    unsigned id = driver->asyncGenerateSpriteFrame(image, paletteIndex);
    sprite->addFrame(image, id, BLANK_FRAME_INTERVAL, nullptr);
    return true;
}

std::vector<DriverLayer*> driver_sdl_map_load_blank(Driver* driver, int count, int bits, int width, int height,
                                                    int overlapX, int overlapY, int tilesIndex) {
    std::vector<DriverLayer*> layers;
    if (!driver) return layers;
    for (int i = 0; i < count; ++i) {
        Image* image = blank_image(width, height, bits);
        DriverLayer* layer = image ? driver_layer_create() : nullptr;
        if (!layer) {
            image_destroy(image);
            break;
        }
        layer->id(driver->asyncGenerateMapLayer(image, tilesIndex));
        layer->image(image);
        layer->overlap(Vec2I{overlapX, overlapY});
        layers.push_back(layer);
    }
    return layers;
}

bool driver_sdl_quantized_load_blank(Driver* driver, DriverQuantized* quantized, int bits, int width, int height,
                                     int paletteIndex) {
    if (!driver || !quantized) return false;
    Image* image = blank_image(width, height, bits);
    if (!image) return false;
    quantized->id(driver->asyncGenerateQuantized(image, paletteIndex));
    quantized->image(image);
    return true;
}

// True-colour pictures -----------------------------------------------------

// Posts the picture's renderable and wraps it; a picture that did not
// decode is destroyed.
static DriverTrueColor* true_color_of(Driver* driver, Image* image, bool decoded) {
    if (!decoded || !driver) {
        image_destroy(image);
        return nullptr;
    }
    DriverTrueColor* picture = driver_true_color_create();
    if (!picture) {
        image_destroy(image);
        return nullptr;
    }
    picture->trueColorDtor(driver_sdl_true_color_dtor);
    picture->trueColorClone(driver_sdl_true_color_clone);
    picture->id(driver->asyncGenerateTrueColor(image));
    picture->image(image);
    return picture;
}

static void give_destroyers(DriverTrueColorDestroyer* destroy, DriverTrueColorDtor* hook) {
    if (destroy) *destroy = driver_true_color_destroy;
    if (hook) *hook = driver_sdl_true_color_dtor;
}

DriverTrueColor* driver_sdl_true_color_load_from_bytes(Driver* driver, const unsigned char* bytes, int size,
                                                       DriverTrueColorDestroyer* destroy,
                                                       DriverTrueColorDtor* hook) {
    give_destroyers(destroy, hook);
    Image* image = image_create();
    return true_color_of(driver, image, image && bytes && size > 0 && image->loadBytes(bytes, size));
}

DriverTrueColor* driver_sdl_true_color_load_from_file(Driver* driver, const char* path, bool underContent,
                                                      DriverTrueColorDestroyer* destroy, DriverTrueColorDtor* hook) {
    give_destroyers(destroy, hook);
    if (!path) return nullptr;
    std::string full = driver_sdl_asset_path(driver, path, underContent);
    Image* image = image_create();
    // The path is resolved already: the image must not map it again.
    bool decoded = image && Path::existsFile(full.c_str()) && image->loadFile(nullptr, full.c_str());
    return true_color_of(driver, image, decoded);
}

// Surfaces decoded from an encoded picture ---------------------------------------

// The decoded red, green, blue, alpha bytes fill the surface's GL texture;
// the surface keeps a copy in the driver's memory as its own CPU pixels
// (released with it), or, compact, only the GL texture. Without a GL
// context there is no texture to fill, so nothing is made.
static bool surface_of(Driver* driver, DriverSurface* out, unsigned char* decoded, int width, int height,
                       bool compact) {
    std::size_t size = (std::size_t)width * (std::size_t)height * 4;
    char* own = decoded && driver && out && driver->context() ? lmp_pop_mem((unsigned)size) : nullptr;
    if (own) memcpy(own, decoded, size);
    image_destroy_ptr(decoded);
    if (!own) return false;
    driver->createSurface(*out, width, height, own);
    if (!out->pixels || !out->glTexture) {
        driver->destroySurface(*out);
        lmp_push_mem(own);
        return false;
    }
    out->pixels->userdata = own;
    driver->renderSurface(*out);
    if (compact) driver->compactSurface(*out);
    return true;
}

bool driver_sdl_surface_load_from_file(Driver* driver, DriverSurface* out, const char* path, bool underContent,
                                       bool compact) {
    if (!path) return false;
    std::string full = driver_sdl_asset_path(driver, path, underContent);
    int width = 0, height = 0, channels = 0;
    unsigned char* decoded = image_load_colored_from_file(full.c_str(), &width, &height, &channels, 4);
    return surface_of(driver, out, decoded, width, height, compact);
}

bool driver_sdl_surface_load_from_bytes(Driver* driver, DriverSurface* out, const unsigned char* bytes, int size,
                                        bool compact) {
    int width = 0, height = 0, channels = 0;
    unsigned char* decoded = image_load_colored_from_bytes(bytes, size, &width, &height, &channels, 4);
    return surface_of(driver, out, decoded, width, height, compact);
}

// Clone hooks --------------------------------------------------------------------

void driver_sdl_sprite_clone(Driver* driver, DriverFrame* frame, int index, Image** image, unsigned* id) {
    clone_picture(driver, frame ? frame->image() : nullptr, image, id,
                  [&](Image* copy) { return driver->asyncGenerateSpriteFrame(copy, index); });
}
void driver_sdl_layer_clone(Driver* driver, DriverLayer* layer, int index, Image** image, unsigned* id) {
    clone_picture(driver, layer ? layer->image() : nullptr, image, id,
                  [&](Image* copy) { return driver->asyncGenerateMapLayer(copy, index); });
}
void driver_sdl_quantized_clone(Driver* driver, DriverQuantized* quantized, int index, Image** image,
                                unsigned* id) {
    clone_picture(driver, quantized ? quantized->image() : nullptr, image, id,
                  [&](Image* copy) { return driver->asyncGenerateQuantized(copy, index); });
}
void driver_sdl_true_color_clone(Driver* driver, DriverTrueColor* picture, Image** image, unsigned* id) {
    clone_picture(driver, picture ? picture->image() : nullptr, image, id,
                  [&](Image* copy) { return driver->asyncGenerateTrueColor(copy); });
}
