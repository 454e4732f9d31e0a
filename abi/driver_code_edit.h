#pragma once
// The source-code editor a plugin opens on a driver: it draws on the
// driver's SDL renderer with line numbers, colouring, two scroll bars and
// a blinking cursor, and takes the SDL events the plugin hands it. It is
// used only on the thread of the driver's frame loop.
//
// Plugins call the control through its virtual table: never reorder,
// insert or remove a virtual member.
#include <cstddef>

#include "complex_values.h"

class Driver;

class DriverCodeEdit {
public:
    // Draws on the driver's renderer from now on.
    virtual void initialize(Driver* driver) = 0;
    virtual void addKeyword(const char* word) = 0;
    virtual void addIdentifier(const char* name) = 0;
    // Properties: "bg_color", "frame_color", "widget_color",
    // "widget_active_color" (Color4B), "lang_def", "file_style" (text),
    // "tobe_saved" (bool, get only), "cursor_ln", "cursor_col" (int).
    // Unknown keys answer null and are ignored.
    virtual void* get(const char* key) = 0;
    virtual void set(const char* key, void* value) = 0;
    // Replaces the text, read up to its zero byte (length is not used).
    virtual void text(const char* text, std::size_t length) = 0;
    // The text with the line endings of "file_style"; valid until the next
    // call or the close.
    virtual const char* text(std::size_t* length) = 0;
    virtual int totalLineCount() const = 0;
    virtual int columnCountAtLine(int line) const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo(int steps) = 0;
    virtual void redo(int steps) = 0;
    virtual bool hasChanges() const = 0;
    virtual void setChangesSaved() = 0;
    // One error marker, on the 1-based line.
    virtual void setError(int line, const char* message) = 0;
    virtual void clearError() = 0;
    // One frame in rect (x, y, width, height, scroll bars included); the
    // mouse is taken less the viewport's x and y, times scale.
    virtual void update(Driver* driver, unsigned long long ticks, const Vec4I* viewport, const Vec4F* rect,
                        const Vec2F* scale) = 0;
    virtual void event(Driver* driver, void* sdlEvent, bool* quit) = 0;
    virtual ~DriverCodeEdit() = default;
};
