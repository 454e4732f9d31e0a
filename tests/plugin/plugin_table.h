/*
 * Builds the host-function table that the plugin tests hand to load_plugin_primitives in place of
 * the host's own. The table starts zeroed and the host's functions are then assigned one slot at a
 * time, so what the plugin may reach is exactly what is listed. Two small adapters stand in where
 * the slot's signature differs from the core function's. The driver manager goes in as a pointer,
 * and the finished table is returned by value, so the caller decides how long it lives.
 */
#pragma once
// A host-function table with only the slots the drawing plugin may call
// filled in and every other slot null: a plugin that reached the host any
// other way would crash on it.
#include "driver.h"
#include "driver_records.h"
#include "image.h"
#include "lib_complex.h"
#include "lm_api.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "plugin_abi.h"

// The table spells the core's bool as unsigned char and its memory as text.
inline int plugin_table_get_var(lm_interpreter_t* s, void** l, void** var, unsigned char redirect) {
    // The comparison turns any nonzero byte into true, so 1 and 2 both ask the core to redirect.
    return lm_get_var(s, l, var, redirect != 0);
}
// Both arguments pass through unchanged; only the type of the returned pointer is adapted to what
// the slot declares.
inline char* plugin_table_memdup(const char* text, unsigned size) { return static_cast<char*>(lm_memdup(text, size)); }

inline LMPAPI plugin_table_of_named_slots() {
    // The empty braces matter: without them the slots not assigned below could hold garbage, and a
    // stray call would jump anywhere instead of failing on a null pointer.
    LMPAPI table{};
    table.lm_register_func = lm_register_func;
    table.lm_attempt_func_begin = lm_attempt_func_begin;
    table.lm_attempt_func_end = lm_attempt_func_end;
    table.lm_attempt_open_bracket = lm_attempt_open_bracket;
    table.lm_attempt_close_bracket = lm_attempt_close_bracket;
    table.lm_has_arg = lm_has_arg;
    table.lm_pop_int = lm_pop_int;
    table.lm_pop_real = lm_pop_real;
    table.lm_pop_value = lm_pop_value;
    table.lm_push_int = lm_push_int;
    table.lm_push_real = lm_push_real;
    table.lm_push_string = lm_push_string;
    table.lm_push_value = lm_push_value;
    table.lm_get_var = plugin_table_get_var;
    table.lm_set_var_value = lm_set_var_value;
    table.lm_get_coll = lm_get_coll;
    table.lm_count_coll = lm_count_coll;
    table.lm_unref_value = lm_unref_value;
    table.lm_raise_error = lm_raise_error;
    table.lm_get_last_error = lm_get_last_error;
    table.lm_memdup = plugin_table_memdup;
    table.lmp_get_stk_type = lmp_get_stk_type;
    table.lmp_is_ref = lmp_is_ref;
    table.lmp_func_raise_string = lmp_func_raise_string;
    table.lmp_get_interpreter = lmp_get_interpreter;
    table.lmp_get_interpreter_plus = lmp_get_interpreter_plus;
    table.lmp_pop_stdstring = lmp_pop_stdstring;
    table.complex_color_to_value = complex_color_to_value;
    table.complex_color_from_value = complex_color_from_value;
    table.complex_vec3f_from_value = complex_vec3f_from_value;
    table.complex_vec4f_from_value = complex_vec4f_from_value;
    table.driver_step_on_to_value = driver_step_on_to_value;
    table.driver_step_on_from_value = driver_step_on_from_value;
    table.driver_sprite_from_value = driver_sprite_from_value;
    table.driver_layer_from_value = driver_layer_from_value;
    table.driver_quantized_from_value = driver_quantized_from_value;
    table.image_get_width = image_get_width;
    table.image_get_height = image_get_height;
    table.image_get_pixel = image_get_pixel;
    table.image_set_pixel = image_set_pixel;
    // This is an object, not a function. The pointer is taken once, but a later setMain on the
    // same manager is seen through it, so a test can swap the main driver in the middle of a run
    // without rebuilding the table.
    table.driverManager = DriverManager::instance();
    return table;
}
