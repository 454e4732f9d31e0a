#pragma once
// The Dear ImGui shell: the GUI layer the host attaches to the SDL driver.
// It owns the ImGui context of the window, builds the GUI fonts, styles
// ImGui, hands every frame to the player frame, forwards window events and
// the interpreter's output to the player, runs the in-game pause and keeps
// the captured screenshots.
#include <string>
#include <vector>

#include "menu.h"
#include "lib_gui.h"
#include "lib_recorder.h"

constexpr unsigned GUI_IMGUI_TYPE = 0x4D55;

// A font the boot program asked for with use_font, built at open.
struct ExtraFont {
    std::string path;
    float size = 14.0f;
    int ranges = 0;
    float offsetY = 0.0f;
};

typedef void (*GuiErrorHook)(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                             unsigned short row, unsigned short col, int abortCode, bool fromProgram);

class GuiImGui : public Gui {
public:
    Destroyer dtor() override;
    unsigned type() const override { return GUI_IMGUI_TYPE; }
    void open(Driver* driver, const DriverConfig& config, void* window, void* glContext) override;
    void reset(Driver* driver, void* window, void* glContext) override;
    void close(Driver* driver) override;
    void moved(int x, int y) override;
    void maximized() override;
    void restored() override;
    void resized(Driver* driver, int width, int height, bool canvasChanged) override;
    void focus(Driver* driver, bool gained) override;
    void wheelScrolled(Driver* driver, int dx, int dy, int canvasX, int canvasY) override;
    // Empty by design: the shell has nothing to wait for before a run.
    void waitForRunning(Driver*) override {}
    void update(Driver* driver, const Effects* effects, void* sdlEvent) override;
    void render(Driver* driver, const Effects* effects, DriverSurface* surfaces, unsigned long count, bool paused,
                DriverInputTypes inputs) override;
    // Empty by design: the shell answers no key of the driver's get and set.
    void* onGet(const Driver*, const char*) const override { return nullptr; }
    int onSet(Driver*, const char*, void*) override { return 0; }
    void onUseFont(const char* path, float size, int ranges, float offsetY) override;
    // Empty by design: the fonts onUseFont collects are built into the atlas
    // when the shell makes its fonts, so there is nothing to seal.
    void onSealFont() override {}
    void onPrint(const char* text) override;
    int onInput(const char* prompt, char* buffer, int size) override;
    void onMessage(const char* text) override;
    void onError(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                 unsigned short row, unsigned short col, int abortCode, bool fromProgram) override;
    void onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos, unsigned short row,
                     unsigned short col) override;
    int onPickFilesystem(const char* kind, const char* filter, bool multiple, void* result) override;
    void onQuit(Driver* driver) override;
    void onPaused() override;
    bool allowPauseInGame(Driver*) override { return allowPauseInGame_; }
    bool isPausedInGame(Driver*) override { return menu_.paused(); }
    void onPausedInGame(Driver* driver) override { pauseInGame(driver, true); }
    void onResumedInGame(Driver* driver) override { pauseInGame(driver, false); }
    bool onSync(Driver* driver) override { return menu_.onSync(driver); }

    ImFont* defaultFont() override { return defaultFont_; }
    ImFont* gameFont() override { return gameFont_; }
    ImFont* blockFont() override { return blockFont_; }
    ImFont* blockFontB() override { return blockFontB_; }
    ImFont* blockFontI() override { return blockFontI_; }
    ImFont* blockFontZ() override { return blockFontZ_; }
    ImFont* codeFont() override { return codeFont_; }
    Bytes* fontData() override;
    bool generateTextQuad(Driver* driver, DriverSurface* out, const Font* font, const Char* chars, unsigned charCount,
                          const char* text) override;
    void* states() override { return states_; }
    void states(void* record) override { states_ = record; }

    double screenshotInterval() const override { return screenshotInterval_; }
    unsigned scheduleScreenshot(Driver*) override { return recorder_ ? recorder_->schedule() : 0; }
    void scheduleScreenshot(Driver* driver, unsigned frames, double interval, double delay) override;
    // Only between open and close, while the recorder exists.
    ScreenshotProcessor screenshotProcessor() override { return recorder_->processor(); }
    void screenshotProcessor(ScreenshotProcessor processor) override { recorder_->processor(processor); }
    bool allowScreenshot(Driver* driver) override;
    void appendScreenshot(Driver* driver, Image* frame) override;
    void clearScreenshots(Driver* driver) override;
    std::size_t screenshotCount() override { return screenshots_.count(); }
    Image* screenshot(Driver* driver, std::size_t index, DriverSurface** surface) override;

private:
    void pauseInGame(Driver* driver, bool paused);
    // Builds the default font from the use_font requests and empties them.
    ImFont* buildFonts();

    void* window_ = nullptr;
    void* context_ = nullptr;
    void* states_ = nullptr;
    std::vector<ExtraFont> extraFonts_;
    ImFont* defaultFont_ = nullptr;
    ImFont* gameFont_ = nullptr;
    ImFont* blockFont_ = nullptr;
    ImFont* blockFontB_ = nullptr;
    ImFont* blockFontI_ = nullptr;
    ImFont* blockFontZ_ = nullptr;
    ImFont* codeFont_ = nullptr;
    Bytes* fontData_ = nullptr;
    // Set by a plugin: it replaces the player's error popup.
    GuiErrorHook errorHook_ = nullptr;
    Recorder* recorder_ = nullptr;
    double screenshotInterval_ = 0.1;
    Screenshots screenshots_;
    bool allowPauseInGame_ = true;
    Menu menu_;
};

// Both make the shell in the interpreter's pool; null when it is empty.
Gui* gui_imgui_create(Driver* driver);
Gui* create_gui();
// The registered destroy function.
void destroy_gui(Gui* gui);
