#pragma once
// The GUI shell's interface: the driver layer that also owns the player's
// fonts (the block fonts among them, which a document viewer draws with),
// its state record and its screenshots. The player implements it; layers
// below the player call it. A GUI is a layer of the driver, so its
// includers see the driver's interface too.
//
// Plugins call a GUI through its virtual table: Gui's own members follow
// Driven's 31 slots (its destructor pair takes slots 31 and 32), and their
// order below is the binary interface. Never reorder, insert or remove one;
// tests/player/test_gui_registry.cpp pins the slots.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "complex_values.h"
#include "driver.h"

class Bytes;
class Image;
struct ImFont;
struct LMPInterpreter;
struct DriverSurface;

class Gui : public Driven {
public:
    // What generateTextQuad lays out a text with.
    struct Font {
        // TrueType file data; null takes the GUI's fontData().
        Bytes* data = nullptr;
        std::uint32_t reserved = 0;
        // Pixel height of the em box; also sets the line height.
        float size = 0;
        // Coverage times this / 100 is a pixel's alpha; 0 or less: opaque.
        int alphaPercent = 0;
        int charSpacing = 0;
        int lineSpacing = 0;
        // Image width and wrap limit; 0 or less: no wrap.
        int wrapWidth = 0;
        Color4B color{255, 255, 255, 255};
        int shadowX = 0;
        int shadowY = 0;
        Color4B shadowColor{0, 0, 0, 255};
        // A glyph's cell is at least its horizontal advance.
        bool useAdvance = false;
    };
    // An inline custom glyph, written "\" + code in a text; an array of them
    // is sorted by code.
    struct Char {
        std::uint32_t code;
        // One coverage byte per pixel, row by row.
        const unsigned char* pixels;
        std::uint32_t width;
        std::uint32_t rows;
    };
    // Captures one frame for the recorder; true when it took the frame.
    typedef std::function<bool(Driver*, Gui*, void*)> ScreenshotProcessor;

    ~Gui() override {}

    // The font every GUI frame draws with.
    virtual ImFont* defaultFont() = 0;
    // Further fonts for other hosts (the game, body text and its variants,
    // code); the player loads none of them.
    virtual ImFont* gameFont() = 0;
    virtual ImFont* blockFont() = 0;
    virtual ImFont* blockFontB() = 0;
    virtual ImFont* blockFontI() = 0;
    virtual ImFont* blockFontZ() = 0;
    virtual ImFont* codeFont() = 0;
    // The game font's TrueType data, loaded on first use; null without a file.
    virtual Bytes* fontData() = 0;
    // Renders the text into a new driver surface; false when nothing was made.
    virtual bool generateTextQuad(Driver* driver, DriverSurface* out, const Font* font, const Char* chars,
                                  unsigned charCount, const char* text) = 0;
    // The player's state record (PlayerStates), kept by the player frame.
    virtual void* states() = 0;
    virtual void states(void* record) = 0;

    // Seconds between captured frames.
    virtual double screenshotInterval() const = 0;
    // Frames still to be captured.
    virtual unsigned scheduleScreenshot(Driver* driver) = 0;
    virtual void scheduleScreenshot(Driver* driver, unsigned frames, double interval, double delay) = 0;
    virtual ScreenshotProcessor screenshotProcessor() = 0;
    virtual void screenshotProcessor(ScreenshotProcessor processor) = 0;
    virtual bool allowScreenshot(Driver* driver) = 0;
    // Takes ownership of the frame.
    virtual void appendScreenshot(Driver* driver, Image* frame) = 0;
    virtual void clearScreenshots(Driver* driver) = 0;
    virtual std::size_t screenshotCount() = 0;
    // Null when the index is out of range.
    virtual Image* screenshot(Driver* driver, std::size_t index, DriverSurface** surface) = 0;
};

static_assert(std::is_abstract_v<Gui> && sizeof(Gui) == sizeof(void*), "a GUI is a bare virtual table");
