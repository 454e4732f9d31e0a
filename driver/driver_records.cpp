/*
 * Creates, clones and frees the driver's asset records and wraps them as script values. A to_value
 * function for a record builds a reference from its pointer, a type number and the interpreter
 * callbacks; from_value checks that number before handing the pointer back. Those callbacks
 * receive just the interpreter and the raw pointer, so they look up the main driver and read the
 * picture callbacks out of the record. When a picture's value dies, its renderable is given back
 * first, then the record's own callback runs, and the memory goes last. The driver pointer and the
 * step-on number travel inside the value instead.
 */
#include "driver_records.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "lib_common.h"
#include "driver.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

// Palettes ----------------------------------------------------------------

Color4B* driver_palette_create(int n) {
    // One extra 4-byte slot in front of the colours holds the count: n = 3 asks for 16 bytes and
    // the result points 4 bytes into the block. The size is worked out in 64 bits because 4 * (n +
    // 1) can pass the unsigned size the allocator takes; the largest n accepted is 1073741822. An
    // n of 0 is valid and gives a non-null pointer with no colours behind it.
    if (n < 0) return nullptr;
    std::uint64_t bytes = 4ull * ((std::uint64_t)n + 1);
    if (bytes > 0xFFFFFFFFull) return nullptr;
    char* block = lmp_pop_zeroed_mem((unsigned)bytes);
    if (!block) return nullptr;
    std::uint32_t count = (std::uint32_t)n;
    memcpy(block, &count, sizeof(count));
    return reinterpret_cast<Color4B*>(block + 4);
}

int driver_palette_count(const Color4B* colors) {
    if (!colors) return 0;
    std::uint32_t count;
    // Steps back to the count slot, so the pointer must be the one driver_palette_create returned;
    // a pointer to a later colour would read a colour as the count.
    memcpy(&count, reinterpret_cast<const char*>(colors) - 4, sizeof(count));
    return (int)count;
}

void driver_palette_destroy(Color4B* colors) {
    // The allocation starts 4 bytes before the colours, and the allocator has to get back the
    // address it gave out.
    if (colors) lmp_push_mem(reinterpret_cast<char*>(colors) - 4);
}

Color4B* driver_palette_clone(Color4B* colors) {
    if (!colors) return nullptr;
    int count = driver_palette_count(colors);
    Color4B* copy = driver_palette_create(count);
    // driver_palette_create has already stored the count in the new block, so just the colours
    // follow, 4 bytes each: 12 for three.
    if (copy) memcpy(copy, colors, 4ull * count);
    return copy;
}

// Sprites (their animation is in driver_sprite_animation.cpp) -----------

DriverSprite* driver_sprite_create() { return lmp_new<DriverSpriteImpl>(); }

void driver_sprite_destroy(Driver* driver, DriverSprite* sprite, DriverFrameDtor fn) {
    if (!sprite) return;
    // DriverFrame has no destructor that releases its picture, so this callback is the one chance
    // to do it. With a null fn the frames go with the sprite and their images and ids are left
    // alone.
    if (fn) sprite->clearFrames([driver, fn](DriverFrame& frame) { fn(driver, &frame); });
    lmp_delete(sprite);
}

DriverSprite* driver_sprite_clone(Driver* driver, DriverSprite* source, DriverFrameClone fn) {
    if (!source) return nullptr;
    DriverSpriteImpl* copy = lmp_new<DriverSpriteImpl>();
    if (!copy) return nullptr;
    // The copy needs the callbacks too, as sprite_dtor and sprite_clone read them from the record.
    // Playback range, position and flip flags are not carried over.
    copy->frameDtor(source->frameDtor());
    copy->frameClone(source->frameClone());
    copy->width(source->width());
    copy->height(source->height());
    copy->reference(source->reference());
    for (int i = 0; i < source->frameCount(); ++i) {
        // Reset on each turn, so a frame gets a null image and id 0 when there is no callback. The
        // palette reference comes from the sprite because a frame does not store one.
        Image* image = nullptr;
        unsigned int id = 0;
        DriverFrame* frame = source->frame(i);
        if (fn) fn(driver, frame, source->reference(), &image, &id);
        copy->addFrame(image, id, frame->interval(), source->getFrameTag(i));
    }
    // The cast needs source to be a DriverSpriteImpl, the class driver_sprite_create makes. The
    // whole map replaces the tags added frame by frame, which keeps further names for one frame;
    // its indices still fit because the frames were added in source order.
    copy->tags(static_cast<DriverSpriteImpl*>(source)->tags());
    return copy;
}

// Tiles, layers, quantized and true-colour pictures, MIDI -----------------

DriverTiles* driver_tiles_create() { return lmp_new<DriverTiles>(); }

void driver_tiles_destroy(Driver* driver, DriverTiles* tiles) {
    if (!tiles) return;
    if (driver) driver->destroySurface(tiles->surface);
    lmp_delete(tiles);
}

DriverTiles* driver_tiles_clone(Driver*, DriverTiles* source) {
    if (!source) return nullptr;
    DriverTiles* copy = driver_tiles_create();
    // Just the grid size is copied. With the surface as well, both records would hand the same one
    // to destroySurface.
    if (copy) copy->columns = source->columns, copy->rows = source->rows;
    return copy;
}

DriverLayer* driver_layer_create() { return lmp_new<DriverLayer>(); }
DriverQuantized* driver_quantized_create() { return lmp_new<DriverQuantized>(); }
DriverTrueColor* driver_true_color_create() { return lmp_new<DriverTrueColor>(); }

// Starts at 1 and never hands out 0, even after wrapping.
static std::atomic<unsigned int> midi_ids{1};

DriverMidi* driver_midi_create() {
    unsigned int id = midi_ids.fetch_add(1);
    // fetch_add returns the old value: after 4294967295 the counter wraps and one caller draws 0,
    // which it drops for the next number, 1 if no other thread got in between.
    if (id == 0) id = midi_ids.fetch_add(1);
    return lmp_new<DriverMidi>(id);
}

// The callback comes before the delete because it is handed the record itself. The driver may be
// null and is passed on as it is, so callbacks have to cope with that.
template <typename Record, typename Dtor>
static void destroy_record(Driver* driver, Record* record, Dtor fn) {
    if (!record) return;
    if (fn) fn(driver, record);
    lmp_delete(record);
}

void driver_layer_destroy(Driver* driver, DriverLayer* layer, DriverLayerDtor fn) {
    destroy_record(driver, layer, fn);
}
void driver_quantized_destroy(Driver* driver, DriverQuantized* quantized, DriverQuantizedDtor fn) {
    destroy_record(driver, quantized, fn);
}
void driver_true_color_destroy(Driver* driver, DriverTrueColor* picture, DriverTrueColorDtor fn) {
    destroy_record(driver, picture, fn);
}
void driver_midi_destroy(Driver* driver, DriverMidi* midi, DriverMidiDtor fn) { destroy_record(driver, midi, fn); }

// The copy's picture and texture come from the clone callback; the rest is
// copied from the source.
template <typename Record, typename Clone, typename... Reference>
static void clone_picture(Driver* driver, Record* source, Record* copy, Clone fn, Reference... reference) {
    // The pack holds the palette reference for layers and quantized pictures and is empty for
    // true-colour ones, matching their callback types. Without a callback the copy gets a null
    // image and id 0 rather than the source's, so two records do not end up releasing one picture.
    Image* image = nullptr;
    unsigned int id = 0;
    if (fn) fn(driver, source, reference..., &image, &id);
    copy->image(image);
    copy->id(id);
}

DriverLayer* driver_layer_clone(Driver* driver, DriverLayer* source, DriverLayerClone fn) {
    if (!source) return nullptr;
    DriverLayer* copy = driver_layer_create();
    if (!copy) return nullptr;
    copy->layerDtor(source->layerDtor());
    copy->layerClone(source->layerClone());
    copy->reference(source->reference());
    copy->index(source->index());
    copy->overlap(source->overlap());
    copy->renderable(source->renderable());
    clone_picture(driver, source, copy, fn, source->reference());
    return copy;
}

DriverQuantized* driver_quantized_clone(Driver* driver, DriverQuantized* source, DriverQuantizedClone fn) {
    if (!source) return nullptr;
    DriverQuantized* copy = driver_quantized_create();
    if (!copy) return nullptr;
    copy->quantizedDtor(source->quantizedDtor());
    copy->quantizedClone(source->quantizedClone());
    copy->reference(source->reference());
    clone_picture(driver, source, copy, fn, source->reference());
    return copy;
}

DriverTrueColor* driver_true_color_clone(Driver* driver, DriverTrueColor* source, DriverTrueColorClone fn) {
    if (!source) return nullptr;
    DriverTrueColor* copy = driver_true_color_create();
    if (!copy) return nullptr;
    copy->trueColorDtor(source->trueColorDtor());
    copy->trueColorClone(source->trueColorClone());
    clone_picture(driver, source, copy, fn);
    return copy;
}

// Script values -----------------------------------------------------------

static Driver* main_driver() {
    // Null when there is no manager. The finalisers then skip the driver's part but still free the
    // record.
    DriverManager* manager = DriverManager::instance();
    return manager ? manager->getMain() : nullptr;
}

static unsigned record_hash(lm_interpreter_t*, void* data) {
    // Cuts the address to the width of unsigned, so on a 64-bit platform records at 0x100001000
    // and 0x200001000 share a hash; record_compare uses the full address and tells them apart.
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data));
}

static int record_compare(lm_interpreter_t*, void* a, void* b) {
    // Records are equal by address alone, so a clone differs from its source even with the same
    // contents. Comparing avoids a subtraction whose 64-bit result could lose its sign when cut to
    // int.
    auto x = reinterpret_cast<std::intptr_t>(a);
    auto y = reinterpret_cast<std::intptr_t>(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

static void palette_dtor(lm_interpreter_t*, void* data) { driver_palette_destroy(static_cast<Color4B*>(data)); }
static void* palette_clone(lm_interpreter_t*, void* data) { return driver_palette_clone(static_cast<Color4B*>(data)); }

static void sprite_dtor(lm_interpreter_t*, void* data) {
    auto* sprite = static_cast<DriverSprite*>(data);
    Driver* driver = main_driver();
    // The ids live in the frames, so this pass has to come before driver_sprite_destroy clears
    // them.
    if (driver) sprite->foreachFrame([driver](DriverFrame& frame) { driver->asyncDisposeRenderable(frame.id()); });
    driver_sprite_destroy(driver, sprite, sprite->frameDtor());
}

static void* sprite_clone(lm_interpreter_t*, void* data) {
    auto* sprite = static_cast<DriverSprite*>(data);
    return driver_sprite_clone(main_driver(), sprite, sprite->frameClone());
}

static void tiles_dtor(lm_interpreter_t*, void* data) { driver_tiles_destroy(main_driver(), static_cast<DriverTiles*>(data)); }
static void* tiles_clone(lm_interpreter_t*, void* data) {
    return driver_tiles_clone(main_driver(), static_cast<DriverTiles*>(data));
}

// Pictures give their texture back before the record goes.
template <typename Record, typename Dtor>
static void picture_dtor(Record* record, Dtor fn) {
    Driver* driver = main_driver();
    // The id must be read before destroy_record frees the record; the callers fetch fn from the
    // record beforehand for the same reason.
    if (driver) driver->asyncDisposeRenderable(record->id());
    destroy_record(driver, record, fn);
}

static void layer_dtor(lm_interpreter_t*, void* data) {
    auto* layer = static_cast<DriverLayer*>(data);
    picture_dtor(layer, layer->layerDtor());
}
static void* layer_clone(lm_interpreter_t*, void* data) {
    auto* layer = static_cast<DriverLayer*>(data);
    return driver_layer_clone(main_driver(), layer, layer->layerClone());
}
static void quantized_dtor(lm_interpreter_t*, void* data) {
    auto* quantized = static_cast<DriverQuantized*>(data);
    picture_dtor(quantized, quantized->quantizedDtor());
}
static void* quantized_clone(lm_interpreter_t*, void* data) {
    auto* quantized = static_cast<DriverQuantized*>(data);
    return driver_quantized_clone(main_driver(), quantized, quantized->quantizedClone());
}
static void true_color_dtor(lm_interpreter_t*, void* data) {
    auto* picture = static_cast<DriverTrueColor*>(data);
    picture_dtor(picture, picture->trueColorDtor());
}
static void* true_color_clone(lm_interpreter_t*, void* data) {
    auto* picture = static_cast<DriverTrueColor*>(data);
    return driver_true_color_clone(main_driver(), picture, picture->trueColorClone());
}
static void midi_dtor(lm_interpreter_t*, void* data) {
    auto* midi = static_cast<DriverMidi*>(data);
    // A tune has no renderable to give back, so the disposal step of picture_dtor is left out.
    destroy_record(main_driver(), midi, midi->midiDtor());
}

// TYPE names the resource by its registered type name, as every library's
// values answer; the other built-ins do their own work.
static int resource_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    if (!value || !name || strcmp(name, "TYPE") != 0) return LM_META_STATUS_NONE;
    void* record = nullptr;
    // The value refers to the LMPReferenced wrapper, not to the record itself. It is also where
    // the answer is written, so the wrapper is fetched before the push.
    lm_get_ref_value(s, l, *value, &record);
    return lmp_push_ref_type(s, l, value, nullptr, static_cast<LMPReferenced*>(record));
}

static lm_value_t ref_value(lm_interpreter_t* s, void** l, long type, void* record, lm_dtor_func_t destroy,
                            lm_clone_func_t clone) {
    lm_value_t value = lmp_nil();
    // Stands in when the caller has no cursor, so that the override call gets a valid address even
    // if l is null. The override is set just after lmp_new_ref succeeds; otherwise the result
    // stays NIL.
    void* no_cursor = nullptr;
    if (s && record && lmp_new_ref(s, &value, type, record, destroy, clone, record_hash, record_compare, common_fmt))
        lm_override_value(s, l ? l : &no_cursor, value, LM_META_FUNC_MEMBER, (void*)resource_member);
    return value;
}

static void* ref_data(lm_interpreter_t* s, lm_value_t* v, long type) {
    if (!s || !v || v->type != LM_TYPE_USERTYPE_REF || !v->value.usertype_ref) return nullptr;
    void* record = nullptr;
    if (lm_get_ref_value(s, nullptr, *v, &record) != LM_FUNC_OK || !record) return nullptr;
    auto* ref = static_cast<LMPReferenced*>(record);
    // This match is what makes the casts in the from_value functions valid: a layer passed where a
    // sprite is wanted gives null. The value keeps ownership of the data returned.
    return lmp_get_ref_type(ref) == type ? ref->data : nullptr;
}

template <typename T>
static bool stacked_data(lm_value_t v, unsigned type, T* out) {
    // On a mismatch out is left unwritten, so callers must preset it or test the result. T has to
    // be plain data that fits in LMPStackedData::bytes.
    if (!lmp_is_stk(v) || lmp_get_stk_type(v) != type) return false;
    LMPStackedData data;
    lmp_get_stk_data(v, &data);
    memcpy(out, data.bytes, sizeof(T));
    return true;
}

template <typename T>
static lm_value_t stacked_value(lm_interpreter_t* s, unsigned type, const T& payload) {
    // Zeroed first, so the bytes behind a short payload such as a 4-byte float have known
    // contents.
    LMPStackedData data{};
    memcpy(data.bytes, &payload, sizeof(T));
    lm_value_t value = lmp_nil();
    lmp_new_stk(s, &value, type, data);
    return value;
}

// The payload is the pointer itself, registered without a finaliser, so the value does not keep
// the driver alive.
lm_value_t driver_to_value(lm_interpreter_t* s, void**, Driver* driver) { return stacked_value(s, Driver_Type, driver); }

Driver* driver_from_value(lm_interpreter_t*, void**, lm_value_t v) {
    Driver* driver = nullptr;
    return stacked_data(v, Driver_Type, &driver) ? driver : nullptr;
}

lm_value_t driver_step_on_to_value(lm_interpreter_t* s, void**, DriverStepOn* step) {
    // Just y is carried. A null step is stored as 0.0 and reads back as a step with y = 0.
    return stacked_value(s, DriverStepOn_Type, step ? step->y : 0.0f);
}

DriverStepOn* driver_step_on_from_value(lm_interpreter_t*, void**, lm_value_t v, DriverStepOn* out) {
    if (!out) return nullptr;
    float y;
    if (!stacked_data(v, DriverStepOn_Type, &y)) return nullptr;
    out->y = y;
    return out;
}

lm_value_t driver_palette_to_value(lm_interpreter_t* s, void** l, Color4B* colors) {
    return ref_value(s, l, DriverPalette_Type, colors, palette_dtor, palette_clone);
}
Color4B* driver_palette_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<Color4B*>(ref_data(s, v, DriverPalette_Type));
}
lm_value_t driver_sprite_to_value(lm_interpreter_t* s, void** l, DriverSprite* sprite) {
    // The pointer is stored as a DriverSprite*, the same type sprite_dtor and sprite_clone cast
    // the void pointer back to; the two must stay in step.
    return ref_value(s, l, DriverSprite_Type, sprite, sprite_dtor, sprite_clone);
}
DriverSprite* driver_sprite_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<DriverSprite*>(ref_data(s, v, DriverSprite_Type));
}
lm_value_t driver_tiles_to_value(lm_interpreter_t* s, void** l, DriverTiles* tiles) {
    return ref_value(s, l, DriverTiles_Type, tiles, tiles_dtor, tiles_clone);
}
DriverTiles* driver_tiles_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<DriverTiles*>(ref_data(s, v, DriverTiles_Type));
}
lm_value_t driver_layer_to_value(lm_interpreter_t* s, void** l, DriverLayer* layer) {
    return ref_value(s, l, DriverLayer_Type, layer, layer_dtor, layer_clone);
}
DriverLayer* driver_layer_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<DriverLayer*>(ref_data(s, v, DriverLayer_Type));
}
lm_value_t driver_quantized_to_value(lm_interpreter_t* s, void** l, DriverQuantized* quantized) {
    return ref_value(s, l, DriverQuantized_Type, quantized, quantized_dtor, quantized_clone);
}
DriverQuantized* driver_quantized_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<DriverQuantized*>(ref_data(s, v, DriverQuantized_Type));
}
lm_value_t driver_true_color_to_value(lm_interpreter_t* s, void** l, DriverTrueColor* picture) {
    return ref_value(s, l, DriverTrueColor_Type, picture, true_color_dtor, true_color_clone);
}
DriverTrueColor* driver_true_color_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<DriverTrueColor*>(ref_data(s, v, DriverTrueColor_Type));
}
lm_value_t driver_midi_to_value(lm_interpreter_t* s, void** l, DriverMidi* midi) {
    // No clone function is registered for tunes, unlike the other records, and midiClone() is not
    // consulted here.
    return ref_value(s, l, DriverMidi_Type, midi, midi_dtor, nullptr);
}
DriverMidi* driver_midi_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    return static_cast<DriverMidi*>(ref_data(s, v, DriverMidi_Type));
}
