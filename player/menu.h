#pragma once
// The pause menu shown over the game canvas while the game is paused from
// the window: drawn with the driver's own commands on the interpreter
// thread, its chosen entry posted to the main thread as an SDL user event.
#include <mutex>

class Driver;

// The pause menu: only its paused flag, under the menu's lock.
class Menu {
public:
    bool paused() {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        return paused_;
    }
    void paused(bool value) {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        paused_ = value;
    }
    // True while the menu holds the game paused.
    bool onSync(Driver*) { return paused(); }

private:
    std::recursive_mutex lock_;
    bool paused_ = false;
};
