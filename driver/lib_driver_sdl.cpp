// The SDL driver's script library: resources from asset files
// (load_resource) and blank ones (load_blank), and the creator of the SDL
// driver kind.
#include "lib_driver_sdl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "driver_sdl.h"
#include "driver_sdl_assets.h"
#include "driver_sdl_midi.h"
#include "driver_sdl_renderables.h"
#include "image.h"
#include "lib_driver.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "path.h"
#include "script_refs.h"

namespace {

// Frames of a blank sprite and layers of a blank map; more are cut to this.
constexpr int MOST_BLANK_PICTURES = 512;

// No main driver, a map without tiles, an unknown kind: the extended error
// "Invalid data".
int raise_unusable(lm_interpreter_t* s, void** l) { return script_raise_invalid_data(s, l); }

bool ends_with(const std::string& text, const char* ending) {
    size_t n = strlen(ending);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

// Sprites, quantized pictures and their hooks ------------------------------

DriverSprite* new_sprite(int index) {
    DriverSprite* sprite = driver_sprite_create();
    if (!sprite) return nullptr;
    sprite->frameDtor(driver_sdl_sprite_dtor);
    sprite->frameClone(driver_sdl_sprite_clone);
    sprite->reference(index);
    return sprite;
}

// What a failed load leaves: the frames' renderables go back, then the
// frames and the record.
void drop_sprite(Driver* driver, DriverSprite* sprite) {
    sprite->foreachFrame([driver](DriverFrame& frame) { driver->asyncDisposeRenderable(frame.id()); });
    driver_sprite_destroy(driver, sprite, sprite->frameDtor());
}

DriverQuantized* new_quantized(int index) {
    DriverQuantized* quantized = driver_quantized_create();
    if (!quantized) return nullptr;
    quantized->quantizedDtor(driver_sdl_quantized_dtor);
    quantized->quantizedClone(driver_sdl_quantized_clone);
    quantized->reference(index);
    return quantized;
}

lm_value_t sprite_value(lm_interpreter_t* s, void** l, Driver* driver, DriverSprite* sprite, bool made) {
    if (!sprite) return lmp_nil();
    if (made) return driver_sprite_to_value(s, l, sprite);
    drop_sprite(driver, sprite);
    return lmp_nil();
}

lm_value_t quantized_value(lm_interpreter_t* s, void** l, Driver* driver, DriverQuantized* quantized, bool made) {
    if (!quantized) return lmp_nil();
    if (made) return driver_quantized_to_value(s, l, quantized);
    driver->asyncDisposeRenderable(quantized->id());
    driver_quantized_destroy(driver, quantized, quantized->quantizedDtor());
    return lmp_nil();
}

// The layers of a map as a LIST of MAP values; the values own the layers,
// also those a failure leaves out of the list.
int push_layers(lm_interpreter_t* s, void** l, const std::vector<DriverLayer*>& layers, int index) {
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    int result = lm_init_coll(s, l, &list);
    for (size_t i = 0; i < layers.size(); ++i) {
        DriverLayer* layer = layers[i];
        layer->layerDtor(driver_sdl_layer_dtor);
        layer->layerClone(driver_sdl_layer_clone);
        layer->reference(index);
        layer->index((int)i);
        lm_value_t key, value = driver_layer_to_value(s, l, layer);
        lmp_make_value(s, l, key, (int)i);
        if (result == LM_FUNC_OK) result = lm_set_coll(s, l, list, key, value);
        // The list holds the value it stored.
        if (result == LM_FUNC_OK)
            result = lm_ref_value(s, l, value);
        else
            lm_dispose_value(s, value);
    }
    if (result != LM_FUNC_OK) return result;
    return lm_push_value(s, l, list);
}

// A tune baked once from the file; the index names no palette for it.
lm_value_t midi_value(lm_interpreter_t* s, void** l, Driver* driver, const char* path, bool under) {
    DriverMidi* midi = driver_midi_create();
    if (!midi) return lmp_nil();
    midi->midiDtor(driver_sdl_midi_dtor);
    midi->midiClone(driver_sdl_midi_clone);
    if (driver_sdl_midi_load(driver, midi, path, under)) return driver_midi_to_value(s, l, midi);
    driver_midi_destroy(driver, midi, midi->midiDtor());
    return lmp_nil();
}

// load_resource(path [, index [, under content]]) ---------------------------

// What load_resource cannot use is told with the place it looked in (most
// often a path given wrongly): a file that is not there, which answers nil
// like one that does not parse, and a map while no tile set is loaded, for
// which the error raised says only "Invalid data" (true: raise it).
bool told_unusable(Driver* driver, const std::string& path, bool under) {
    bool map = ends_with(path, ".map");
    if (!map && !ends_with(path, ".sprite") && !ends_with(path, ".quantized") && !ends_with(path, ".mid"))
        return false;
    std::string full = driver_sdl_asset_path(driver, path.c_str(), under);
    if (map && driver->tilesCount() == 0) {
        fprintf(stderr, "load_resource: no tile set is loaded for the map %s.\n", full.c_str());
        return true;
    }
    if (!Path::existsFile(full.c_str())) fprintf(stderr, "load_resource: cannot open %s.\n", full.c_str());
    return false;
}

int push_resource(lm_interpreter_t* s, void** l, Driver* driver, const std::string& path, int index, bool under) {
    const char* file = path.c_str();
    if (told_unusable(driver, path, under)) return raise_unusable(s, l);
    if (ends_with(path, ".sprite")) {
        DriverSprite* sprite = new_sprite(index);
        bool made = sprite && driver_sdl_sprite_append(driver, sprite, file, index, under);
        return lm_push_value(s, l, sprite_value(s, l, driver, sprite, made));
    }
    if (ends_with(path, ".map")) return push_layers(s, l, driver_sdl_map_load(driver, file, index, under), index);
    if (ends_with(path, ".quantized")) {
        DriverQuantized* quantized = new_quantized(index);
        bool made = quantized && driver_sdl_quantized_load(driver, quantized, file, index, under);
        return lm_push_value(s, l, quantized_value(s, l, driver, quantized, made));
    }
    if (ends_with(path, ".mid")) return lm_push_value(s, l, midi_value(s, l, driver, file, under));
    return raise_unusable(s, l);
}

int load_resource(lm_interpreter_t* s, void** l) {
    std::string path;
    int index = 0, under = 1;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &path);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &index);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &under);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Driver* driver = lib_driver_main();
    if (!driver) return raise_unusable(s, l);
    return push_resource(s, l, driver, path, index, under != 0);
}

// load_blank(kind, width, height [, count [, index]]) -----------------------

// The bits of a blank sprite's frames: 8 for a palette of exactly 256
// colours, else 4.
int sprite_bits(Driver* driver, int index) {
    driver->lockPalette();
    const DriverPalette* palette = driver->getPalette(index);
    int colours = palette ? driver->paletteColorCount(palette->colors) : 0;
    driver->unlockPalette();
    return colours == 256 ? 8 : 4;
}

// Every picture is checked by the image; all of them together must also
// stay within what one picture may hold, so a script cannot ask for
// hundreds of the largest pictures at once.
bool blank_total_allowed(int count, int width, int height) {
    return (std::int64_t)std::max(count, 1) * std::max(width, 0) * std::max(height, 0) <= IMAGE_MAX_PIXELS;
}

lm_value_t blank_sprite(lm_interpreter_t* s, void** l, Driver* driver, int width, int height, int count,
                        int index) {
    int bits = sprite_bits(driver, index);
    DriverSprite* sprite = new_sprite(index);
    bool made = sprite != nullptr;
    for (int i = 0; made && i < count; ++i)
        made = driver_sdl_sprite_append_blank(driver, sprite, bits, width, height, index);
    return sprite_value(s, l, driver, sprite, made);
}

int push_blank(lm_interpreter_t* s, void** l, Driver* driver, const std::string& kind, int width, int height,
               int count, int index) {
    count = std::min(count, MOST_BLANK_PICTURES);
    bool allowed = blank_total_allowed(count, width, height);
    if (strcasecmp(kind.c_str(), "sprite") == 0)
        return lm_push_value(s, l, allowed ? blank_sprite(s, l, driver, width, height, count, index) : lmp_nil());
    if (strcasecmp(kind.c_str(), "map") == 0) {
        if (driver->tilesCount() == 0) return raise_unusable(s, l);
        std::vector<DriverLayer*> layers;
        if (allowed) layers = driver_sdl_map_load_blank(driver, count, 8, width, height, 0, 0, index);
        return push_layers(s, l, layers, index);
    }
    if (strcasecmp(kind.c_str(), "quantized") == 0) {
        DriverQuantized* quantized = new_quantized(index);
        bool made = quantized && driver_sdl_quantized_load_blank(driver, quantized, 4, width, height, index);
        return lm_push_value(s, l, quantized_value(s, l, driver, quantized, made));
    }
    return raise_unusable(s, l);
}

int load_blank(lm_interpreter_t* s, void** l) {
    std::string kind;
    int width = 0, height = 0, count = 1, index = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &kind);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, l, &width);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, l, &height);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &count);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &index);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Driver* driver = lib_driver_main();
    if (!driver) return raise_unusable(s, l);
    return push_blank(s, l, driver, kind, width, height, count, index);
}

// The driver kind -----------------------------------------------------------

// A driver built as driver_sdl_create builds one, but neither registered
// nor opened: whoever asked for it decides both.
Driver* create_driver(lm_interpreter_t*, bool threaded, DriverInterpreterHook openInterpreter,
                      DriverInterpreterHook closeInterpreter, DriverConfig* config) {
    return lmp_new<DriverSdl>(threaded, openInterpreter, closeInterpreter, config);
}

}  // namespace

void destroy_driver(Driver* driver) { driver_sdl_destroy(driver); }

void use_lib_driver_sdl(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    if (first) driver_add_creator(DRIVER_SDL_TYPE, create_driver, destroy_driver);
    lm_register_func(s, "load_resource", load_resource);
    lm_register_func(s, "load_blank", load_blank);
}
