/*
 * Holds asset data behind small accessor classes and gives each kind its functions for creation,
 * destruction and passing to scripts. Picture and tune records keep raw pointers and ids together
 * with the callbacks that release or copy them; their destructors release none of it, so a destroy
 * function has to run the callback before it frees the record. Sprites are used through an
 * abstract class whose implementation adds frames, tags and playback state, while the other
 * picture classes just store what they are given. Palettes and tile sets are plain data without
 * callbacks. Once wrapped in a reference value, a record is destroyed by the interpreter's
 * finaliser.
 */
#pragma once
// The records of the assets scripts load through the driver (sprites, map
// layers, quantized and true-colour pictures, MIDI tunes, tile sets,
// palettes), their creators, destroyers and cloners, and the script values
// that carry them. Plugins call the records through their virtual tables:
// never reorder, insert or remove a virtual member.
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "complex_values.h"
#include "driver_types.h"
#include "lm_api.h"

// Named here but not defined, which is enough because the records hold just pointers to them.
// Members held by value, such as Vec2I and DriverSurface, need their full definitions from the
// includes above.
class Bytes;
class Driver;
class Image;

// Stacked types carry their payload in the value itself. Their numbers are compared when a value
// is read back, so the two must differ.
constexpr unsigned Driver_Type = 0x534C;        // "DRIVER", stacked
constexpr unsigned DriverStepOn_Type = 0x534F;  // "STEP_ON", stacked
// Reference types, compared with the wrapper's type before its data pointer is cast to a record
// class. Two kinds sharing a number would let one record be read as another.
constexpr long DriverPalette_Type = 0x53504C54;
constexpr long DriverSprite_Type = 0x53535052;
constexpr long DriverTiles_Type = 0x54494C53;
constexpr long DriverLayer_Type = 0x4D4C5952;
constexpr long DriverQuantized_Type = 0x514E5444;
constexpr long DriverTrueColor_Type = 0x5452434C;
constexpr long DriverMidi_Type = 0x4D494449;

class DriverFrame;
class DriverLayer;
class DriverQuantized;
class DriverTrueColor;
class DriverMidi;

// The record callbacks. Clone callbacks write a new copy of the picture and
// the id of a renderable requested for it with the palette at `reference`.
typedef void (*DriverFrameDtor)(Driver*, DriverFrame*);
// The palette reference is a parameter because it is stored in the sprite, not in the frame.
typedef void (*DriverFrameClone)(Driver*, DriverFrame* source, int reference, Image** image, unsigned int* id);
typedef void (*DriverLayerDtor)(Driver*, DriverLayer*);
typedef void (*DriverLayerClone)(Driver*, DriverLayer*, int reference, Image** image, unsigned int* id);
typedef void (*DriverQuantizedDtor)(Driver*, DriverQuantized*);
typedef void (*DriverQuantizedClone)(Driver*, DriverQuantized*, int reference, Image** image, unsigned int* id);
typedef void (*DriverTrueColorDtor)(Driver*, DriverTrueColor*);
// There is no reference parameter, as a true-colour picture has no palette.
typedef void (*DriverTrueColorClone)(Driver*, DriverTrueColor*, Image** image, unsigned int* id);
typedef void (*DriverMidiDtor)(Driver*, DriverMidi*);
typedef void (*DriverMidiClone)(Driver*, DriverMidi*);

// One frame of a sprite, held by value in the sprite's frame list.
class DriverFrame final {
public:
    DriverFrame() = default;
    // Takes over the pointer and id as given; nothing is copied or requested here.
    DriverFrame(Image* image, unsigned int id, float interval) : image_(image), id_(id), interval_(interval) {}

    virtual Image* image() const { return image_; }
    virtual Image* image() { return image_; }
    virtual const unsigned int& id() const { return id_; }
    // Returns the stored id itself, so a caller with a non-const frame can change it in place. The
    // const overload gives a read-only view of the same field.
    virtual unsigned int& id() { return id_; }
    virtual float interval() const { return interval_; }
    virtual void interval(float value) { interval_ = value; }

private:
    // A plain pointer: copying a frame shares the picture and destroying a frame does not release
    // it. That is why a frame can move about in a vector, and why its release is left to the
    // frameDtor callback.
    Image* image_ = nullptr;
    unsigned int id_ = 0;
    float interval_ = 0.0f;
};

class DriverSprite {
public:
    // Virtual so that deleting through a DriverSprite pointer also destroys the frames and tags of
    // the implementation.
    virtual ~DriverSprite() = default;
    virtual DriverFrameDtor frameDtor() const = 0;
    virtual void frameDtor(DriverFrameDtor fn) = 0;
    virtual DriverFrameClone frameClone() const = 0;
    virtual void frameClone(DriverFrameClone fn) = 0;
    virtual int width() const = 0;
    virtual void width(int value) = 0;
    virtual int height() const = 0;
    virtual void height(int value) = 0;
    virtual int reference() const = 0;
    virtual void reference(int value) = 0;
    // driver_sprite_destroy passes the frame destructor in here, so fn is expected to see each
    // frame before it is dropped.
    virtual void clearFrames(std::function<void(DriverFrame&)> fn) = 0;
    virtual int frameCount() const = 0;
    virtual void addFrame(Image* image, unsigned int id, float interval, const char* tag) = 0;
    virtual DriverFrame* frame(int index) = 0;
    virtual void foreachFrame(std::function<void(DriverFrame&)> fn) = 0;
    virtual const char* getFrameTag(int index) = 0;
    virtual int getFrameIndex(const std::string& tag) const = 0;
    virtual void setFrameTag(int index, const std::string& tag) = 0;
    virtual void reset() = 0;
    virtual bool playing() const = 0;
    virtual bool play(int begin, int end, bool loop, bool init) = 0;
    // Tags in place of indices. A literal 0 as the first argument selects the int overload,
    // because that is the exact match; a null tag has to be passed as nullptr or a typed pointer.
    virtual bool play(const char* beginTag, const char* endTag, bool loop, bool init) = 0;
    virtual void pause() = 0;
    virtual void update() = 0;
    virtual void update(bool restart) = 0;
    virtual DriverFrame* current(int* index) = 0;
    virtual void move(float x, float y) = 0;
    virtual bool flipX() const = 0;
    virtual void flipX(bool value) = 0;
    virtual bool flipY() const = 0;
    virtual void flipY(bool value) = 0;
    virtual void flipCondition(int x, int y) = 0;
};

class DriverSpriteImpl final : public DriverSprite {
public:
    // The methods that override DriverSprite keep its table. Helpers needed by the implementation
    // alone, such as advance() and tags(), are non-virtual, so they add no entry to the table that
    // plugins rely on.
    DriverFrameDtor frameDtor() const override { return frameDtor_; }
    void frameDtor(DriverFrameDtor fn) override { frameDtor_ = fn; }
    DriverFrameClone frameClone() const override { return frameClone_; }
    void frameClone(DriverFrameClone fn) override { frameClone_ = fn; }
    int width() const override { return width_; }
    void width(int value) override { width_ = value; }
    int height() const override { return height_; }
    void height(int value) override { height_ = value; }
    int reference() const override { return reference_; }
    void reference(int value) override { reference_ = value; }
    void clearFrames(std::function<void(DriverFrame&)> fn) override;
    int frameCount() const override { return (int)frames_.size(); }
    void addFrame(Image* image, unsigned int id, float interval, const char* tag) override;
    DriverFrame* frame(int index) override;
    void foreachFrame(std::function<void(DriverFrame&)> fn) override;
    const char* getFrameTag(int index) override;
    int getFrameIndex(const std::string& tag) const override;
    void setFrameTag(int index, const std::string& tag) override;
    void reset() override;
    bool playing() const override { return playing_; }
    bool play(int begin, int end, bool loop, bool init) override;
    bool play(const char* beginTag, const char* endTag, bool loop, bool init) override;
    // Clears the flag and nothing else: the range, current frame and elapsed time stay as they
    // are.
    void pause() override { playing_ = false; }
    // The plain form is an update without a restart, so both paths share one implementation.
    void update() override { update(false); }
    void update(bool restart) override;
    // One timing step at `now` (steady-clock nanoseconds); update() steps at
    // the clock's present time.
    void advance(bool restart, unsigned long long now);
    DriverFrame* current(int* index) override;
    void move(float x, float y) override;
    bool flipX() const override { return flipX_; }
    void flipX(bool value) override { flipX_ = value; }
    bool flipY() const override { return flipY_; }
    void flipY(bool value) override { flipY_ = value; }
    void flipCondition(int x, int y) override { flipConditionX_ = x, flipConditionY_ = y; }

    // The whole tag map, for copies.
    const std::map<std::string, int>& tags() const { return tags_; }
    // Replaces the map outright and does not check the indices, so the frames have to be in the
    // same order as those of the sprite the map came from. driver_sprite_clone adds the frames
    // first and then calls this.
    void tags(const std::map<std::string, int>& value) { tags_ = value; }

private:
    DriverFrameDtor frameDtor_ = nullptr;
    DriverFrameClone frameClone_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int reference_ = 0;
    // Frames are held by value, so adding one can move them all. A DriverFrame pointer into this
    // vector must not be kept across a change in the number of frames.
    std::vector<DriverFrame> frames_;
    // Maps a tag to a frame index. A tag has one index, but several tags may share the same index.
    std::map<std::string, int> tags_;
    // Playback state from here down starts at these defaults in a cloned sprite, since
    // driver_sprite_clone does not copy it.
    int begin_ = 0;
    int end_ = 0;
    int current_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    double elapsed_ = 0.0;
    unsigned long long lastUpdate_ = 0;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    bool flipX_ = false;
    bool flipY_ = false;
    int flipConditionX_ = 0;
    int flipConditionY_ = 0;
};

// One layer of a tile map: one pixel per cell, holding the cell's tile.
class DriverLayer {
public:
    virtual ~DriverLayer() = default;
    virtual DriverLayerDtor layerDtor() const { return dtor_; }
    virtual void layerDtor(DriverLayerDtor fn) { dtor_ = fn; }
    virtual DriverLayerClone layerClone() const { return clone_; }
    virtual void layerClone(DriverLayerClone fn) { clone_ = fn; }
    virtual int reference() const { return reference_; }
    // This number is handed to the clone callback as the palette for the new renderable, and it is
    // copied to the clone as well.
    virtual void reference(int value) { reference_ = value; }
    virtual int index() const { return index_; }
    virtual void index(int value) { index_ = value; }
    virtual Image* image() const { return image_; }
    virtual Image* image() { return image_; }
    // Swaps the pointer without releasing the old picture; a caller that replaces one has to deal
    // with the previous picture first.
    virtual void image(Image* value) { image_ = value; }
    virtual unsigned int id() const { return id_; }
    // On a non-const layer id() resolves to this overload and gives the field itself, so the
    // result is valid just as long as the layer is.
    virtual unsigned int& id() { return id_; }
    virtual void id(unsigned int value) { id_ = value; }
    virtual const Vec2I& overlap() const { return overlap_; }
    virtual void overlap(const Vec2I& value) { overlap_ = value; }
    virtual bool renderable() const { return renderable_; }
    virtual void renderable(bool value) { renderable_ = value; }

private:
    // Kept in the record because the interpreter's finaliser and cloner get no other context than
    // the record pointer. A null callback is allowed and is skipped.
    DriverLayerDtor dtor_ = nullptr;
    DriverLayerClone clone_ = nullptr;
    int reference_ = 0;
    int index_ = 0;
    Image* image_ = nullptr;
    unsigned int id_ = 0;
    Vec2I overlap_;
    // A new layer starts out renderable; a clone takes over the source's setting.
    bool renderable_ = true;
};

// A palette-indexed picture drawn whole.
class DriverQuantized {
public:
    virtual ~DriverQuantized() = default;
    virtual DriverQuantizedDtor quantizedDtor() const { return dtor_; }
    virtual void quantizedDtor(DriverQuantizedDtor fn) { dtor_ = fn; }
    virtual DriverQuantizedClone quantizedClone() const { return clone_; }
    virtual void quantizedClone(DriverQuantizedClone fn) { clone_ = fn; }
    virtual int reference() const { return reference_; }
    virtual void reference(int value) { reference_ = value; }
    virtual Image* image() const { return image_; }
    virtual Image* image() { return image_; }
    virtual void image(Image* value) { image_ = value; }
    virtual unsigned int id() const { return id_; }
    virtual unsigned int& id() { return id_; }
    virtual void id(unsigned int value) { id_ = value; }

private:
    // Read by quantized_dtor and quantized_clone in the same way as a layer's callbacks. If the
    // destructor callback is null, the record is freed but image_ is not released.
    DriverQuantizedDtor dtor_ = nullptr;
    DriverQuantizedClone clone_ = nullptr;
    int reference_ = 0;
    Image* image_ = nullptr;
    unsigned int id_ = 0;
};

// A colour picture without palette.
class DriverTrueColor {
public:
    virtual ~DriverTrueColor() = default;
    virtual DriverTrueColorDtor trueColorDtor() const { return dtor_; }
    virtual void trueColorDtor(DriverTrueColorDtor fn) { dtor_ = fn; }
    virtual DriverTrueColorClone trueColorClone() const { return clone_; }
    virtual void trueColorClone(DriverTrueColorClone fn) { clone_ = fn; }
    virtual Image* image() const { return image_; }
    virtual Image* image() { return image_; }
    virtual void image(Image* value) { image_ = value; }
    virtual unsigned int id() const { return id_; }
    virtual unsigned int& id() { return id_; }
    virtual void id(unsigned int value) { id_ = value; }

private:
    // Works like the other pictures' callbacks, but a clone carries over just these two pointers:
    // the image and id come from the clone callback.
    DriverTrueColorDtor dtor_ = nullptr;
    DriverTrueColorClone clone_ = nullptr;
    Image* image_ = nullptr;
    unsigned int id_ = 0;
};

// A MIDI tune baked to samples; its id tells tunes apart for the audio.
class DriverMidi {
public:
    // The id is required, so a tune cannot exist without one; driver_midi_create draws it from an
    // atomic counter.
    explicit DriverMidi(unsigned int id) : id_(id) {}
    virtual ~DriverMidi() = default;
    virtual DriverMidiDtor midiDtor() const { return dtor_; }
    virtual void midiDtor(DriverMidiDtor fn) { dtor_ = fn; }
    virtual DriverMidiClone midiClone() const { return clone_; }
    virtual void midiClone(DriverMidiClone fn) { clone_ = fn; }
    virtual unsigned int id() const { return id_; }
    // Bypasses that counter, so a caller that sets an id must itself make sure no other tune uses
    // it.
    virtual void id(unsigned int value) { id_ = value; }
    virtual Bytes* bytes() const { return bytes_; }
    virtual Bytes* bytes() { return bytes_; }
    // Stores the pointer without releasing the earlier samples. The destructor does not release
    // them either, which leaves that to midiDtor.
    virtual void bytes(Bytes* value) { bytes_ = value; }
    virtual unsigned int duration() const { return duration_; }
    virtual void duration(unsigned int value) { duration_ = value; }

private:
    DriverMidiDtor dtor_ = nullptr;
    DriverMidiClone clone_ = nullptr;
    unsigned int id_;
    Bytes* bytes_ = nullptr;
    unsigned int duration_ = 0;
};

// A tile set: tile k sits at column k mod columns, row k div columns.
struct DriverTiles {
    // With 16 columns, tile 19 sits at column 3, row 1. The rule divides by columns, so columns
    // must not be 0 when a tile is looked up.
    int columns;
    int rows;
    // Given back through the driver, so driver_tiles_destroy with a null driver frees the record
    // without it. A cloned tile set does not take it over.
    DriverSurface surface;
};

// Palette colours: element 0's address, with the 32-bit count in the four
// bytes before it.
Color4B* driver_palette_create(int n);
// Accepts null, and otherwise just a pointer from driver_palette_create or driver_palette_clone,
// because the block begins before the colours.
void driver_palette_destroy(Color4B* colors);
Color4B* driver_palette_clone(Color4B* colors);
// The count stored before the colours; 0 for null.
int driver_palette_count(const Color4B* colors);

DriverSprite* driver_sprite_create();
// The destroy functions use the fn they are given, not the one stored in the record, so callers
// normally pass sprite->frameDtor() or its counterpart. They do not dispose of renderables
// themselves: the script finalisers do that beforehand, and a direct caller must see to it unless
// its callback does.
void driver_sprite_destroy(Driver* driver, DriverSprite* sprite, DriverFrameDtor fn);
DriverSprite* driver_sprite_clone(Driver* driver, DriverSprite* sprite, DriverFrameClone fn);
DriverTiles* driver_tiles_create();
void driver_tiles_destroy(Driver* driver, DriverTiles* tiles);
DriverTiles* driver_tiles_clone(Driver* driver, DriverTiles* tiles);
DriverLayer* driver_layer_create();
void driver_layer_destroy(Driver* driver, DriverLayer* layer, DriverLayerDtor fn);
DriverLayer* driver_layer_clone(Driver* driver, DriverLayer* layer, DriverLayerClone fn);
DriverQuantized* driver_quantized_create();
void driver_quantized_destroy(Driver* driver, DriverQuantized* quantized, DriverQuantizedDtor fn);
DriverQuantized* driver_quantized_clone(Driver* driver, DriverQuantized* quantized, DriverQuantizedClone fn);
DriverTrueColor* driver_true_color_create();
void driver_true_color_destroy(Driver* driver, DriverTrueColor* picture, DriverTrueColorDtor fn);
DriverTrueColor* driver_true_color_clone(Driver* driver, DriverTrueColor* picture, DriverTrueColorClone fn);
DriverMidi* driver_midi_create();
void driver_midi_destroy(Driver* driver, DriverMidi* midi, DriverMidiDtor fn);

// Script values. The to_value functions answer NIL when the interpreter or
// the record is missing; the from_value ones answer null for anything but a
// value of their own type, and never raise.
lm_value_t driver_to_value(lm_interpreter_t* s, void** l, Driver* driver);
Driver* driver_from_value(lm_interpreter_t* s, void** l, lm_value_t v);
lm_value_t driver_step_on_to_value(lm_interpreter_t* s, void** l, DriverStepOn* step);
// Fills the caller's struct and returns out on success; on a wrong type it returns null and leaves
// the struct unchanged.
DriverStepOn* driver_step_on_from_value(lm_interpreter_t* s, void** l, lm_value_t v, DriverStepOn* out);
// From here on the values are references that take charge of the record: its finaliser runs the
// matching destroy function. A record that has been wrapped must not be destroyed by hand as well,
// nor wrapped a second time, or it would be freed twice.
lm_value_t driver_palette_to_value(lm_interpreter_t* s, void** l, Color4B* colors);
// The pointer is borrowed from the value and is valid while the value's record lives. The l
// argument is ignored by the from_value functions.
Color4B* driver_palette_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
lm_value_t driver_sprite_to_value(lm_interpreter_t* s, void** l, DriverSprite* sprite);
DriverSprite* driver_sprite_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
lm_value_t driver_tiles_to_value(lm_interpreter_t* s, void** l, DriverTiles* tiles);
DriverTiles* driver_tiles_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
lm_value_t driver_layer_to_value(lm_interpreter_t* s, void** l, DriverLayer* layer);
DriverLayer* driver_layer_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
lm_value_t driver_quantized_to_value(lm_interpreter_t* s, void** l, DriverQuantized* quantized);
DriverQuantized* driver_quantized_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
lm_value_t driver_true_color_to_value(lm_interpreter_t* s, void** l, DriverTrueColor* picture);
DriverTrueColor* driver_true_color_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
lm_value_t driver_midi_to_value(lm_interpreter_t* s, void** l, DriverMidi* midi);
DriverMidi* driver_midi_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
