#pragma once
// The Markdown document viewer: one document of the "docs" folder in a
// centred, resizable ImGui window, parsed and drawn afresh every frame.
// Runs on the thread of the ImGui frame only.

class Driver;
class Gui;

// What a caller may hand to show: the "Show on startup" checkbox reads and
// writes through it every frame. The viewer does not own it.
class DocumentListener {
public:
    virtual ~DocumentListener() {}
    virtual bool showOnStartup() = 0;
    virtual void showOnStartup(bool value) = 0;
};

class Document {
public:
    virtual ~Document() {}
    // Draws the window; between ImGui's NewFrame and Render. Nothing while hidden.
    virtual void update(Driver* driver, Gui* gui) = 0;
    virtual bool shown() = 0;
    // Opens the file (relative to the working directory) and shows the
    // window; ignored while shown. The flag is only kept and handed on.
    virtual void show(const char* path, DocumentListener* listener, bool flag) = 0;
    // Hides the window and releases the document and its images.
    virtual void hide() = 0;
    virtual void bringToFront() = 0;
    // Null when the title is empty.
    virtual const char* title() = 0;
};

// Null when memory cannot be had.
Document* document_create();
// The viewer must not be null; it is hidden first.
void document_destroy(Document* document);
