/*
 * Gathers the host's own functions into a table, hands it to plugin_open together with the two
 * built-in plugins, and keeps the address of the finished table. Each call of host_plugins_open
 * builds a fresh set of slots with fed_slots, and plugin_open calls back into
 * _open_internal_plugin to learn the built-in plugins. The pointer named table is the one piece of
 * state: an opening sets it, and calls made while the host is open answer from it.
 */
#include "host_plugins.h"

#include "driver_sdl.h"
#include "driver_sdl_assets.h"
#include "driver_sdl_input_field.h"
#include "driver_sdl_native.h"
#include "audio.h"
#include "host_hooks.h"
#include "code_edit_control.h"
#include "image.h"
#include "lib_date_time.h"
#include "lib_system.h"
#include "plugin_primitives.h"
#include "plugin_slots.h"
#include "plugin_speech.h"

namespace {

// A null image or path answers false before loadFile is reached; p is passed on as it is.
bool image_load_file(Image* image, LMPInterpreter* p, const char* path) {
    return image && path && image->loadFile(p, path);
}

// Null bytes, a null image or a size of 0 or less answers false without calling loadBytes.
bool image_load_bytes(Image* image, const unsigned char* bytes, int size) {
    return image && bytes && size > 0 && image->loadBytes(bytes, size);
}

// Plugins write the pixels of an image they hold.
unsigned char* image_get_bytes_of(const Image* image) { return const_cast<unsigned char*>(image_get_bytes(image)); }

LMPAPI fed_slots() {
    // The braces set every slot to null, so the 201 slots not assigned below stay null until
    // plugin_open fills them.
    LMPAPI fed{};
    PLUGIN_SLOT(fed, lmh_ver);
    PLUGIN_SLOT(fed, lmh_ver_string);
    PLUGIN_SLOT(fed, driver_sdl_true_color_load_from_file);
    PLUGIN_SLOT(fed, driver_sdl_true_color_load_from_bytes);
    PLUGIN_SLOT(fed, driver_sdl_input_field_open);
    PLUGIN_SLOT(fed, driver_sdl_input_field_close);
    PLUGIN_SLOT(fed, driver_sdl_code_edit_open);
    PLUGIN_SLOT(fed, driver_sdl_code_edit_close);
    PLUGIN_SLOT(fed, driver_sdl_palette_load);
    PLUGIN_SLOT(fed, driver_sdl_tiles_load);
    PLUGIN_SLOT(fed, driver_sdl_select_surface);
    PLUGIN_SLOT(fed, driver_sdl_deselect_surface);
    PLUGIN_SLOT(fed, driver_sdl_get_clip);
    PLUGIN_SLOT(fed, driver_sdl_set_clip);
    PLUGIN_SLOT(fed, driver_sdl_copy_surface);
    PLUGIN_SLOT(fed, driver_sdl_copy_renderable);
    PLUGIN_SLOT(fed, driver_sdl_copy_plot);
    PLUGIN_SLOT(fed, driver_sdl_copy_line);
    PLUGIN_SLOT(fed, driver_sdl_copy_circle);
    PLUGIN_SLOT(fed, driver_sdl_copy_ellipse);
    PLUGIN_SLOT(fed, driver_sdl_copy_arc);
    PLUGIN_SLOT(fed, driver_sdl_copy_bezier);
    PLUGIN_SLOT(fed, driver_sdl_copy_rectangle);
    PLUGIN_SLOT(fed, driver_sdl_copy_trigon);
    PLUGIN_SLOT(fed, driver_sdl_copy_polygon);
    PLUGIN_SLOT(fed, driver_sdl_copy_string);
    PLUGIN_SLOT(fed, driver_sdl_get_touch);
    PLUGIN_SLOT(fed, driver_sdl_get_renderable_size);
    PLUGIN_SLOT(fed, driver_sdl_compose_blend_modes);
    PLUGIN_SLOT(fed, driver_sdl_get_renderer_blend_mode);
    PLUGIN_SLOT(fed, driver_sdl_set_renderer_blend_mode);
    PLUGIN_SLOT(fed, driver_sdl_get_pressed_button);
    PLUGIN_SLOT(fed, driver_sdl_get_button_name);
    PLUGIN_SLOT(fed, audio_sfx);
    PLUGIN_SLOT(fed, date_time_now);
    PLUGIN_SLOT(fed, image_create);
    PLUGIN_SLOT(fed, image_destroy);
    PLUGIN_SLOT(fed, image_load_file);
    PLUGIN_SLOT(fed, image_load_bytes);
    PLUGIN_SLOT(fed, image_get_width);
    PLUGIN_SLOT(fed, image_get_height);
    PLUGIN_SLOT(fed, image_get_pixel);
    PLUGIN_SLOT(fed, image_set_pixel);
    // Assigned by hand, since PLUGIN_SLOT takes one name for both slot and function and here the
    // two differ.
    fed.image_get_bytes = image_get_bytes_of;
    PLUGIN_SLOT(fed, system_get_api_get_clipboard_text_enabled);
    PLUGIN_SLOT(fed, system_set_api_get_clipboard_text_enabled);
    PLUGIN_SLOT(fed, system_get_api_sys_enabled);
    PLUGIN_SLOT(fed, system_set_api_sys_enabled);
    return fed;
}

// Points at the static table in lib_plugin.cpp, so it is not freed here and still points at that
// block after host_plugins_close.
LMPAPI* table = nullptr;

}  // namespace

int _open_internal_plugin(PluginRegister registerFunction) {
    // These calls only put the plugins in the host's list; plugin_open runs their load functions
    // after this returns, in the same order.
    registerFunction("plugin_primitives", get_plugin_version_primitives, load_plugin_primitives,
                     unload_plugin_primitives, use_plugin_primitives);
    registerFunction("plugin_speech", get_plugin_version_speech, load_plugin_speech, unload_plugin_speech,
                     use_plugin_speech);
    // plugin_open does not look at this answer.
    return 0;
}

LMPAPI* host_plugins_open(bool loadSharedObjects, const char* pluginList) {
    // While the host is open, plugin_open returns 0 before it touches its last argument, so table
    // keeps the address from the opening. The count of loaded plugins is dropped here.
    plugin_open(fed_slots(), _open_internal_plugin, loadSharedObjects, pluginList, &table);
    return table;
}

// The built-in plugins are unloaded first, as the list is walked in load order. With the host
// closed this does nothing.
void host_plugins_close() { plugin_close(); }
