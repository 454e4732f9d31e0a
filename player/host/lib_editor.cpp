/*
 * Runs editor plug-in scripts on an interpreter and keeps their entries in order. editor_plug
 * installs the handlers, stores the list as the interpreter's user data, runs each script once and
 * seals the list; EditorEntry::run later runs a single script again. The list's withEntry marks
 * the script running in the first case and onEntry in the second, and the error handler reads both
 * to name the script at fault.
 */
#include "lib_editor.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "driver.h"
#include "encoding.h"
#include "host_hooks.h"
#include "lm_api.h"
#include "lmp_interpreter.h"
#include "locale_guard.h"
#include "sdl_library.h"

namespace {

constexpr int PAUSE_SCANCODE = 72;

// The cast relies on editor_plug having stored the list; nothing of another type may be put in
// this interpreter's user data.
EditorPlugins* plugins_of(lm_interpreter_t* s) {
    return static_cast<EditorPlugins*>(lmp_get_userdata(lmp_get_interpreter_plus(s)));
}

// After every statement of a plug-in script: a quit, or the Pause key let
// go, stops it; every other event is dropped. The driver that runs plug-ins
// holds SDL, so the events are its.
int plugin_stepped(lm_interpreter_t*, void**, const char*, int position, unsigned short, unsigned short) {
    const SdlLibrary* sdl = sdl_library_if_loaded();
    if (position == -1 || !sdl) return LM_FUNC_OK;
    SDL_Event event;
    // Polling takes events off the queue up to the first one that stops the script; later ones
    // stay queued.
    while (sdl->PollEvent(&event)) {
        if (event.type == SDL_QUIT) return LM_FUNC_BYE;
        if (event.type == SDL_KEYUP && event.key.keysym.scancode == PAUSE_SCANCODE) return LM_FUNC_BYE;
    }
    return LM_FUNC_OK;
}

// The result points into the entry's own string, so it holds only while the entry and its path
// stay unchanged.
const char* entry_path(const EditorEntry* entry) {
    return entry && !entry->path().empty() ? entry->path().c_str() : nullptr;
}

// The host's report, leaving the sound and the coroutines alone; without a
// file the driver is told the script of the entry that runs.
void plugin_error(lm_interpreter_t* s, lm_error_e code, const char* message, const char* file, int position,
                  unsigned short row, unsigned short column, int abortCode) {
    if (code == LM_SUCCESS) return;
    const char* told = file;
    if (EditorPlugins* plugins = plugins_of(s); !told && plugins) {
        told = entry_path(plugins->withEntry());
        if (!told) told = entry_path(plugins->onEntry());
    }
    host_report_error(s, code, message, file, position, row, column, abortCode, told, false);
}

// Loads and runs one entry's script with "C" numerics, then resets the
// interpreter and collects.
void run_script(LMPInterpreter* p, const EditorEntry& entry) {
    // Held until the function returns, on the early path too, so loading and running use the same
    // numerics.
    NumericFormatGuard numerics;
    if (lmp_load_file(p, Encoding::toOs(entry.path().c_str()).c_str()) != LM_FUNC_OK) {
        // A failed load is reset as well, so the next entry's script starts on a reset
        // interpreter.
        lmp_reset(&p, false);
        fprintf(stderr, "Invalid file or wrong program.\n");
        return;
    }
    lmp_run(p);
    lmp_reset(&p, false);
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lm_set_gc_enabled(s, true);
    lm_gc(s, nullptr);
}

// Category 1 with priority 50 comes before category 1 with priority 100, and both before category
// 2 with priority 0.
bool sorted_before(const EditorEntry& a, const EditorEntry& b) {
    if (a.category() != b.category()) return a.category() < b.category();
    if (a.priority() != b.priority()) return a.priority() < b.priority();
    if (a.name() != b.name()) return a.name() < b.name();
    return a.id() < b.id();
}

}  // namespace

bool EditorPlugins::has(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const EditorEntry& e) { return e.name() == name; });
}

void EditorPlugins::foreach(const std::function<void(EditorEntry&)>& visit) {
    if (!visit) return;
    // The visitor gets a reference into the vector, so it must not add entries: growth could move
    // them under the loop.
    for (EditorEntry& entry : entries_) visit(entry);
}

void EditorPlugins::seal() {
    // Erased before the counting, so nameless entries never reach the totals. Sealing twice counts
    // the remaining entries twice: two entries would bring forSelection_ plus optionalSelection_
    // to 4.
    std::erase_if(entries_, [](const EditorEntry& e) { return e.name().empty(); });
    std::stable_sort(entries_.begin(), entries_.end(), sorted_before);
    for (const EditorEntry& e : entries_) {
        // Each flag adds 0 or 1, so an entry with the default flags raises all four of these by
        // one.
        forSprite_ += e.forSprite();
        forMap_ += e.forMap();
        forTiles_ += e.forTiles();
        forQuantized_ += e.forQuantized();
        (e.selectionOnly() ? forSelection_ : optionalSelection_) += 1;
        (e.squareOnly() ? forSquare_ : optionalSquare_) += 1;
    }
}

void EditorEntry::run(EditorPlugins* plugins) {
    if (!plugins || !plugins->onDriver()) return;
    LMPInterpreter* p = *plugins->onDriver()->slot();
    if (!p) return;
    // Set before the script starts, so that an error reported without a file can be traced to this
    // entry.
    plugins->onEntry(this);
    run_script(p, *this);
    // Both pointers are dropped after the run, so the list does not keep them past it.
    plugins->onCommand(nullptr);
    plugins->onEntry(nullptr);
}

EditorPlugins* editor_create_plugin() { return nullptr; }

void editor_destroy_plugin(EditorPlugins* plugins) { delete plugins; }

void editor_plug(Driver*, LMPInterpreter* p, EditorPlugins* plugins) {
    if (!p || !plugins) return;
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lm_debug_set_stepped_handler(s, plugin_stepped);
    lm_set_error_handler(s, plugin_error);
    // A plug-in directory "plugins" gives the search list "plugins;libs".
    lmp_set_importing_directories(p, Encoding::toOs((plugins->pluginDirectory() + ";libs").c_str()).c_str());
    // Needed before the first script runs, because plugin_error finds the list through it. The
    // list is stored as a plain pointer and must outlive its use there.
    lmp_set_userdata(p, plugins);
    plugins->foreach([&](EditorEntry& entry) {
        plugins->withEntry(&entry);
        run_script(p, entry);
        // Cleared before seal sorts the entries, since a kept pointer could then refer to a
        // different one.
        plugins->withEntry(nullptr);
    });
    plugins->seal();
}

void use_lib_editor(LMPInterpreter*, bool) {}
