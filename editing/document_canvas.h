#pragma once
// The few ImGui calls a document is drawn with. The viewer draws through
// this layer so that tests can record what was drawn, in order, with the
// rectangle ImGui gave each item.
#include <imgui.h>

class DocumentCanvas {
public:
    virtual ~DocumentCanvas() {}
    virtual float textWidth(const char* begin, const char* end);
    virtual float cursorX();
    virtual float cursorY();
    // The content width, or the current column's right edge while more than
    // one column is active.
    virtual float rightEdge();
    virtual float contentWidth();
    virtual void sameLine();
    virtual void newLine();
    // Plain text aligned with framed items.
    virtual void text(const char* begin, const char* end);
    // A link's text with its target as tooltip; true when the left button
    // was released over it in this frame.
    virtual bool link(const char* begin, const char* end, const char* tooltip);
    // Inline code: a grey button.
    virtual void button(const char* begin, const char* end);
    virtual void bullet();
    virtual void indent();
    virtual void unindent();
    virtual void columns(int count);
    virtual void nextColumn();
    virtual void separator();
    virtual void pushFont(ImFont* font);
    virtual void popFont();
    virtual void fontScale(float scale);
    virtual void image(ImTextureID texture, float width, float height);
    // A code block's scrolling box; height 0 fills the rest of the window.
    virtual void beginCode(int number, float height);
    virtual void endCode();
    virtual void scrollHere();
};
