/*
 * Implements the Driver interface with bodies that do nothing, so a test driver can derive from it
 * and override just the calls it cares about. Setters drop their value, which means a getter
 * answers the same before and after; the evaluating flag is the exception and is really stored.
 * The few data members exist because some getters return references, which need an object to refer
 * to. Queries with output parameters leave these untouched, so a caller has to look at the
 * returned flag before it reads them.
 */
#pragma once
// A driver that draws nothing, holds nothing and answers every query with
// zero, false or null: the base of drivers that tests fill in where they
// watch or answer.
#include <string>
#include <vector>

#include "driver.h"
#include "work_queue.h"

// The class has to stay concrete, because a derived test driver is created as a plain object. A
// pure virtual function added to Driver therefore needs a body here too, or in each class derived
// from this one.
class QuietDriver : public Driver {
public:
    // Returned by reference, so it must be a member; it stays valid as long as the driver does.
    const DriverConfig& config() const override { return config_; }
    unsigned type() const override { return 0; }
    void* open() override { return nullptr; }
    void close() override {}
    bool posted() const override { return false; }
    // The value is discarded: posted() still answers false after posted(true). The canvas size,
    // pause, stop and quit pairs behave alike.
    void posted(bool) override {}
    int canvasWidth() const override { return 0; }
    void canvasWidth(int) override {}
    int canvasHeight() const override { return 0; }
    void canvasHeight(int) override {}
    Effects* effects() override { return nullptr; }
    SDL_Window* window() override { return nullptr; }
    SDL_Renderer* renderer() override { return nullptr; }
    void* context() override { return nullptr; }
    void* target() override { return nullptr; }
    EditorPlugins* plugins() override { return nullptr; }
    // The slot's address itself is null, not just its content, so a caller must test the result
    // before it dereferences it.
    LMPInterpreter** slot() override { return nullptr; }
    void clearDrivens() override {}
    // The caller gets the real vector and may change it, but drivenCount() and driven() do not
    // look at it: after a push_back they still answer 0 and null.
    std::vector<Driven*>& drivens() override { return drivens_; }
    int drivenCount() const override { return 0; }
    Driven* driven(int) override { return nullptr; }
    void driven(Driven*) override {}
    // Stays null even after an interpreter was handed to the setter below, so code that waits for
    // this driver to have one attached waits in vain.
    LMPInterpreter* interpreter() override { return nullptr; }
    void interpreter(LMPInterpreter*) override {}
    // A real semaphore, since a reference cannot be null. The driver itself neither waits on it
    // nor signals it.
    Semaphore& interpreting() override { return interpreting_; }
    bool paused() const override { return false; }
    void paused(bool) override {}
    bool stopped() const override { return false; }
    void stopped(bool) override {}
    bool quitting() const override { return false; }
    void quitting(bool) override {}
    // Hands out the flag itself, so a write through this reference and a call of the setter below
    // change the same member.
    bool& evaluating() override { return evaluating_; }
    void evaluating(bool value) override { evaluating_ = value; }
    void* onGet(const char*) const override { return nullptr; }
    int onSet(const char*, void*) override { return 0; }
    void onUseFont(const char*, float, int, float) override {}
    void onSealFont() override {}
    void onPrint(const char*) override {}
    // The text buffer is not written, not even with a terminator, so its content after the call is
    // what the caller put there.
    int onInput(const char*, char*, int) override { return 0; }
    void onMessage(const char*) override {}
    // Reports and assertions end here without a trace; a test that wants to see them has to
    // override these two.
    void onError(lm_interpreter_t*, lm_error_e, const char*, const char*, int, unsigned short, unsigned short, int,
                 bool) override {}
    void onAssertion(lm_interpreter_t*, const char*, const char*, int, unsigned short, unsigned short) override {}
    int onPickFilesystem(const char*, const char*, bool, void*) override { return 0; }
    void allocate(MemoryBlock*) override {}
    void fps(float, float) override {}
    double expectedInterval() const override { return 0; }
    double fpsDriver() const override { return 0; }
    // Answers 0 without writing through the pointer.
    double fpsInterp(double*) const override { return 0; }
    void fpsInterp(double, double) override {}
    int cmdCount() const override { return 0; }
    void clearCmd() override {}
    // Returns at once instead of blocking, so a caller does not hang on a program that this driver
    // never starts.
    void waitForRunning() override {}
    void run() override {}
    // The surface record is left as it was. The createSurface overloads that give a result answer
    // false or 0, so none of them claims to have made something.
    bool createSurface(DriverSurface&, Image*, const DriverPalette*, bool) override { return false; }
    bool createSurface(DriverSurface&, Image*, const DriverPalette*, const DriverTiles*) override { return false; }
    unsigned int createSurface(DriverSurface&, int, int, void*) override { return 0; }
    void createSurface(DriverSurface&, int, int) override {}
    void compactSurface(DriverSurface&) override {}
    void destroySurface(DriverSurface&) override {}
    void renderSurface(DriverSurface&) override {}
    void addSurface(int, int) override {}
    int surfaceCount() const override { return 0; }
    DriverSurface* getSurface(int) override { return nullptr; }
    void loseSurface(DriverSurface&, int, int, bool) override {}
    void prepareSurface(int) override {}
    void prepareSurfaces() override {}
    void postSurfaces(DriverSurface&) override {}
    size_t sizeOfSurface(const DriverSurface&) const override { return 0; }
    size_t totalSurfaceBytes() const override { return 0; }
    void totalSurfaceBytes(size_t) override {}
    size_t totalSurfaceCount() const override { return 0; }
    void totalSurfaceCount(size_t) override {}
    // The empty braces give the type's zero value, whether that type is an enumeration or a
    // record.
    DriverRendererInterpolators getRendererInterpolator() const override { return {}; }
    void setRendererInterpolator(const char*) override {}
    unsigned getRendererOrderBy() const override { return 0; }
    void setRendererOrderBy(const char*) override {}
    DriverRendererBatches getRendererDefaultBatchForShapes() const override { return {}; }
    void setRendererDefaultBatchForShapes(DriverRendererBatches) override {}
    // No lock is taken, so unbalanced calls go unnoticed here. A test that cares about the balance
    // has to count them in its own override.
    void lockPalette() override {}
    void unlockPalette() override {}
    DriverPalette* getPalette(int) const override { return nullptr; }
    // The two versions differ only in const. A derived class that overrides one of them hides the
    // other by name, so it should override both and keep their answers the same.
    const DriverPalette* activePalette() const override { return nullptr; }
    DriverPalette* activePalette() override { return nullptr; }
    void addPalette(Color4B*) override {}
    void clearPalette() override {}
    int paletteColorCount(const Color4B*) const override { return 0; }
    int tilesCount() const override { return 0; }
    DriverTiles* getTiles(int) const override { return nullptr; }
    DriverTiles* activeTiles() const override { return nullptr; }
    void addTiles(DriverTiles*) override {}
    void clearTiles() override {}
    // The async generators answer 0 as the identifier of what they made, and getRenderable() gives
    // null for any identifier. Tests that need numbered renderables must create them on another
    // driver first.
    unsigned asyncGenerateSpriteFrame(Image*, int) override { return 0; }
    unsigned asyncGenerateMapLayer(Image*, int) override { return 0; }
    unsigned asyncGenerateQuantized(Image*, int) override { return 0; }
    unsigned asyncGenerateTrueColor(Image*) override { return 0; }
    void asyncUpdateSpriteFrame(unsigned, Image*, int) override {}
    void asyncUpdateMapLayer(unsigned, Image*, int) override {}
    void asyncUpdateQuantized(unsigned, Image*, int) override {}
    void asyncUpdateTrueColor(unsigned, Image*) override {}
    void asyncDisposeRenderable(unsigned) override {}
    DriverSurface* getRenderable(unsigned) override { return nullptr; }
    void clearRenderables() override {}
    bool locked() const override { return false; }
    void lock() override {}
    void unlock() override {}
    bool autoClear() const override { return false; }
    void autoClear(bool) override {}
    // Returns the member, which stays transparent black because the setter below ignores its
    // argument.
    const Color4B& clearColor() const override { return clearColor_; }
    void clearColor(const Color4B&) override {}
    // The declarator reads from the inside out: usingSync takes no arguments and returns a pointer
    // to a function that takes an interpreter and returns nothing. The overload after it is the
    // setter for the same kind of pointer.
    void (*usingSync())(LMPInterpreter*) override { return nullptr; }
    void usingSync(void (*)(LMPInterpreter*)) override {}
    // Opaque white rather than zero, which makes it unlike the other answers: a caller that works
    // with the current colour gets a visible one. It is returned by value and the setter does not
    // change it.
    Color4B usingColor() const override { return Color4B{255, 255, 255, 255}; }
    void usingColor(const Color4B&) override {}
    bool paletteChanged() const override { return false; }
    void paletteChanged(bool) override {}
    // False means that no clip is set. The four numbers and the flag are not written, so they may
    // be read only after a true answer.
    bool usingClip(float*, float*, float*, float*, bool*) const override { return false; }
    void usingClip(float, float, float, float, bool) override {}
    void usingClip() override {}
    bool usingCamera(float*, float*) const override { return false; }
    void usingCamera(float, float) override {}
    void usingCamera() override {}
    void lockFont() override {}
    void unlockFont() override {}
    bool usingFont() override { return false; }
    // Returns nothing and writes nothing, so a caller learns that there is no font from
    // usingFont() without arguments, which answers false.
    void usingFont(Bytes**, int*, int*, unsigned int*, bool*) const override {}
    void usingFont(Bytes*, int, int, unsigned int) override {}
    // Comes back immediately with an elapsed time of 0; there is no frame to wait for.
    double sync(LMPInterpreter*) override { return 0; }
    // From here on the drawing operations answer false and leave their pointer arguments alone. An
    // operation that a derived driver does not override still ends up here, so it leaves no record
    // there.
    bool cls(long, int) override { return false; }
    bool pal(long, int, Color4B*, bool) override { return false; }
    bool col(long, Color4B*) override { return false; }
    bool clip(long, float, float, float, float, bool, bool, bool) override { return false; }
    bool camera(long, float, float) override { return false; }
    bool font(long, DriverQuantized*, unsigned int, bool, int, int, int) override { return false; }
    bool text(long, float, float, const std::string&, Color4B*) override { return false; }
    bool plot(long, float, float, Color4B*) override { return false; }
    bool line(long, float, float, float, float, float, Color4B*) override { return false; }
    bool circ(long, float, float, float, bool, Color4B*) override { return false; }
    bool ellipse(long, float, float, float, float, bool, Color4B*) override { return false; }
    bool arc(long, float, float, float, float, float, bool, bool, Color4B*) override { return false; }
    bool bezier(long, const Vec2F*, int, int, Color4B*) override { return false; }
    bool rect(long, float, float, float, float, bool, Color4B*) override { return false; }
    // Parameters are unnamed since none is used. The types must match Driver's declaration
    // exactly, or override stops the build; the same goes for the other long signatures below.
    bool tri(long, DriverQuantized*, unsigned int, float, float, float, float, float, float, float, float, float, float,
             float, float, bool, Color4B*, bool, const Vec3F*) override {
        return false;
    }
    bool quad(long, DriverQuantized*, unsigned int, float, float, float, float, float, float, float, float, float,
              float, float, float, float, float, float, float, bool, Color4B*) override {
        return false;
    }
    bool poly(long, const Vec2F*, int, bool, Color4B*) override { return false; }
    bool spr(long, DriverSprite*, unsigned int, float, float, float, float, float, float, float, float, float, float,
             const Vec3F*, bool, bool) override {
        return false;
    }
    bool layer(long, DriverLayer*, unsigned int, int, float, float, const Vec3F*) override { return false; }
    bool img(long, DriverQuantized*, unsigned int, int, float, float, float, float, float, float, float, float,
             const Vec3F*, bool, bool) override {
        return false;
    }
    bool truecolor(long, DriverTrueColor*, unsigned int, int, float, float, float, float, float, float, float, float,
                   const Vec3F*, bool, bool) override {
        return false;
    }
    bool renderable(long, unsigned int, int, float, float, float, float, float, float, float, float, const Vec3F*, bool,
                    bool) override {
        return false;
    }
    bool menu_item(long, float, float, const char*, float, float, float, float, Color4B*) override { return false; }
    bool ext(long, const CmdExtension&) override { return false; }
    void clear() override {}
    void resume() override {}
    void actived(long) override {}
    long actived() const override { return 0; }
    DriverInputTypes inputRequested() override { return {}; }
    void usingTouch(int*, int*, int*, int*) const override {}
    void usingTouch(int, int, int, int) override {}
    bool usingTouch() const override { return false; }
    void usingTouch(bool) override {}
    // The coordinates come in by reference so that an implementation can adjust them; here they
    // keep their values and every point is refused.
    bool validPoint(int&, int&, int, int, int, int) const override { return false; }
    void lockGamepad() override {}
    void unlockGamepad() override {}
    // The count of 0 agrees with the null that gamepad() gives for any index; the joystick
    // functions below follow the same pattern.
    int gamepadCount() const override { return 0; }
    DriverButton* gamepad(int) override { return nullptr; }
    void onscreenGamepad(const bool*, int) override {}
    void onscreenGamepad() override {}
    int joystickCount() const override { return 0; }
    SDL_Joystick* joystick(int) override { return nullptr; }
    const std::vector<std::string>& joystickNames() const override { return joystickNames_; }
    // False comes back and the touch record is not filled in, so the caller's own initial values
    // remain.
    bool touch(int, DriverTouch*) override { return false; }
    bool btn(int, int) override { return false; }
    bool btnp(int, int) override { return false; }
    bool key(int) override { return false; }
    bool keyp(int) override { return false; }

private:
    DriverConfig config_;
    // Starts empty, and nothing in this class adds to it.
    std::vector<Driven*> drivens_;
    Semaphore interpreting_;
    bool evaluating_ = false;
    Color4B clearColor_{0, 0, 0, 0};
    std::vector<std::string> joystickNames_;
};
