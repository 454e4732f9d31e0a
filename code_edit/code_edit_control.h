/*
 * Joins DriverCodeEdit, the interface that callers hold, to the editor that does the work. Undo,
 * redo and the line queries are passed straight to the editor, while the change flag, the colours,
 * the names and the scroll-bar state live here and carry over from one call to the next.
 */
#pragma once
// The driver's code-edit control: a CodeEdit with a background, two scroll
// bars, colours, a language name and a line-ending style, drawn on the
// driver's renderer. Plugins reach it through host-function slots 170
// (open) and 171 (close).
#include <SDL_mouse.h>
#include <SDL_render.h>

#include <string>

#include "code_edit.h"
#include "driver_code_edit.h"

class CodeEditImpl;
DriverCodeEdit* driver_sdl_code_edit_open(Driver* driver);

class CodeEditImpl : public DriverCodeEdit, public CodeEdit {
public:
    // thumb holds the left, top, right and bottom of the thumb as last drawn. dragOffset and
    // dragMouse are the thumb's offset and the mouse position at the press, and count only while
    // dragging is set.
    struct ScrollBarState {
        float thumb[4] = {0, 0, 0, 0};
        bool dragging = false;
        float dragOffset = 0.0f;
        Vec2 dragMouse;
    };

    CodeEditImpl();
    ~CodeEditImpl() override;

    static LanguageDefinition Wren() { return LanguageDefinition::Wren(); }

    void initialize(Driver* driver) override;
    void addKeyword(const char* word) override;
    void addIdentifier(const char* name) override;
    void* get(const char* key) override;
    void set(const char* key, void* value) override;
    void text(const char* text, std::size_t length) override;
    const char* text(std::size_t* length) override;
    int totalLineCount() const override { return getTotalLines(); }
    int columnCountAtLine(int line) const override { return getColumnsAt(line); }
    // The CodeEdit:: prefix is needed here and in the next three: without it each function would
    // call itself.
    bool canUndo() const override { return CodeEdit::canUndo(); }
    bool canRedo() const override { return CodeEdit::canRedo(); }
    void undo(int steps) override { CodeEdit::undo(steps); }
    void redo(int steps) override { CodeEdit::redo(steps); }
    bool hasChanges() const override { return modified; }
    void setChangesSaved() override;
    void setError(int line, const char* message) override;
    void clearError() override { clearErrorMarkers(); }
    void update(Driver* driver, unsigned long long ticks, const Vec4I* viewport, const Vec4F* rect,
                const Vec2F* scale) override;
    void event(Driver* driver, void* sdlEvent, bool* quit) override;

    void onModified();
    const Vec4F& getRect() const { return rect; }

private:
    // Opening fills in the private cursors, hence the friend.
    friend DriverCodeEdit* driver_sdl_code_edit_open(Driver* driver);
    struct Axis;
    void scrollBar(ScrollBarState& bar, const Axis& axis);

    // Owns the characters that the text getter returns.
    std::string textBuffer;
    bool modified = false;
    SDL_Renderer* renderer = nullptr;
    SDL_Cursor* arrowCursor = nullptr;
    SDL_Cursor* ibeamCursor = nullptr;
    std::string langDef = "C";
    std::string fileStyle = "unix";
    Color4B bgColor{44, 44, 44, 255};
    Color4B frameColor{62, 62, 62, 255};
    Color4B widgetColor{104, 104, 104, 255};
    Color4B widgetActiveColor{158, 158, 158, 255};
    Vec4F rect;
    // Points at horizontalBar or verticalBar during a drag, else null.
    ScrollBarState* activeScrollBar = nullptr;
    ScrollBarState horizontalBar;
    ScrollBarState verticalBar;
    // Thickness of both bars, taken off the widget's width and height.
    float scrollBarSize = 8.0f;
    int clickCount = 0;
};

void driver_sdl_code_edit_close(DriverCodeEdit* control);
