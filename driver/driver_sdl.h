#pragma once
// The SDL driver: the one implementation of Driver. It owns the window, the
// software renderer, the OpenGL context, the five batch surfaces, the
// palettes and tile sets and the run flags the host, the GUI and the frame
// loop share.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "driver.h"
#include "driver_commands.h"
#include "driver_sdl_raster.h"
#include "driver_sdl_raster_target.h"
#include "driver_sdl_renderables.h"
#include "work_queue.h"

constexpr unsigned DRIVER_SDL_TYPE = 0x534C;

class DriverSdl final : public Driver {
public:
    DriverSdl(bool threaded, DriverInterpreterHook openInterpreter, DriverInterpreterHook closeInterpreter,
              const DriverConfig* config);
    DriverSdl(const DriverSdl&) = delete;
    DriverSdl& operator=(const DriverSdl&) = delete;
    ~DriverSdl() override;

    const DriverConfig& config() const override { return config_; }
    unsigned type() const override { return DRIVER_SDL_TYPE; }
    void* open() override;
    void close() override;

    bool posted() const override { return posted_.load(); }
    void posted(bool value) override { posted_.store(value); }
    int canvasWidth() const override { return canvasWidth_; }
    void canvasWidth(int value) override { canvasWidth_ = value; }
    int canvasHeight() const override { return canvasHeight_; }
    void canvasHeight(int value) override { canvasHeight_ = value; }

    Effects* effects() override { return effects_; }
    SDL_Window* window() override { return window_; }
    SDL_Renderer* renderer() override { return renderer_; }
    void* context() override { return context_; }
    void* target() override { return target_; }
    EditorPlugins* plugins() override { return plugins_; }
    LMPInterpreter** slot() override { return &slot_; }

    void clearDrivens() override;
    std::vector<Driven*>& drivens() override { return drivens_; }
    int drivenCount() const override { return (int)drivens_.size(); }
    Driven* driven(int index) override;
    void driven(Driven* layer) override { drivens_.push_back(layer); }

    LMPInterpreter* interpreter() override { return interpreter_; }
    void interpreter(LMPInterpreter* value) override { interpreter_ = value; }
    Semaphore& interpreting() override { return interpreting_; }
    bool paused() const override { return paused_; }
    void paused(bool value) override { paused_ = value; }
    bool stopped() const override { return stopped_; }
    void stopped(bool value) override { stopped_ = value; }
    bool quitting() const override { return quitting_.load(); }
    void quitting(bool value) override { quitting_.store(value); }
    bool& evaluating() override { return evaluating_; }
    void evaluating(bool value) override { evaluating_ = value; }

    void* onGet(const char* key) const override;
    int onSet(const char* key, void* value) override;
    void onUseFont(const char* path, float size, int ranges, float offsetY) override;
    void onSealFont() override;
    void onPrint(const char* text) override;
    int onInput(const char* prompt, char* buffer, int size) override;
    void onMessage(const char* text) override;
    void onError(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                 unsigned short row, unsigned short col, int abortCode, bool fromProgram) override;
    void onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos, unsigned short row,
                     unsigned short col) override;
    int onPickFilesystem(const char* kind, const char* filter, bool multiple, void* result) override;
    // Empty by design: the SDL driver reserves nothing in a script's memory
    // block.
    void allocate(MemoryBlock*) override {}

    void fps(float driverFps, float interpreterFps) override;
    double expectedInterval() const override { return renderInterval_.load(); }
    double scriptInterval() const { return scriptInterval_.load(); }
    double fpsDriver() const override;
    double fpsInterp(double* load) const override;
    void fpsInterp(double work, double total) override;
    int cmdCount() const override { return cmdCount_.load(); }
    void clearCmd() override;
    void waitForRunning() override;
    void run() override;

    bool createSurface(DriverSurface& surface, Image* image, const DriverPalette* palette, bool copy) override;
    bool createSurface(DriverSurface& surface, Image* map, const DriverPalette* palette,
                       const DriverTiles* tiles) override;
    unsigned int createSurface(DriverSurface& surface, int width, int height, void* pixels) override;
    void createSurface(DriverSurface& surface, int width, int height) override;
    void compactSurface(DriverSurface& surface) override;
    void destroySurface(DriverSurface& surface) override;
    void renderSurface(DriverSurface& surface) override;
    void addSurface(int width, int height) override;
    int surfaceCount() const override { return (int)surfaces_.size(); }
    DriverSurface* getSurface(int index) override;
    void loseSurface(DriverSurface& surface, int width, int height, bool blend) override;
    void prepareSurface(int index) override;
    void prepareSurfaces() override;
    void postSurfaces(DriverSurface& target) override;
    size_t sizeOfSurface(const DriverSurface&) const override { return sizeof(DriverSurface); }
    // Empty by design: the SDL driver keeps no totals of its surfaces, so
    // they read 0 and setting them does nothing.
    size_t totalSurfaceBytes() const override { return 0; }
    void totalSurfaceBytes(size_t) override {}
    size_t totalSurfaceCount() const override { return 0; }
    void totalSurfaceCount(size_t) override {}

    DriverRendererInterpolators getRendererInterpolator() const override { return interpolator_.load(); }
    void setRendererInterpolator(const char* name) override;
    unsigned getRendererOrderBy() const override { return orderBy_.load(); }
    void setRendererOrderBy(const char* name) override;
    DriverRendererBatches getRendererDefaultBatchForShapes() const override { return defaultBatch_; }
    void setRendererDefaultBatchForShapes(DriverRendererBatches batch) override { defaultBatch_ = batch; }

    void lockPalette() override { paletteMutex_.lock(); }
    void unlockPalette() override { paletteMutex_.unlock(); }
    DriverPalette* getPalette(int index) const override;
    const DriverPalette* activePalette() const override;
    DriverPalette* activePalette() override;
    void addPalette(Color4B* colors) override;
    void clearPalette() override;
    int paletteColorCount(const Color4B* colors) const override;
    int tilesCount() const override { return tilesCount_.load(); }
    DriverTiles* getTiles(int index) const override;
    DriverTiles* activeTiles() const override { return getTiles(activeTiles_); }
    void addTiles(DriverTiles* tiles) override;
    void clearTiles() override;

    unsigned asyncGenerateSpriteFrame(Image* image, int paletteIndex) override;
    unsigned asyncGenerateMapLayer(Image* image, int tilesIndex) override;
    unsigned asyncGenerateQuantized(Image* image, int paletteIndex) override;
    unsigned asyncGenerateTrueColor(Image* image) override;
    void asyncUpdateSpriteFrame(unsigned id, Image* image, int paletteIndex) override;
    void asyncUpdateMapLayer(unsigned id, Image* image, int tilesIndex) override;
    void asyncUpdateQuantized(unsigned id, Image* image, int paletteIndex) override;
    void asyncUpdateTrueColor(unsigned id, Image* image) override;
    void asyncDisposeRenderable(unsigned id) override;
    DriverSurface* getRenderable(unsigned id) override;
    void clearRenderables() override;

    bool locked() const override { return locked_.load(); }
    void lock() override { locked_.store(true); }
    void unlock() override;
    bool autoClear() const override { return autoClear_.load(); }
    void autoClear(bool value) override { autoClear_.store(value); }
    const Color4B& clearColor() const override { return clearColor_; }
    void clearColor(const Color4B& value) override { clearColor_ = value; }
    void (*usingSync())(LMPInterpreter*) override { return syncHook_; }
    void usingSync(void (*hook)(LMPInterpreter*)) override { syncHook_ = hook; }

    Color4B usingColor() const override;
    void usingColor(const Color4B& color) override;
    bool paletteChanged() const override { return paletteChanged_; }
    void paletteChanged(bool value) override { paletteChanged_ = value; }
    bool usingClip(float* x, float* y, float* w, float* h, bool* interpolate) const override;
    void usingClip(float x, float y, float w, float h, bool interpolate) override;
    void usingClip() override;
    bool usingCamera(float* x, float* y) const override;
    void usingCamera(float x, float y) override;
    void usingCamera() override;
    void lockFont() override { fontMutex_.lock(); }
    void unlockFont() override { fontMutex_.unlock(); }
    bool usingFont() override;
    // The font SDL2_gfx draws text with, as the render side last handed it
    // over: a byte of glyph row a row, 256 glyphs of the cell size.
    struct AppliedFont {
        const std::uint8_t* glyphs;
        std::size_t size;
        int cellWidth, cellHeight;
    };
    AppliedFont appliedFont() const;
    void usingFont(Bytes** bytes, int* cellWidth, int* cellHeight, unsigned int* key, bool* changed) const override;
    void usingFont(Bytes* bytes, int cellWidth, int cellHeight, unsigned int key) override;

    double sync(LMPInterpreter* p) override;

    bool cls(long id, int batch) override;
    bool pal(long id, int index, Color4B* color, bool interpolate) override;
    bool col(long id, Color4B* color) override;
    bool clip(long id, float x, float y, float w, float h, bool absolute, bool interpolate, bool reset) override;
    bool camera(long id, float x, float y) override;
    bool font(long id, DriverQuantized* image, unsigned int key, bool deferred, int cellWidth, int cellHeight,
              int plane) override;
    bool text(long id, float x, float y, const std::string& label, Color4B* color) override;
    bool plot(long id, float x, float y, Color4B* color) override;
    bool line(long id, float x1, float y1, float x2, float y2, float width, Color4B* color) override;
    bool circ(long id, float x, float y, float radius, bool fill, Color4B* color) override;
    bool ellipse(long id, float x, float y, float rx, float ry, bool fill, Color4B* color) override;
    bool arc(long id, float x, float y, float radius, float start, float end, bool pie, bool fill,
             Color4B* color) override;
    bool bezier(long id, const Vec2F* points, int count, int steps, Color4B* color) override;
    bool rect(long id, float x1, float y1, float x2, float y2, bool fill, Color4B* color) override;
    bool tri(long id, DriverQuantized* image, unsigned int renderable, float x1, float y1, float u1, float v1,
             float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3, bool fill,
             Color4B* color, bool twoSided, const Vec3F* triple) override;
    bool quad(long id, DriverQuantized* image, unsigned int renderable, float x1, float y1, float u1, float v1,
              float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3, float x4, float y4,
              float u4, float v4, bool fill, Color4B* color) override;
    bool poly(long id, const Vec2F* points, int count, bool fill, Color4B* color) override;
    bool spr(long id, DriverSprite* sprite, unsigned int renderable, float frameWidth, float frameHeight, float sx,
             float sy, float sw, float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation,
             bool flipX, bool flipY) override;
    bool layer(long id, DriverLayer* layer, unsigned int renderable, int number, float x, float y,
               const Vec3F* rotation) override;
    bool img(long id, DriverQuantized* image, unsigned int renderable, int batch, float sx, float sy, float sw,
             float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX,
             bool flipY) override;
    bool truecolor(long id, DriverTrueColor* image, unsigned int renderable, int batch, float sx, float sy,
                   float sw, float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX,
                   bool flipY) override;
    bool renderable(long id, unsigned int renderable, int batch, float sx, float sy, float sw, float sh, float dx,
                    float dy, float dw, float dh, const Vec3F* rotation, bool flipX, bool flipY) override;
    bool menu_item(long id, float x, float y, const char* label, float x1, float y1, float x2, float y2,
                   Color4B* color) override;
    bool ext(long id, const CmdExtension& extension) override;

    void clear() override;
    void resume() override { pacing_ = 0; }
    void actived(long id) override { actived_.store(id); }
    long actived() const override { return actived_.load(); }
    DriverInputTypes inputRequested() override;

    void usingTouch(int* left, int* top, int* width, int* height) const override;
    void usingTouch(int left, int top, int width, int height) override;
    bool usingTouch() const override { return touchMapping_; }
    void usingTouch(bool value) override { touchMapping_ = value; }
    bool validPoint(int& x, int& y, int left, int top, int width, int height) const override;
    void lockGamepad() override { gamepadMutex_.lock(); }
    void unlockGamepad() override { gamepadMutex_.unlock(); }
    int gamepadCount() const override { return DRIVER_PLAYER_COUNT; }
    DriverButton* gamepad(int player) override;
    void onscreenGamepad(const bool* buttons, int touches) override;
    void onscreenGamepad() override;
    int joystickCount() const override { return (int)joysticks_.size(); }
    SDL_Joystick* joystick(int index) override;
    const std::vector<std::string>& joystickNames() const override { return joystickNames_; }
    bool touch(int index, DriverTouch* out) override;
    // A copy of the render side's touches, taken under the input mutex.
    void renderTouches(std::vector<DriverTouch>& out);
    bool btn(int player, int button) override;
    bool btnp(int player, int button) override;
    bool key(int keycode) override;
    bool keyp(int keycode) override;

    // Render side, one frame's work between the events and the layers'
    // drawing: the input snapshot, the batch surfaces' clearing, the swap to
    // the due array and its execution. types receives the input kinds the
    // script read.
    void update(unsigned long long now, double delta, DriverInputTypes& types);
    // Opens every attached joystick into the list (ones that fail to open
    // are left out); closes them all and empties the list.
    void openJoysticks();
    void closeJoysticks();

    // Render thread, once per frame after the commands ran: builds and
    // releases renderables, unless the driver is locked; true when it built
    // or released any.
    bool processRenderableRequest();
    // Render thread: whether this frame's canvas may differ from the one
    // before (a new array, a blend on its way, a plugin's frame hooks, a
    // renderable built, any event). The GUI skips composing and swapping a
    // frame in which neither it nor the canvas changed.
    bool canvasChanged() const { return canvasChanged_; }
    DriverSdlRenderables& renderables() { return renderables_; }

    // Interpreter thread: a new command of the kind at the end of the newest
    // array (or of the frame's deferred sprites), its keys set and its payload
    // zero, for the caller to fill in place; null when it is dropped (no
    // array, or the array is full).
    CmdPrimitive* record(long id, CmdKind kind);
    // Interpreter thread, at the end of a script frame: appends the frame's
    // sprites in order of their bottom edge, starts the next array (a
    // recycled one when there is one) and hands every older array over.
    void handOverArray();
    // Render side: the oldest handed-over array becomes current and the
    // current one previous (sorted for matching while interpolating); the
    // one before goes back emptied to the recycle queue. False when nothing
    // was handed over. A new array that draws otherwise than the one it
    // follows marks the frame's canvas changed.
    bool swapArrays();
    // Render side: runs every command of the current array on its batch
    // surface, blended with its match in the previous array at factor t.
    void executeCommands(double t);
    // Whether the commands the direct rasteriser draws exactly as SDL go
    // straight into the batches' pixels; ORVANE_DRAW_SDL=1 in the
    // environment sends every command through SDL.
    bool drawingDirect() const { return drawingDirect_; }
    void drawingDirect(bool direct) { drawingDirect_ = direct; }
    const CmdArray& currentArray() const { return current_; }
    // A driver without a window draws with a software renderer of its own
    // and its five batch surfaces of the canvas size: how headless runs and
    // tests draw. False when the renderer cannot be made.
    bool openHeadless();
    void closeHeadless();
    // Before the renderer goes: drops the glyph textures SDL2_gfx made on it.
    void forgetTextTextures();

    static constexpr int DRIVER_PLAYER_COUNT = 8;
    static constexpr int DRIVER_BUTTON_COUNT = 6;

private:
    friend class DriverSdlLife;
    friend class DriverSdlFrameLoop;
    // Render side, under the input mutex: the touches of this frame (fingers
    // first, the mouse standing in for touch 0) and the keyboard.
    void takeInput(DriverInputTypes& types);
    void takeTouches();
    // Render side: whether this frame's drawing starts as the last one's
    // did; keeps this frame's start for the next.
    bool startsAsBefore();
    // Interpreter thread, inside sync: copies the render side's snapshot to
    // the script side and rebuilds the eight players' buttons from it.
    void handOverInput();
    void rebuildButtons();
    bool bindingDown(const DriverButton& binding, bool& joysticksLocked) const;
    // Empties an array and queues it for reuse, keeping at most four.
    void recycle(CmdArray&& array);
    // Recycles every handed-over array.
    void recycleHandedOver();
    // The newest array of the recording queue, or null.
    CmdArray* recordingArray();
    // Bakes the clip state into a command, and gives the camera offset
    // (0, 0 while the camera is off).
    void bakeClip(CmdClippableDecorator& decorator) const;
    Vec2F cameraOffset() const;
    // The label copied into the newest array, or null when the array
    // cannot take another command.
    const char* keepLabel(const char* label, std::size_t length);
    bool textured(long id, CmdKind kind, std::int64_t second, bool palette, unsigned int renderable, int batch,
                  float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                  const Vec3F* rotation, bool flipX, bool flipY);
    // Surfaces and GL textures are made with the driver's context current.
    void makeCurrent();

    std::thread thread_;
    bool threaded_;
    DriverInterpreterHook openInterpreter_;
    DriverInterpreterHook closeInterpreter_;
    DriverConfig config_;
    // Set by the first render frame; read by sync on the interpreter thread.
    std::atomic<bool> posted_{false};
    int canvasWidth_ = 160;
    int canvasHeight_ = 128;
    Effects* effects_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    void* context_ = nullptr;
    void* target_ = nullptr;
    EditorPlugins* plugins_ = nullptr;
    LMPInterpreter* slot_ = nullptr;
    LMPInterpreter* interpreter_ = nullptr;
    bool paused_ = false;
    bool stopped_ = false;
    std::atomic<bool> quitting_{false};
    bool evaluating_ = false;
    Semaphore interpreting_;
    std::vector<SDL_Joystick*> joysticks_;
    std::vector<std::string> joystickNames_;
    std::vector<DriverSurface> surfaces_;
    std::vector<Driven*> drivens_;
    void (*updateHook_)(Driver*, unsigned long long, double, DriverInputTypes&) = nullptr;
    bool canvasChanged_ = true;
    bool newDrawing_ = false;
    // What the drawing of an array starts from besides its commands: the
    // colour the array before left, and the clear colour.
    struct DrawingStart {
        Color4B color, clear;
    } drawingStart_{};

    std::atomic<DriverRendererInterpolators> interpolator_{DRIVER_INTERPOLATOR_LINEAR};
    std::atomic<unsigned> orderBy_{0};
    DriverRendererBatches defaultBatch_ = DRIVER_BATCH_4;
    std::atomic<bool> locked_{false};
    std::atomic<bool> autoClear_{true};
    Color4B clearColor_{128, 128, 128, 0};
    std::atomic<long> actived_{0};
    void (*syncHook_)(LMPInterpreter*) = nullptr;

    mutable std::mutex colorMutex_;
    Color4B color_{255, 255, 255, 255};
    bool paletteChanged_ = false;
    bool clipOn_ = false;
    float clip_[4] = {0, 0, 0, 0};
    bool clipInterpolate_ = true;
    bool cameraOn_ = false;
    float camera_[2] = {0, 0};
    std::mutex fontMutex_;
    Bytes* glyphs_ = nullptr;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    unsigned int fontKey_ = 0;
    bool fontChanged_ = false;
    // The render side's own copy of the glyphs SDL2_gfx draws from: SDL2_gfx
    // keeps the pointer, and the interpreter thread may replace the held
    // glyphs at any time.
    std::vector<std::uint8_t> appliedGlyphs_;
    int appliedCellWidth_ = 0, appliedCellHeight_ = 0;  // 0: SDL2_gfx's own font

    // The arrays of the script frames. The recording queue, the deferred
    // sprites and the occurrence counts belong to the interpreter thread;
    // the current and previous arrays to the render side; the hand-over and
    // recycle queues are shared, each under its mutex.
    CmdArrayQueue recording_;
    CmdArrayQueue handedOver_;
    std::mutex handedOverMutex_;
    CmdArrayQueue recycled_;
    std::mutex recycledMutex_;
    std::vector<CmdPrimitive> deferredSprites_;
    CmdOccurrences occurrences_;
    CmdArray current_;
    CmdArray previous_;
    SDL_Surface* headlessCanvas_ = nullptr;
    bool drawingDirect_ = driver_sdl_direct_by_default();
    DriverRasterTargets rasterTargets_;  // the batches' shadows the direct path draws into

    // The frame rates are set from the interpreter thread or the GUI and read
    // by both sides.
    std::atomic<double> renderInterval_{1.0 / 30.0};
    std::atomic<double> scriptInterval_{1.0 / 30.0};
    std::atomic<int> cmdCount_{0};
    // The end of the previous script frame (0: none yet) and the statistics
    // of both sides, published once a second's worth has gathered.
    unsigned long long pacing_ = 0;
    double workSum_ = 0, totalSum_ = 0;
    int scriptFrames_ = 0;
    std::atomic<double> scriptLoad_{0}, scriptFps_{0};
    double renderSum_ = 0;
    int renderFrames_ = 0;
    std::atomic<double> renderFps_{0};
    DriverSdlRenderables renderables_;

    // Input. The render side's snapshot and the input kinds handed to it are
    // guarded by the input mutex; the script side's copy belongs to the
    // interpreter thread alone.
    std::mutex inputMutex_;
    std::vector<DriverTouch> renderTouches_;
    std::vector<std::uint8_t> renderKeys_;
    int renderModifiers_ = 0;
    int handedTypes_ = DRIVER_INPUT_NONE;
    std::vector<DriverTouch> touches_;
    std::vector<std::uint8_t> keys_, previousKeys_;
    int modifiers_ = 0, previousModifiers_ = 0;
    bool buttons_[DRIVER_PLAYER_COUNT][DRIVER_BUTTON_COUNT] = {};
    bool previousButtons_[DRIVER_PLAYER_COUNT][DRIVER_BUTTON_COUNT] = {};
    int requestedTypes_ = DRIVER_INPUT_NONE;

    bool touchMapping_ = true;
    int touchRect_[4] = {0, 0, 0, 0};
    std::mutex gamepadMutex_;
    DriverButton gamepads_[DRIVER_PLAYER_COUNT][DRIVER_BUTTON_COUNT] = {};
    bool onscreenButtons_[DRIVER_BUTTON_COUNT] = {};
    int onscreenTouches_ = 0;

    std::vector<DriverPalette> palettes_;
    int activePalette_ = 0;
    std::mutex paletteMutex_;
    std::vector<DriverTiles*> tiles_;
    int activeTiles_ = 0;
    std::atomic<int> tilesCount_{0};
};

// SDL for the whole process: all subsystems. A failure is shown and ends
// the process with status 1.
void driver_sdl_open();
void driver_sdl_close();

// Allocates and constructs the driver, adds it to the registry (as the main
// driver when asked), then opens it, storing open's result in *thread.
Driver* driver_sdl_create(bool threaded, bool main, void** thread, DriverInterpreterHook openInterpreter,
                          DriverInterpreterHook closeInterpreter, DriverConfig* config);
// Runs the destructor and gives the memory back; the registry's destroy
// function for the SDL type.
void driver_sdl_destroy(Driver* driver);

// The life-cycle stages. When the window, the renderer or the GL context
// cannot be made, power on shows why and ends the process with status 1.
void driver_sdl_power_on(Driver* driver, bool threaded);
void driver_sdl_splash(Driver* driver);
// Frames until the window closes or the driver quits; answers 1.
int driver_sdl_step(Driver* driver);
void driver_sdl_terminate(Driver* driver);
void driver_sdl_power_off(Driver* driver, bool threaded);

// Fills a palette record that is not in a driver's list; clears one.
void driver_sdl_palette_fill(DriverPalette* palette, Color4B* colors);
void driver_sdl_palette_clear(DriverPalette* palette);

// Makes a batch surface the renderer's target for a plugin's own drawing;
// answers the batch that was the target before (-1 for none).
DriverRendererBatches driver_sdl_select_surface(Driver* driver, DriverRendererBatches batch);
void driver_sdl_deselect_surface(Driver* driver, DriverRendererBatches previous);

// Reads the renderer's current target (the surface's size, from the top
// left) into the surface's CPU pixels as ARGB8888 words: bytes blue, green,
// red, alpha, which the window uploads as red, green, blue, alpha.
void driver_sdl_read_pixels(SDL_Renderer* renderer, DriverSurface& surface);
