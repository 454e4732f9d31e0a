// The driver's code-edit control over a fuzzed stream of SDL events (text
// input with arbitrary bytes, wheel, button releases with click counts) and
// property writes, each followed by a frame on a headless driver.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "code_edit_control.h"
#include "driver_sdl.h"

namespace {

struct Harness {
    DriverSdl driver{false, nullptr, nullptr, nullptr};
    Harness() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        driver.openHeadless();
    }
    // Closed at exit, so the leak check then finds the driver's surfaces freed.
    ~Harness() {
        driver.closeHeadless();
        SDL_Quit();
    }
};

void write(DriverCodeEdit* control, const uint8_t* data, size_t size) {
    static const char* keys[] = {"lang_def", "file_style", "cursor_ln", "cursor_col", "bg_color"};
    char value[8] = {0};
    std::memcpy(value, data + 1, size - 1 < 7 ? size - 1 : 7);
    control->set(keys[data[0] % 5], value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    DriverCodeEdit* control = driver_sdl_code_edit_open(&harness.driver);
    control->text("int main() {\n\treturn 0;\n}", 0);
    Vec4F rect{0, 0, 160, 64};
    while (size >= 2) {
        uint8_t kind = data[0] % 4, length = data[1] % 32;
        data += 2;
        size -= 2;
        if (length > size) length = (uint8_t)size;
        SDL_Event e{};
        if (kind == 0) {
            e.type = SDL_TEXTINPUT;
            std::memcpy(e.text.text, data, length < sizeof e.text.text ? length : sizeof e.text.text - 1);
        } else if (kind == 1) {
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = length ? (int8_t)data[0] : 0;
        } else if (kind == 2) {
            e.type = SDL_MOUSEBUTTONUP;
            e.button.clicks = length ? data[0] % 4 : 1;
        } else if (length > 0) {
            write(control, data, length);
        }
        if (kind != 3) control->event(&harness.driver, &e, nullptr);
        control->update(&harness.driver, 0, nullptr, &rect, nullptr);
        data += length;
        size -= length;
    }
    size_t length = 0;
    control->text(&length);
    driver_sdl_code_edit_close(control);
    return 0;
}
