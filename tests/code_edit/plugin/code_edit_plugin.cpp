// A plugin built from the installed interface alone that opens the driver's
// code-edit control through the host table, drives it as a plugin's frame
// loop does and writes what it read back into a report.
#include <SDL_events.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver_code_edit.h"
#include "plugin_abi.h"

// Set by load_plugin and cleared by unload_plugin; code_edit_fixture_run uses it unchecked, so the
// host must load the plugin first.
static LMPAPI* fixture_api = nullptr;

LMP_PLUGIN_EXPORT unsigned int get_plugin_version() { return LMP_PLUGIN_VERSION; }
LMP_PLUGIN_EXPORT void load_plugin(LMPAPI* table) { fixture_api = table; }
LMP_PLUGIN_EXPORT void unload_plugin() { fixture_api = nullptr; }

// Makes line ends visible and appends the raw byte count, so a, newline, b becomes a\nb(3): the
// escape shows as two characters but counts as one.
static std::string escaped(const char* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out += text[i] == '\r' ? std::string("\\r") : text[i] == '\n' ? std::string("\\n") : std::string(1, text[i]);
    return out + "(" + std::to_string(length) + ")";
}

LMP_PLUGIN_EXPORT void code_edit_fixture_run(Driver* driver, char* report, std::size_t size) {
    std::string out;
    DriverCodeEdit* control = fixture_api->driver_sdl_code_edit_open(driver);
    control->text("a\nb", 0);
    std::size_t length = 0;
    for (const char* style : {"windows", "macos", "unix"}) {
        control->set("file_style", const_cast<char*>(style));
        // The same text is read again under each style, so differences in the report come from
        // file_style alone.
        const char* text = control->text(&length);
        out += std::string(style) + "=" + escaped(text, length) + " ";
    }
    out += std::string("lang=") + static_cast<const char*>(control->get("lang_def")) + " ";
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "x");
    // The typed character goes in as an event and one update follows before the text is read, the
    // order of a frame loop.
    control->event(driver, &typed, nullptr);
    Vec4F rect{0, 0, 160, 64};
    control->update(driver, 0, nullptr, &rect, nullptr);
    const char* text = control->text(&length);
    out += "typed=" + escaped(text, length) + (control->hasChanges() ? " changed" : " unchanged");
    control->undo(1);
    text = control->text(&length);
    out += " undone=" + escaped(text, length);
    // The report string already holds copies of what was read, so the control can be closed before
    // it is written out.
    fixture_api->driver_sdl_code_edit_close(control);
    // Cuts a report that is too long to size and still terminates it.
    std::snprintf(report, size, "%s", out.c_str());
}
