/*
 * Overrides the slots of Gui with bodies that ignore their arguments and hand back a neutral
 * answer: zero for numbers, mostly false for questions, and null for the fonts, buffers and
 * images. It holds no state, so calls may come in any order and nothing passed to a setter can be
 * read back. A test derives from it and overrides what it wants to observe, while the other slots
 * stay quiet.
 */
#pragma once
// A GUI that does nothing in every slot, for tests to override the few
// they watch.
#include "gui.h"

struct StubGui : Gui {
    // Leaves the object alone, so whoever created the stub still owns it after the destroyer that
    // dtor() hands out has run. A stub may therefore live on the stack.
    static void destroyLayer(Driven*) {}
    Destroyer dtor() override { return destroyLayer; }
    unsigned type() const override { return 0; }
    void open(Driver*, const DriverConfig&, void*, void*) override {}
    void reset(Driver*, void*, void*) override {}
    void close(Driver*) override {}
    void moved(int, int) override {}
    void maximized() override {}
    void restored() override {}
    void resized(Driver*, int, int, bool) override {}
    void focus(Driver*, bool) override {}
    void wheelScrolled(Driver*, int, int, int, int) override {}
    void waitForRunning(Driver*) override {}
    void update(Driver*, const Effects*, void*) override {}
    void render(Driver*, const Effects*, DriverSurface*, unsigned long, bool, DriverInputTypes) override {}
    void* onGet(const Driver*, const char*) const override { return nullptr; }
    int onSet(Driver*, const char*, void*) override { return 0; }
    void onUseFont(const char*, float, int, float) override {}
    void onSealFont() override {}
    void onPrint(const char*) override {}
    int onInput(const char*, char*, int) override { return 0; }
    void onMessage(const char*) override {}
    void onError(lm_interpreter_t*, lm_error_e, const char*, const char*, int, unsigned short, unsigned short, int,
                 bool) override {}
    void onAssertion(lm_interpreter_t*, const char*, const char*, int, unsigned short, unsigned short) override {}
    int onPickFilesystem(const char*, const char*, bool, void*) override { return 0; }
    void onQuit(Driver*) override {}
    void onPaused() override {}
    // The one question answered with true; a test that needs pausing refused must override it.
    bool allowPauseInGame(Driver*) override { return true; }
    bool isPausedInGame(Driver*) override { return false; }
    void onPausedInGame(Driver*) override {}
    void onResumedInGame(Driver*) override {}
    bool onSync(Driver*) override { return false; }
    ImFont* defaultFont() override { return nullptr; }
    ImFont* gameFont() override { return nullptr; }
    ImFont* blockFont() override { return nullptr; }
    ImFont* blockFontB() override { return nullptr; }
    ImFont* blockFontI() override { return nullptr; }
    ImFont* blockFontZ() override { return nullptr; }
    ImFont* codeFont() override { return nullptr; }
    Bytes* fontData() override { return nullptr; }
    bool generateTextQuad(Driver*, DriverSurface*, const Font*, const Char*, unsigned, const char*) override {
        return false;
    }
    void* states() override { return nullptr; }
    // Drops the pointer, so states() still answers null afterwards and ownership stays with the
    // caller.
    void states(void*) override {}
    double screenshotInterval() const override { return 0; }
    unsigned scheduleScreenshot(Driver*) override { return 0; }
    void scheduleScreenshot(Driver*, unsigned, double, double) override {}
    ScreenshotProcessor screenshotProcessor() override { return nullptr; }
    void screenshotProcessor(ScreenshotProcessor) override {}
    bool allowScreenshot(Driver*) override { return false; }
    void appendScreenshot(Driver*, Image*) override {}
    void clearScreenshots(Driver*) override {}
    std::size_t screenshotCount() override { return 0; }
    // The surface out-parameter is not written, so a caller must set its pointer before the call.
    // The null fits screenshotCount(), which answers 0.
    Image* screenshot(Driver*, std::size_t, DriverSurface**) override { return nullptr; }
};
