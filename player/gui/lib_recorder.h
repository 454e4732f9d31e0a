#pragma once
// The frame recorder: counts a run of frames down after an optional delay
// and, every fifth frame, composes the driver's batch surfaces into one
// picture for the GUI; and the GUI's shelf of the pictures captured, each
// shown on demand as a driver surface. Everything here runs on the main
// thread.
#include <cstddef>
#include <functional>
#include <vector>

#include "driver_types.h"
#include "lmp_interpreter.h"

class Driver;
class Gui;
class Image;
struct SDL_Renderer;

typedef std::function<bool(Driver*, Gui*, void*)> RecorderProcessor;

// Plugins call a recorder through its virtual table: never reorder, insert
// or remove a member.
class Recorder {
public:
    virtual ~Recorder() = default;
    // Frames still to capture.
    virtual unsigned schedule() const = 0;
    virtual void schedule(unsigned frames) = 0;
    // Seconds still to wait before the first capture.
    virtual double delay() const = 0;
    virtual void delay(double seconds) = 0;
    // Kept for the caller; the recorder never calls it.
    virtual RecorderProcessor processor() const = 0;
    virtual void processor(RecorderProcessor function) = 0;
    // After every player frame, with the layers the GUI drew.
    virtual void render(Driver* driver, Gui* gui, DriverSurface* layers, std::size_t count, bool paused) = 0;
};

class RecorderImpl : public Recorder {
public:
    typedef unsigned long long (*Clock)();
    // The clock measures the delay; tests give one of their own.
    explicit RecorderImpl(Clock clock = lmp_timestamp) : clock_(clock) {}

    unsigned schedule() const override { return scheduled_; }
    void schedule(unsigned frames) override { scheduled_ = frames; }
    double delay() const override { return delay_; }
    void delay(double seconds) override;
    RecorderProcessor processor() const override { return processor_; }
    void processor(RecorderProcessor function) override { processor_ = std::move(function); }
    void render(Driver* driver, Gui* gui, DriverSurface* layers, std::size_t count, bool paused) override;

private:
    // True once the delay has run out, counting this frame's time.
    bool waited();

    Clock clock_;
    unsigned long long lastTimestamp_ = 0;
    double delay_ = 0;
    RecorderProcessor processor_;
    unsigned scheduled_ = 0;
};

// Null when the pool gives no memory.
Recorder* recorder_create(Driver* driver);
void recorder_destroy(Recorder* recorder);
// Registers no script function.
void use_lib_recorder(LMPInterpreter* p, bool first);

// The layers drawn in order over a grey, transparent picture of the first
// one's size, with the renderer; a layer without a texture gets one from
// its pixels (alpha-blended from the third on). The picture holds the
// driver's pixel words (ARGB8888), as createSurface takes them back. Null
// when there is no layer or the renderer cannot draw into a texture.
Image* recorder_compose(SDL_Renderer* renderer, DriverSurface* layers, std::size_t count);

// The pictures a GUI captured, each with the surface that shows it, made
// the first time it is asked for.
class Screenshots {
public:
    // Takes ownership of the picture.
    void append(Image* image);
    // Destroys every picture and its surface.
    void clear(Driver* driver);
    std::size_t count() const { return shots_.size(); }
    // Null (and *surface null) for an index not below the count.
    Image* get(Driver* driver, std::size_t index, DriverSurface** surface);

private:
    struct Shot {
        Image* image;
        DriverSurface surface;
        bool shown;
    };
    std::vector<Shot> shots_;
};
