// Stands in for the player frame, which posts the disk's program once the
// window is up. Preloaded into orvane, it reaches the host only through the
// functions the executable exports: it waits until the main driver has an
// interpreter attached (the boot has run), then posts the program that
// ORVANE_ENTRY names, with the program's folder as the entry's directory.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "driver.h"
#include "lmp_interpreter.h"

namespace {

void post_when_attached(std::string file) {
    std::string dir = file.substr(0, file.find_last_of('/') + 1);
    for (int i = 0; i < 3000; ++i) {
        DriverManager* drivers = DriverManager::instance();
        Driver* driver = drivers ? drivers->getMain() : nullptr;
        if (LMPInterpreter* p = driver ? driver->interpreter() : nullptr) {
            lmp_debug_set_entry(p, dir.c_str(), file.c_str(), nullptr);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

[[gnu::constructor]] void start() {
    if (const char* file = getenv("ORVANE_ENTRY")) std::thread(post_when_attached, std::string(file)).detach();
}

}  // namespace
