#pragma once
// The display-and-input machine that every graphics, input and GUI component
// talks to, the layers a driver hosts, the registry of live drivers and the
// table of driver creators.
//
// Plugins call the main driver through its virtual table: the order of the
// virtual members of Driver and Driven below is their binary interface.
// Never reorder, insert or remove one; tests/driver/test_driver_abi.cpp
// pins the slots.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "complex_values.h"
#include "driver_types.h"
#include "lm_api.h"

class Bytes;
class Driven;
class Image;
class MemoryBlock;
class Semaphore;
struct CmdExtension;
class DriverLayer;
class DriverQuantized;
struct DriverTiles;
class DriverTrueColor;
struct Effects;
class EditorPlugins;
struct LMPInterpreter;
struct SDL_Renderer;
struct SDL_Window;
class DriverSprite;
typedef struct _SDL_Joystick SDL_Joystick;

// The host's hook that runs once per script frame: where the script stands,
// whether the waiting coroutines are dispatched and whether that dispatch is
// forced; it answers the step's result.
typedef std::function<int(lm_interpreter_t* s, const char* file, unsigned short row, unsigned short col, bool dispatch,
                          bool force)>
    DriverStepper;
typedef int (*DriverStepperFunc)(lm_interpreter_t* s, const char* file, unsigned short row, unsigned short col,
                                 bool dispatch, bool force);

class Driver {
public:
    virtual const DriverConfig& config() const = 0;
    virtual unsigned type() const = 0;
    // The render thread when the driver runs one, else null.
    virtual void* open() = 0;
    virtual void close() = 0;

    virtual bool posted() const = 0;
    virtual void posted(bool value) = 0;
    virtual int canvasWidth() const = 0;
    virtual void canvasWidth(int value) = 0;
    virtual int canvasHeight() const = 0;
    virtual void canvasHeight(int value) = 0;

    virtual Effects* effects() = 0;
    virtual SDL_Window* window() = 0;
    virtual SDL_Renderer* renderer() = 0;
    virtual void* context() = 0;
    // The GL context that was current at power on.
    virtual void* target() = 0;
    virtual EditorPlugins* plugins() = 0;
    virtual LMPInterpreter** slot() = 0;

    virtual void clearDrivens() = 0;
    virtual std::vector<Driven*>& drivens() = 0;
    virtual int drivenCount() const = 0;
    virtual Driven* driven(int index) = 0;
    virtual void driven(Driven* layer) = 0;

    virtual LMPInterpreter* interpreter() = 0;
    virtual void interpreter(LMPInterpreter* value) = 0;
    virtual Semaphore& interpreting() = 0;
    virtual bool paused() const = 0;
    virtual void paused(bool value) = 0;
    virtual bool stopped() const = 0;
    virtual void stopped(bool value) = 0;
    virtual bool quitting() const = 0;
    virtual void quitting(bool value) = 0;
    virtual bool& evaluating() = 0;
    virtual void evaluating(bool value) = 0;

    virtual void* onGet(const char* key) const = 0;
    virtual int onSet(const char* key, void* value) = 0;
    virtual void onUseFont(const char* path, float size, int ranges, float offsetY) = 0;
    virtual void onSealFont() = 0;
    virtual void onPrint(const char* text) = 0;
    virtual int onInput(const char* prompt, char* buffer, int size) = 0;
    virtual void onMessage(const char* text) = 0;
    virtual void onError(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                         unsigned short row, unsigned short col, int abortCode, bool fromProgram) = 0;
    // Told of a failed script assertion: the message (null when the script
    // gave none), the file (null) and where the assertion stands.
    virtual void onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos, unsigned short row,
                             unsigned short col) = 0;
    virtual int onPickFilesystem(const char* kind, const char* filter, bool multiple, void* result) = 0;
    // Receives the interpreter's fresh, empty memory block once, when the
    // host opens the interpreter, to reserve what scripts PEEK and POKE.
    virtual void allocate(MemoryBlock* block) = 0;

    virtual void fps(float driverFps, float interpreterFps) = 0;
    virtual double expectedInterval() const = 0;
    virtual double fpsDriver() const = 0;
    virtual double fpsInterp(double* load) const = 0;
    virtual void fpsInterp(double work, double total) = 0;
    virtual int cmdCount() const = 0;
    virtual void clearCmd() = 0;
    virtual void waitForRunning() = 0;
    virtual void run() = 0;

    virtual bool createSurface(DriverSurface& surface, Image* image, const DriverPalette* palette, bool copy) = 0;
    virtual bool createSurface(DriverSurface& surface, Image* map, const DriverPalette* palette,
                               const DriverTiles* tiles) = 0;
    virtual unsigned int createSurface(DriverSurface& surface, int width, int height, void* pixels) = 0;
    virtual void createSurface(DriverSurface& surface, int width, int height) = 0;
    virtual void compactSurface(DriverSurface& surface) = 0;
    virtual void destroySurface(DriverSurface& surface) = 0;
    virtual void renderSurface(DriverSurface& surface) = 0;
    virtual void addSurface(int width, int height) = 0;
    virtual int surfaceCount() const = 0;
    virtual DriverSurface* getSurface(int index) = 0;
    virtual void loseSurface(DriverSurface& surface, int width, int height, bool blend) = 0;
    virtual void prepareSurface(int index) = 0;
    virtual void prepareSurfaces() = 0;
    virtual void postSurfaces(DriverSurface& target) = 0;
    virtual size_t sizeOfSurface(const DriverSurface& surface) const = 0;
    virtual size_t totalSurfaceBytes() const = 0;
    virtual void totalSurfaceBytes(size_t value) = 0;
    virtual size_t totalSurfaceCount() const = 0;
    virtual void totalSurfaceCount(size_t value) = 0;

    virtual DriverRendererInterpolators getRendererInterpolator() const = 0;
    virtual void setRendererInterpolator(const char* name) = 0;
    virtual unsigned getRendererOrderBy() const = 0;
    virtual void setRendererOrderBy(const char* name) = 0;
    virtual DriverRendererBatches getRendererDefaultBatchForShapes() const = 0;
    virtual void setRendererDefaultBatchForShapes(DriverRendererBatches batch) = 0;

    virtual void lockPalette() = 0;
    virtual void unlockPalette() = 0;
    virtual DriverPalette* getPalette(int index) const = 0;
    virtual const DriverPalette* activePalette() const = 0;
    virtual DriverPalette* activePalette() = 0;
    virtual void addPalette(Color4B* colors) = 0;
    virtual void clearPalette() = 0;
    virtual int paletteColorCount(const Color4B* colors) const = 0;
    virtual int tilesCount() const = 0;
    virtual DriverTiles* getTiles(int index) const = 0;
    virtual DriverTiles* activeTiles() const = 0;
    virtual void addTiles(DriverTiles* tiles) = 0;
    virtual void clearTiles() = 0;

    virtual unsigned asyncGenerateSpriteFrame(Image* image, int paletteIndex) = 0;
    virtual unsigned asyncGenerateMapLayer(Image* image, int tilesIndex) = 0;
    virtual unsigned asyncGenerateQuantized(Image* image, int paletteIndex) = 0;
    virtual unsigned asyncGenerateTrueColor(Image* image) = 0;
    virtual void asyncUpdateSpriteFrame(unsigned id, Image* image, int paletteIndex) = 0;
    virtual void asyncUpdateMapLayer(unsigned id, Image* image, int tilesIndex) = 0;
    virtual void asyncUpdateQuantized(unsigned id, Image* image, int paletteIndex) = 0;
    virtual void asyncUpdateTrueColor(unsigned id, Image* image) = 0;
    virtual void asyncDisposeRenderable(unsigned id) = 0;
    virtual DriverSurface* getRenderable(unsigned id) = 0;
    virtual void clearRenderables() = 0;

    virtual bool locked() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual bool autoClear() const = 0;
    virtual void autoClear(bool value) = 0;
    virtual const Color4B& clearColor() const = 0;
    virtual void clearColor(const Color4B& value) = 0;
    virtual void (*usingSync())(LMPInterpreter*) = 0;
    virtual void usingSync(void (*hook)(LMPInterpreter*)) = 0;

    // The current colour, copied under its lock: col commands set it on the
    // render side while other threads may read it.
    virtual Color4B usingColor() const = 0;
    virtual void usingColor(const Color4B& color) = 0;
    virtual bool paletteChanged() const = 0;
    virtual void paletteChanged(bool value) = 0;
    virtual bool usingClip(float* x, float* y, float* w, float* h, bool* interpolate) const = 0;
    virtual void usingClip(float x, float y, float w, float h, bool interpolate) = 0;
    virtual void usingClip() = 0;
    virtual bool usingCamera(float* x, float* y) const = 0;
    virtual void usingCamera(float x, float y) = 0;
    virtual void usingCamera() = 0;
    virtual void lockFont() = 0;
    virtual void unlockFont() = 0;
    virtual bool usingFont() = 0;
    virtual void usingFont(Bytes** bytes, int* cellWidth, int* cellHeight, unsigned int* key, bool* changed) const = 0;
    virtual void usingFont(Bytes* bytes, int cellWidth, int cellHeight, unsigned int key) = 0;

    virtual double sync(LMPInterpreter* p) = 0;

    virtual bool cls(long id, int batch) = 0;
    virtual bool pal(long id, int index, Color4B* color, bool interpolate) = 0;
    virtual bool col(long id, Color4B* color) = 0;
    virtual bool clip(long id, float x, float y, float w, float h, bool absolute, bool interpolate, bool reset) = 0;
    virtual bool camera(long id, float x, float y) = 0;
    virtual bool font(long id, DriverQuantized* image, unsigned int key, bool deferred, int cellWidth,
                      int cellHeight, int plane) = 0;
    virtual bool text(long id, float x, float y, const std::string& label, Color4B* color) = 0;
    virtual bool plot(long id, float x, float y, Color4B* color) = 0;
    virtual bool line(long id, float x1, float y1, float x2, float y2, float width, Color4B* color) = 0;
    virtual bool circ(long id, float x, float y, float radius, bool fill, Color4B* color) = 0;
    virtual bool ellipse(long id, float x, float y, float rx, float ry, bool fill, Color4B* color) = 0;
    virtual bool arc(long id, float x, float y, float radius, float start, float end, bool pie, bool fill,
                     Color4B* color) = 0;
    virtual bool bezier(long id, const Vec2F* points, int count, int steps, Color4B* color) = 0;
    virtual bool rect(long id, float x1, float y1, float x2, float y2, bool fill, Color4B* color) = 0;
    virtual bool tri(long id, DriverQuantized* image, unsigned int renderable, float x1, float y1, float u1, float v1,
                     float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3, bool fill,
                     Color4B* color, bool twoSided, const Vec3F* triple) = 0;
    virtual bool quad(long id, DriverQuantized* image, unsigned int renderable, float x1, float y1, float u1,
                      float v1, float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3,
                      float x4, float y4, float u4, float v4, bool fill, Color4B* color) = 0;
    virtual bool poly(long id, const Vec2F* points, int count, bool fill, Color4B* color) = 0;
    virtual bool spr(long id, DriverSprite* sprite, unsigned int renderable, float frameWidth, float frameHeight,
                     float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                     const Vec3F* rotation, bool flipX, bool flipY) = 0;
    virtual bool layer(long id, DriverLayer* layer, unsigned int renderable, int number, float x, float y,
                       const Vec3F* rotation) = 0;
    virtual bool img(long id, DriverQuantized* image, unsigned int renderable, int batch, float sx, float sy,
                     float sw, float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX,
                     bool flipY) = 0;
    virtual bool truecolor(long id, DriverTrueColor* image, unsigned int renderable, int batch, float sx, float sy,
                           float sw, float sh, float dx, float dy, float dw, float dh, const Vec3F* rotation,
                           bool flipX, bool flipY) = 0;
    virtual bool renderable(long id, unsigned int renderable, int batch, float sx, float sy, float sw, float sh,
                            float dx, float dy, float dw, float dh, const Vec3F* rotation, bool flipX,
                            bool flipY) = 0;
    virtual bool menu_item(long id, float x, float y, const char* label, float x1, float y1, float x2, float y2,
                           Color4B* color) = 0;
    virtual bool ext(long id, const CmdExtension& extension) = 0;

    virtual void clear() = 0;
    virtual void resume() = 0;
    virtual void actived(long id) = 0;
    virtual long actived() const = 0;
    virtual DriverInputTypes inputRequested() = 0;

    virtual void usingTouch(int* left, int* top, int* width, int* height) const = 0;
    virtual void usingTouch(int left, int top, int width, int height) = 0;
    virtual bool usingTouch() const = 0;
    virtual void usingTouch(bool value) = 0;
    virtual bool validPoint(int& x, int& y, int left, int top, int width, int height) const = 0;
    virtual void lockGamepad() = 0;
    virtual void unlockGamepad() = 0;
    virtual int gamepadCount() const = 0;
    virtual DriverButton* gamepad(int player) = 0;
    virtual void onscreenGamepad(const bool* buttons, int touches) = 0;
    virtual void onscreenGamepad() = 0;
    virtual int joystickCount() const = 0;
    virtual SDL_Joystick* joystick(int index) = 0;
    virtual const std::vector<std::string>& joystickNames() const = 0;
    virtual bool touch(int index, DriverTouch* out) = 0;
    virtual bool btn(int player, int button) = 0;
    virtual bool btnp(int player, int button) = 0;
    virtual bool key(int keycode) = 0;
    virtual bool keyp(int keycode) = 0;

    virtual ~Driver() = default;
};

// A layer attached to a driver (the GUI shell is one). The driver calls it
// on its render thread, and the forwarded interpreter callbacks on the
// interpreter thread.
class Driven {
public:
    typedef void (*Destroyer)(Driven* layer);

    virtual Destroyer dtor() = 0;
    virtual unsigned type() const = 0;
    virtual void open(Driver* driver, const DriverConfig& config, void* window, void* glContext) = 0;
    virtual void reset(Driver* driver, void* window, void* glContext) = 0;
    virtual void close(Driver* driver) = 0;
    virtual void moved(int x, int y) = 0;
    virtual void maximized() = 0;
    virtual void restored() = 0;
    virtual void resized(Driver* driver, int width, int height, bool canvasChanged) = 0;
    virtual void focus(Driver* driver, bool gained) = 0;
    virtual void wheelScrolled(Driver* driver, int dx, int dy, int canvasX, int canvasY) = 0;
    virtual void waitForRunning(Driver* driver) = 0;
    virtual void update(Driver* driver, const Effects* effects, void* sdlEvent) = 0;
    virtual void render(Driver* driver, const Effects* effects, DriverSurface* surfaces, unsigned long count,
                        bool paused, DriverInputTypes types) = 0;
    virtual void* onGet(const Driver* driver, const char* key) const = 0;
    virtual int onSet(Driver* driver, const char* key, void* value) = 0;
    virtual void onUseFont(const char* path, float size, int ranges, float offsetY) = 0;
    virtual void onSealFont() = 0;
    virtual void onPrint(const char* text) = 0;
    virtual int onInput(const char* prompt, char* buffer, int size) = 0;
    virtual void onMessage(const char* text) = 0;
    virtual void onError(lm_interpreter_t* s, lm_error_e error, const char* message, const char* file, int pos,
                         unsigned short row, unsigned short col, int abortCode, bool fromProgram) = 0;
    virtual void onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos, unsigned short row,
                             unsigned short col) = 0;
    virtual int onPickFilesystem(const char* kind, const char* filter, bool multiple, void* result) = 0;
    virtual void onQuit(Driver* driver) = 0;
    virtual void onPaused() = 0;
    virtual bool allowPauseInGame(Driver* driver) = 0;
    virtual bool isPausedInGame(Driver* driver) = 0;
    virtual void onPausedInGame(Driver* driver) = 0;
    virtual void onResumedInGame(Driver* driver) = 0;
    // True while the layer takes the script frame for itself.
    virtual bool onSync(Driver* driver) = 0;
    virtual ~Driven() = default;
};

// The process-wide registry of live drivers.
class DriverManager {
public:
    virtual ~DriverManager() = default;

    virtual const DriverStepper& stepper() const = 0;
    virtual void stepper(const DriverStepper& hook) = 0;
    // Signalled by the driver at the end of power on.
    virtual Semaphore& driving() = 0;
    // The main driver, or null when none is set.
    virtual Driver* getMain() = 0;
    virtual void setMain(Driver* driver) = 0;
    virtual bool has(Driver* driver) const = 0;
    virtual void add(Driver* driver) = 0;
    // Forgets the driver; removing the main driver leaves none.
    virtual void remove(Driver* driver) = 0;

    // The single registry: null before open and after close.
    static DriverManager* instance();
    static void open();
    // Destroys every live driver through its type's destroy function first.
    static void close();
};

// Runs the registry's step hook; without a registry or with an empty hook
// there is nothing to run and the step goes on (0).
int driver_run_stepper(lm_interpreter_t* s, const char* file, unsigned short row, unsigned short col, bool dispatch,
                       bool force);

typedef void (*DriverInterpreterHook)(LMPInterpreter** slot);
typedef Driver* (*DriverCreator)(lm_interpreter_t* s, bool threaded, DriverInterpreterHook openInterpreter,
                                 DriverInterpreterHook closeInterpreter, DriverConfig* config);
typedef void (*DriverDestroyer)(Driver* driver);

// Opens the creator table and the registry, with the host's step hook (null
// installs an empty one); closes both, destroying the live drivers first.
void driver_open(DriverStepperFunc stepper);
void driver_close();
// A type that has a creator already gets both functions replaced.
void driver_add_creator(unsigned type, DriverCreator creator, DriverDestroyer destroy);
void driver_remove_creator(unsigned type);
// Null when the type has no creator.
Driver* driver_create(unsigned type, lm_interpreter_t* s, bool threaded, DriverInterpreterHook openInterpreter,
                      DriverInterpreterHook closeInterpreter, DriverConfig* config);
// Nothing when the driver's type has no creator.
void driver_destroy(Driver* driver);

static_assert(std::is_abstract_v<Driver> && std::is_polymorphic_v<Driver> && sizeof(Driver) == sizeof(void*),
              "a driver is a bare virtual table: plugins see nothing else");
static_assert(std::is_abstract_v<Driven> && sizeof(Driven) == sizeof(void*), "a layer is a bare virtual table");
static_assert(std::has_virtual_destructor_v<Driver> && std::has_virtual_destructor_v<Driven>,
              "drivers and layers are destroyed through their interface");
