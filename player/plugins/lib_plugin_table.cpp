// The slots of the host-function table that the player library fills with
// host functions it reaches itself.
#include <cstring>
#include <string>

#include "archive.h"
#include "bytes.h"
#include "driver_records.h"
#include "file.h"
#include "file_info.h"
#include "network.h"
#include "lib_bytes.h"
#include "lib_complex.h"
#include "lib_plugin.h"
#include "lm_api.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "platform.h"
#include "plugin_slots.h"

namespace {

// Slots 236 to 239: the whole buffer is cleared and at most size - 1 bytes
// of the path copied, so the text is always terminated.
void copy_path(const std::string& path, char* buffer, int size) {
    // Without a buffer, or room for even the ending zero, nothing is written and the caller gets
    // no sign of it. The test also guards the casts below, where a negative size would turn into a
    // huge count.
    if (!buffer || size <= 0) return;
    // This fill supplies the ending zero, as strncpy adds none when the path uses up its whole
    // count.
    memset(buffer, 0, (size_t)size);
    // With size 5 and the path /a/b/c, the four bytes /a/b are copied and buffer[4] stays 0, so a
    // path that is too long is cut silently. With size 1 nothing is copied and the text is empty.
    strncpy(buffer, path.c_str(), (size_t)size - 1);
}

// The same memory may serve as path and buffer, since the path is copied out before the buffer is
// cleared.
void api_absolute_of(const char* path, int length, char* buffer, int size) {
    // The path need not end in a zero: strnlen stops at the first zero or after length bytes,
    // whichever comes first. The text a/b gives a/b with length 10 and a with length 1. A null
    // path, or a length of 0 or less, is passed on as an empty string.
    std::string given = path && length > 0 ? std::string(path, strnlen(path, (size_t)length)) : std::string();
    copy_path(platform_absolute_of(given), buffer, size);
}

// These three take no path and differ only in the question put to the platform. They return
// nothing, so a plugin that needs the whole path must bring a buffer at least one byte longer than
// it.
void api_this_path(char* buffer, int size) { copy_path(platform_this_path(), buffer, size); }
void api_document_path(char* buffer, int size) { copy_path(platform_document_path(), buffer, size); }
void api_current_directory(char* buffer, int size) { copy_path(platform_get_current_directory(), buffer, size); }

}  // namespace

// Writes to a variable that must be called api, as the parameter of plugin_fill_fixed_slots is.
// One name serves as slot and function, so a slot whose function has another name needs the macro
// below.
#define FIXED_SLOT(name) PLUGIN_SLOT(api, name)
// The two overloads of each routine call, told apart by the slot's type.
#define OVERLOADED_SLOT(field, name) api.field = static_cast<decltype(api.field)>(&::name)

// plugin_open calls this after it has copied fed into the table and before the first load_plugin,
// so plugins are handed a table with these slots filled. It sets 199 of the 249 slots and leaves
// the others as they were: 48 come from fed, and internal and driverManager are set right after. A
// slot set both here and in fed would end with the value from here.
void plugin_fill_fixed_slots(LMPAPI& api) {
    // The order follows the table, though the result does not depend on it; a gap in the numbering
    // marks slots that come from fed. The first gap is 2 and 3, lmh_ver and lmh_ver_string.
    FIXED_SLOT(lm_ver);
    FIXED_SLOT(lm_ver_string);
    FIXED_SLOT(lm_open);
    FIXED_SLOT(lm_close);
    FIXED_SLOT(lm_reset);
    FIXED_SLOT(lm_fork);
    FIXED_SLOT(lm_join);
    FIXED_SLOT(lm_get_forked_from);
    FIXED_SLOT(lm_register_func);
    FIXED_SLOT(lm_remove_func);
    FIXED_SLOT(lm_remove_reserved_func);
    FIXED_SLOT(lm_begin_module);
    FIXED_SLOT(lm_end_module);
    FIXED_SLOT(lm_attempt_func_begin);
    FIXED_SLOT(lm_attempt_func_end);
    FIXED_SLOT(lm_attempt_open_bracket);
    FIXED_SLOT(lm_attempt_close_bracket);
    FIXED_SLOT(lm_has_arg);
    FIXED_SLOT(lm_pop_int);
    FIXED_SLOT(lm_pop_real);
    FIXED_SLOT(lm_pop_string);
    FIXED_SLOT(lm_pop_usertype);
    FIXED_SLOT(lm_pop_value);
    FIXED_SLOT(lm_push_int);
    FIXED_SLOT(lm_push_real);
    FIXED_SLOT(lm_push_string);
    FIXED_SLOT(lm_push_usertype);
    FIXED_SLOT(lm_push_value);
    FIXED_SLOT(lm_begin_class);
    FIXED_SLOT(lm_end_class);
    FIXED_SLOT(lm_get_class_userdata);
    FIXED_SLOT(lm_set_class_userdata);
    FIXED_SLOT(lm_get_value_by_name);
    FIXED_SLOT(lm_add_var);
    FIXED_SLOT(lm_get_var);
    FIXED_SLOT(lm_get_var_name);
    FIXED_SLOT(lm_get_var_value);
    FIXED_SLOT(lm_set_var_value);
    FIXED_SLOT(lm_init_array);
    FIXED_SLOT(lm_get_array_len);
    FIXED_SLOT(lm_get_array_elem);
    FIXED_SLOT(lm_set_array_elem);
    FIXED_SLOT(lm_init_coll);
    FIXED_SLOT(lm_get_coll);
    FIXED_SLOT(lm_set_coll);
    FIXED_SLOT(lm_remove_coll);
    FIXED_SLOT(lm_count_coll);
    FIXED_SLOT(lm_keys_of_coll);
    FIXED_SLOT(lm_make_ref_value);
    FIXED_SLOT(lm_get_ref_value);
    FIXED_SLOT(lm_ref_value);
    FIXED_SLOT(lm_unref_value);
    FIXED_SLOT(lm_set_alive_checker);
    FIXED_SLOT(lm_set_alive_checker_of_value);
    FIXED_SLOT(lm_override_value);
    FIXED_SLOT(lm_dispose_value);
    FIXED_SLOT(lm_get_routine);
    FIXED_SLOT(lm_set_routine);
    FIXED_SLOT(lm_eval_routine);
    FIXED_SLOT(lm_get_routine_type);
    FIXED_SLOT(lm_load_string);
    FIXED_SLOT(lm_load_file);
    FIXED_SLOT(lm_run);
    FIXED_SLOT(lm_debug_get);
    FIXED_SLOT(lm_debug_set);
    FIXED_SLOT(lm_debug_get_stack_trace);
    FIXED_SLOT(lm_debug_set_stepped_handler);
    FIXED_SLOT(lm_get_type_string);
    FIXED_SLOT(lm_raise_error);
    FIXED_SLOT(lm_get_last_error);
    FIXED_SLOT(lm_gc);
    FIXED_SLOT(lm_memdup);
    FIXED_SLOT(lmp_pop_mem);
    FIXED_SLOT(lmp_push_mem);
    FIXED_SLOT(lmp_new_stk);
    FIXED_SLOT(lmp_is_stk);
    FIXED_SLOT(lmp_push_stk_type);
    FIXED_SLOT(lmp_register_stk_type_name);
    FIXED_SLOT(lmp_get_stk_type_name);
    FIXED_SLOT(lmp_get_stk_type);
    FIXED_SLOT(lmp_get_stk);
    FIXED_SLOT(lmp_get_stk_data);
    FIXED_SLOT(lmp_new_ref);
    FIXED_SLOT(lmp_is_ref);
    FIXED_SLOT(lmp_gc_ref);
    FIXED_SLOT(lmp_push_ref_type);
    FIXED_SLOT(lmp_register_ref_type_name);
    FIXED_SLOT(lmp_get_ref_type_name);
    FIXED_SLOT(lmp_get_ref_type);
    FIXED_SLOT(lmp_get_ref_ptr);
    // Slots 92 to 95 share two function names. A name with two overloads has no single address, so
    // the cast to the slot's own type picks the one that fits. FIXED_SLOT would not do for the
    // _args slots, which are named differently from their functions.
    OVERLOADED_SLOT(lmp_eval_routine, lmp_eval_routine);
    OVERLOADED_SLOT(lmp_eval_routine_args, lmp_eval_routine);
    OVERLOADED_SLOT(lmp_eval_routine_with_return, lmp_eval_routine_with_return);
    OVERLOADED_SLOT(lmp_eval_routine_with_return_args, lmp_eval_routine_with_return);
    FIXED_SLOT(lmp_destroy_importing_directories);
    FIXED_SLOT(lmp_get_importing_directories);
    FIXED_SLOT(lmp_set_importing_directories);
    FIXED_SLOT(lmp_try_import);
    FIXED_SLOT(lmp_get_error_message);
    FIXED_SLOT(lmp_debug_get_stopped);
    FIXED_SLOT(lmp_debug_set_stopped);
    FIXED_SLOT(lmp_debug_get_quitted);
    FIXED_SLOT(lmp_debug_set_quitted);
    FIXED_SLOT(lmp_func_raise_string);
    FIXED_SLOT(lmp_add_alive_checker);
    FIXED_SLOT(lmp_remove_alive_checker);
    FIXED_SLOT(lmp_add_call_handler);
    FIXED_SLOT(lmp_remove_call_handler);
    FIXED_SLOT(lmp_add_disposing_handler);
    FIXED_SLOT(lmp_remove_disposing_handler);
    FIXED_SLOT(lmp_add_gc_handler);
    FIXED_SLOT(lmp_remove_gc_handler);
    FIXED_SLOT(lmp_add_purging_handler);
    FIXED_SLOT(lmp_remove_purging_handler);
    FIXED_SLOT(lmp_get_interpreter);
    FIXED_SLOT(lmp_get_interpreter_plus);
    FIXED_SLOT(lmp_get_async);
    FIXED_SLOT(lmp_set_async);
    FIXED_SLOT(lmp_get_audio);
    FIXED_SLOT(lmp_set_audio);
    FIXED_SLOT(lmp_get_co_dispatcher);
    FIXED_SLOT(lmp_set_co_dispatcher);
    FIXED_SLOT(lmp_get_file_pather);
    FIXED_SLOT(lmp_set_file_pather);
    FIXED_SLOT(lmp_get_memory_block);
    FIXED_SLOT(lmp_set_memory_block);
    FIXED_SLOT(lmp_get_multithreaded);
    FIXED_SLOT(lmp_set_multithreaded);
    FIXED_SLOT(lmp_get_network_manager);
    FIXED_SLOT(lmp_set_network_manager);
    FIXED_SLOT(lmp_get_work_queue);
    FIXED_SLOT(lmp_set_work_queue);
    FIXED_SLOT(lmp_timestamp);
    FIXED_SLOT(lmp_ulltime_to_dsecond);
    FIXED_SLOT(lmp_dsecond_to_ulltime);
    FIXED_SLOT(lmp_ticks);
    FIXED_SLOT(lmp_sleep);
    FIXED_SLOT(lmp_srand);
    FIXED_SLOT(lmp_cpu_core_count);
    FIXED_SLOT(lmp_get_forked_root);
    FIXED_SLOT(lmp_pop_stdstring);
    FIXED_SLOT(lmm_allocated_bytes);
    FIXED_SLOT(complex_color_to_value);
    FIXED_SLOT(complex_color_from_value);
    FIXED_SLOT(complex_vec2f_to_value);
    FIXED_SLOT(complex_vec2f_from_value);
    FIXED_SLOT(complex_vec3f_to_value);
    FIXED_SLOT(complex_vec3f_from_value);
    FIXED_SLOT(complex_vec4f_to_value);
    FIXED_SLOT(complex_vec4f_from_value);
    FIXED_SLOT(complex_mat3x3f_to_value);
    FIXED_SLOT(complex_mat3x3f_from_value);
    FIXED_SLOT(complex_mat4x4f_to_value);
    FIXED_SLOT(complex_mat4x4f_from_value);
    FIXED_SLOT(driver_step_on_to_value);
    FIXED_SLOT(driver_step_on_from_value);
    FIXED_SLOT(driver_sprite_to_value);
    FIXED_SLOT(driver_sprite_from_value);
    FIXED_SLOT(driver_layer_to_value);
    FIXED_SLOT(driver_layer_from_value);
    FIXED_SLOT(driver_quantized_to_value);
    FIXED_SLOT(driver_quantized_from_value);
    FIXED_SLOT(driver_true_color_to_value);
    FIXED_SLOT(driver_true_color_from_value);
    // The table jumps from 165 to 197 here: slots 166 to 196 are the driver_sdl functions, which
    // fed_slots supplies.
    FIXED_SLOT(archive_create);
    FIXED_SLOT(archive_destroy);
    FIXED_SLOT(bytes_create);
    FIXED_SLOT(bytes_destroy);
    FIXED_SLOT(bytes_to_value);
    FIXED_SLOT(bytes_from_value);
    FIXED_SLOT(file_add_writting_handler);
    FIXED_SLOT(file_remove_writting_handler);
    FIXED_SLOT(file_create);
    FIXED_SLOT(file_destroy);
    FIXED_SLOT(file_get_config);
    FIXED_SLOT(file_read_all);
    FIXED_SLOT(file_infos_create);
    FIXED_SLOT(file_infos_destroy);
    FIXED_SLOT(file_info_create);
    FIXED_SLOT(file_info_destroy);
    FIXED_SLOT(directory_infos_create);
    FIXED_SLOT(directory_infos_destroy);
    FIXED_SLOT(directory_info_create);
    FIXED_SLOT(directory_info_destroy);
    FIXED_SLOT(network_to_value);
    FIXED_SLOT(network_from_value);
    // Slots 219 to 229, for sound, date and images, are passed over because they come from fed
    // too.
    FIXED_SLOT(platform_move_file);
    FIXED_SLOT(platform_move_directory);
    FIXED_SLOT(platform_copy_file);
    FIXED_SLOT(platform_copy_directory);
    FIXED_SLOT(platform_remove_file);
    FIXED_SLOT(platform_remove_directory);
    // Slots 236 to 239 hold the wrappers above rather than platform functions, so that the answer
    // lands in the caller's buffer. The wrappers live in an unnamed namespace, which leaves the
    // table as the way for other files to reach them.
    FIXED_SLOT(api_absolute_of);
    FIXED_SLOT(api_this_path);
    FIXED_SLOT(api_document_path);
    FIXED_SLOT(api_current_directory);
    FIXED_SLOT(platform_surf);
    FIXED_SLOT(platform_explore);
    // Slot 242 is the last one filled here. Slots 243 to 246 come from fed, and plugin_open sets
    // 247 and 248 itself after this returns, so a table filled by this function alone is not yet
    // complete.
    FIXED_SLOT(platform_msgbox);
}
