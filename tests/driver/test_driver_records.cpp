// The resource records: copies, destruction with and without a main
// driver, MIDI ids, and the script values that carry them.
#include <gtest/gtest.h>

#include <cstring>

#include "driver_records.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

namespace {

// The callbacks write here in the order they run. The log is shared by the tests, so a test that
// compares it clears it first.
std::vector<std::string> calls;
// Counting from 100 keeps the ids of cloned frames apart from the 11 to 13 given to the originals.
unsigned next_id = 100;

// Stands in for the real frame copy: it returns the same image pointer with a new id, so nothing
// is allocated and the log shows what the clone passed in.
void frame_clone(Driver* driver, DriverFrame* frame, int reference, Image** image, unsigned int* id) {
    calls.push_back("clone " + std::to_string(frame->id()) + " ref " + std::to_string(reference) +
                    (driver ? " driver" : " no driver"));
    *image = frame->image();
    *id = next_id++;
}

void frame_dtor(Driver* driver, DriverFrame* frame) {
    calls.push_back("dtor " + std::to_string(frame->id()) + (driver ? " driver" : " no driver"));
}

// The fixed id 7 differs from the 5 of the source layer, so a copy that kept the old id would be
// noticed.
void layer_clone(Driver*, DriverLayer* layer, int reference, Image** image, unsigned int* id) {
    calls.push_back("layer clone ref " + std::to_string(reference));
    *image = layer->image();
    *id = 7;
}

void layer_dtor(Driver*, DriverLayer* layer) { calls.push_back("layer dtor " + std::to_string(layer->id())); }

// Ties an interpreter to a scope, so it is closed even when an ASSERT leaves the test early.
struct Interpreter {
    LMPInterpreter* p = nullptr;
    Interpreter() { lmp_open(&p); }
    ~Interpreter() { lmp_close(&p); }
    lm_interpreter_t* s() const { return lmp_get_interpreter(p); }
};

}  // namespace

TEST(DriverRecords, MidiIdsCountFromOne) {
    // Creation takes no driver, so the numbering does not belong to one. The ids 1 and 2 hold
    // while no earlier code in the process has created a MIDI record.
    DriverMidi* a = driver_midi_create();
    DriverMidi* b = driver_midi_create();
    EXPECT_EQ(a->id(), 1u);
    EXPECT_EQ(b->id(), 2u);
    driver_midi_destroy(nullptr, a, nullptr);
    driver_midi_destroy(nullptr, b, nullptr);
}

TEST(DriverRecords, PaletteCopyKeepsEveryColour) {
    Color4B* colors = driver_palette_create(16);
    // Red rises and alpha falls with the index, so a shifted or shortened copy would differ. Entry
    // 15 has alpha 255 - 15 = 240.
    for (int i = 0; i < 16; ++i) colors[i] = Color4B{(std::uint8_t)i, 2, 3, (std::uint8_t)(255 - i)};
    Color4B* copy = driver_palette_clone(colors);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, colors);
    // The count is found from the colour pointer alone, so it has to be carried over by the clone
    // along with the colours.
    EXPECT_EQ(driver_palette_count(copy), 16);
    EXPECT_EQ(memcmp(copy, colors, 16 * sizeof(Color4B)), 0);
    EXPECT_EQ(copy[15].a, 240);
    // A negative count gives null instead of a palette, so callers with a computed count must
    // check the result.
    EXPECT_EQ(driver_palette_create(-1), nullptr);
    driver_palette_destroy(copy);
    driver_palette_destroy(colors);
}

TEST(DriverRecords, TilesCopyKeepsTheGridNotTheSurface) {
    DriverTiles* tiles = driver_tiles_create();
    tiles->columns = 8;
    tiles->rows = 30;
    // A width with no pixels behind it is enough to show whether the surface was copied. Sharing
    // it would leave two records holding one texture.
    tiles->surface.width = 64;
    DriverTiles* copy = driver_tiles_clone(nullptr, tiles);
    EXPECT_EQ(copy->columns, 8);
    EXPECT_EQ(copy->rows, 30);
    EXPECT_EQ(copy->surface.width, 0);
    EXPECT_EQ(copy->surface.texture, nullptr);
    driver_tiles_destroy(nullptr, copy);
    driver_tiles_destroy(nullptr, tiles);
}

TEST(DriverRecords, SpriteCopyHasNewTexturesAndTheSameTags) {
    calls.clear();
    DriverSprite* sprite = driver_sprite_create();
    sprite->frameDtor(frame_dtor);
    sprite->frameClone(frame_clone);
    sprite->width(16);
    sprite->height(8);
    // The reference is handed on to the clone callback, where it appears as "ref 2" in the log.
    sprite->reference(2);
    sprite->addFrame(nullptr, 11, 0.5f, "idle");
    sprite->addFrame(nullptr, 12, 0.25f, nullptr);
    sprite->addFrame(nullptr, 13, 0.125f, "jump");
    // Frame 1 was added without a tag and gets one afterwards, so the copy has to carry tags from
    // both routes.
    sprite->setFrameTag(1, "walk");
    // The original is set playing so that the check on the copy means something: the play state is
    // not cloned.
    sprite->play(0, 2, true, true);
    // The callback is passed in, not taken from the sprite by the clone itself, so the caller
    // decides how the frames are copied.
    DriverSprite* copy = driver_sprite_clone(nullptr, sprite, sprite->frameClone());
    ASSERT_EQ(copy->frameCount(), 3);
    EXPECT_EQ(copy->width(), 16);
    EXPECT_EQ(copy->height(), 8);
    EXPECT_EQ(copy->reference(), 2);
    EXPECT_EQ(copy->frameDtor(), frame_dtor);
    for (int i = 0; i < 3; ++i) {
        // The callback handed out 100, 101 and 102, which shows that it ran once per frame and in
        // frame order.
        EXPECT_EQ(copy->frame(i)->id(), 100u + i);
        EXPECT_EQ(copy->frame(i)->interval(), sprite->frame(i)->interval());
    }
    // "none" is a tag that no frame has, so the answer for an unknown tag is compared as well.
    for (const char* tag : {"idle", "walk", "jump", "none"})
        EXPECT_EQ(copy->getFrameIndex(tag), sprite->getFrameIndex(tag)) << tag;
    EXPECT_FALSE(copy->playing()) << "a copy starts from the reset play state";
    EXPECT_EQ(calls, (std::vector<std::string>{"clone 11 ref 2 no driver", "clone 12 ref 2 no driver",
                                               "clone 13 ref 2 no driver"}));
    // Without this the clone entries would still stand in front of the destruction entries
    // compared next.
    calls.clear();
    // With no main driver the frame callbacks still run, with a null driver.
    driver_sprite_destroy(nullptr, copy, copy->frameDtor());
    EXPECT_EQ(calls, (std::vector<std::string>{"dtor 100 no driver", "dtor 101 no driver", "dtor 102 no driver"}));
    driver_sprite_destroy(nullptr, sprite, nullptr);  // no callback: only the record goes
}

TEST(DriverRecords, LayerCopyAndDestroy) {
    calls.clear();
    DriverLayer* layer = driver_layer_create();
    EXPECT_TRUE(layer->renderable());
    layer->layerClone(layer_clone);
    layer->layerDtor(layer_dtor);
    layer->reference(3);
    layer->index(1);
    layer->overlap(Vec2I{2, 4});
    // A new layer is renderable, so the flag is set to false here; otherwise a clone that forgot
    // to copy it would still pass.
    layer->renderable(false);
    layer->id(5);
    DriverLayer* copy = driver_layer_clone(nullptr, layer, layer->layerClone());
    EXPECT_EQ(copy->id(), 7u);
    EXPECT_EQ(copy->index(), 1);
    EXPECT_EQ(copy->overlap().y, 4);
    EXPECT_FALSE(copy->renderable());
    driver_layer_destroy(nullptr, copy, copy->layerDtor());
    driver_layer_destroy(nullptr, layer, layer->layerDtor());
    // The copy is destroyed first, under its new id 7, and then the source under 5, so each record
    // passes itself to its callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"layer clone ref 3", "layer dtor 7", "layer dtor 5"}));
}

TEST(DriverRecords, ScriptValuesCarryOnlyTheirOwnType) {
    // The block below makes sure the interpreter is closed before lmp_dispose runs.
    lmp_init();
    {
        Interpreter in;
        lm_interpreter_t* s = in.s();
        DriverTiles* tiles = driver_tiles_create();
        lm_value_t tiles_value = driver_tiles_to_value(s, nullptr, tiles);
        // The value carries the record's pointer, not a copy, so the same address comes back.
        EXPECT_EQ(driver_tiles_from_value(s, nullptr, &tiles_value), tiles);
        EXPECT_EQ(driver_sprite_from_value(s, nullptr, &tiles_value), nullptr) << "another type code";
        lm_value_t number = lmp_nil();
        lmp_make_value(s, nullptr, number, 3);
        EXPECT_EQ(driver_sprite_from_value(s, nullptr, &number), nullptr);
        EXPECT_EQ(driver_sprite_from_value(s, nullptr, nullptr), nullptr);
        // Without an interpreter there is nothing to make the value in, and the result is nil, not
        // a crash.
        EXPECT_EQ(driver_tiles_to_value(nullptr, nullptr, tiles).type, LM_TYPE_NIL);

        DriverStepOn step{12.5f}, out{0};
        lm_value_t step_value = driver_step_on_to_value(s, nullptr, &step);
        // A step-on value is read by copying it into the caller's storage, so without an output
        // the call yields null even though the type matches.
        EXPECT_EQ(driver_step_on_from_value(s, nullptr, step_value, nullptr), nullptr);
        ASSERT_EQ(driver_step_on_from_value(s, nullptr, step_value, &out), &out);
        EXPECT_EQ(out.y, 12.5f);
        lm_value_t driver_value = driver_to_value(s, nullptr, reinterpret_cast<Driver*>(&step));
        EXPECT_EQ(driver_from_value(s, nullptr, driver_value), reinterpret_cast<Driver*>(&step));
        EXPECT_EQ(driver_from_value(s, nullptr, step_value), nullptr);
        lm_ref_value(s, nullptr, tiles_value);  // a fresh value has no holder yet
        lm_unref_value(s, nullptr, tiles_value);
    }
    lmp_dispose();
}
