#pragma once
// The text-input control a plugin draws on the driver's canvas: one
// editable line (or lines) of text in 8 × 8 cells, fed with text-input
// events and read keys, the mouse or a touch, and the clipboard. Editing
// (cursor, selection, deletion, insertion, undo records) is stb_textedit's.
// It is used only on the thread of the driver's frame loop, which owns the
// renderer and SDL's input state.
//
// Plugins call the control through its virtual table: never reorder,
// insert or remove a virtual member.
#include <cstddef>

#include "complex_values.h"

class Driver;

class DriverInputField {
public:
    // (Re)starts editing: cursor and empty selection at 0, undo history
    // emptied; the text stays. A negative maxLength is taken as 0.
    virtual void initialize(bool singleLine, int maxLength) = 0;
    // Replaces the text (a length of 0 takes it up to its zero byte) and
    // puts the cursor at its end; maxLength is not applied.
    virtual void text(const char* text, std::size_t length) = 0;
    // The text, or null before initialize; length is not written.
    virtual const char* text(std::size_t* length) = 0;
    virtual void select(int* start, int* end) = 0;
    // start clamped to the text, end too (negative: the text's end); the
    // cursor moves to end. Answers the selection's length.
    virtual int select(int start, int end) = 0;
    virtual int cursor() = 0;
    // Clamped to the text.
    virtual void cursor(int position) = 0;
    // Draws the field into rect (x, y, width, height) with a blinking caret
    // (ticks in nanoseconds), places the cursor and selects with the
    // pointer, and acts on keys released since the last update. Null
    // colours take the driver's current colour.
    virtual void update(Driver* driver, unsigned long long ticks, const Vec4F* rect, const Color4B* textColour,
                        const Color4B* selectionColour) = 0;
    // Types the printable ASCII of an SDL text-input event while the text is
    // shorter than maxLength; other events are ignored.
    virtual void event(Driver* driver, void* sdlEvent) = 0;
    virtual ~DriverInputField() = default;
};

DriverInputField* driver_sdl_input_field_open(bool singleLine, int maxLength);
void driver_sdl_input_field_close(DriverInputField* field);

// The caret blinks with a period of one second from the first update:
// shown for its first half. reference is 0 before the first update.
bool driver_sdl_input_field_caret_shown(unsigned long long& reference, unsigned long long ticks);
