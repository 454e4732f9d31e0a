// The script side's frame: once per script frame the interpreter thread
// hands the input over, hands the recorded array to the render side, starts
// the next one and sleeps out the rest of the script interval.
#include "driver_sdl.h"
#include "lmp_interpreter.h"

namespace {

double seconds(unsigned long long nanoseconds) { return lmp_ulltime_to_dsecond(nanoseconds); }

// A rate that is not a number counts as one below 1.
float at_least_one(float rate) { return rate >= 1.0f ? rate : 1.0f; }

}  // namespace

void DriverSdl::fps(float driverFps, float interpreterFps) {
    float driver = at_least_one(driverFps), script = at_least_one(interpreterFps);
    renderInterval_.store(1.0 / driver);
    scriptInterval_.store(1.0 / (script < driver ? script : driver));
}

double DriverSdl::fpsDriver() const { return renderFps_.load(); }

double DriverSdl::fpsInterp(double* load) const {
    if (load) *load = scriptLoad_.load();
    return scriptFps_.load();
}

void DriverSdl::fpsInterp(double work, double total) {
    workSum_ += work;
    totalSum_ += total;
    ++scriptFrames_;
    if (totalSum_ <= 1.0) return;
    scriptLoad_.store(workSum_ / totalSum_ * 100.0);
    scriptFps_.store(scriptFrames_ / totalSum_);
    workSum_ = totalSum_ = 0;
    scriptFrames_ = 0;
}

double DriverSdl::sync(LMPInterpreter* p) {
    if (syncHook_) syncHook_(p);
    bool claimed = false;
    for (Driven* layer : drivens_) claimed = layer->onSync(this) || claimed;
    if (!claimed) handOverInput();
    paletteChanged(false);
    handOverArray();
    {
        std::lock_guard<std::mutex> guard(handedOverMutex_);
        cmdCount_.store(handedOver_.empty() ? 0 : (int)handedOver_.back().commands.size());
    }
    // Until a render frame has been shown no render side takes the arrays (a
    // windowless driver never has one): they go back for reuse at once, so
    // the queue stays bounded.
    if (!posted_.load()) recycleHandedOver();
    unsigned long long now = lmp_timestamp();
    if (pacing_ == 0) pacing_ = now;
    double work = seconds(now - pacing_);
    double rest = scriptInterval_.load() - work;
    if (rest > 0) lmp_sleep((int)(rest * 1000.0));
    unsigned long long end = lmp_timestamp();
    double total = seconds(end - pacing_);
    pacing_ = end;
    fpsInterp(work, total);
    return total;
}
