/*
 * Keeps one ordered list of names as the single source for code that must visit the whole table,
 * and proves at compile time that the list and LMPAPI agree. An enum built from the list gives
 * each name its position, and static_asserts then compare that position with the member's real
 * offset, so the list comes first, the enum second and the checks last. The same list drives
 * plugin_make_api, once for its parameters and once for its assignments. Nothing here runs: a
 * mismatch stops the build of whatever includes the header.
 */
#pragma once
// The names of the host-function table's 249 slots in slot order, for code
// that treats every slot alike: LMPAPI_SLOTS(X) expands X(name) once per
// slot. The checks below hold the list to the table's own layout, so a slot
// added, moved or renamed in plugin_abi.h must be mended here too.
#include <cstddef>

#include "plugin_abi.h"

// X has to bring its own separators, because the list puts nothing between the names: the enum
// passes a macro that ends in a comma, the parameter list of plugin_make_api one that begins with
// a comma, and its body one that ends in a semicolon. The numbers are for the reader and no check
// looks at them, so a slot put in the middle means renumbering those after it by hand. They must
// stay in block comments: lines are joined at the backslashes before comments are removed, so a
// line comment would swallow the rest of the list.
#define LMPAPI_SLOTS(X) \
    X(lm_ver)                                     /* 0 */ \
    X(lm_ver_string)                              /* 1 */ \
    X(lmh_ver)                                    /* 2 */ \
    X(lmh_ver_string)                             /* 3 */ \
    X(lm_open)                                    /* 4 */ \
    X(lm_close)                                   /* 5 */ \
    X(lm_reset)                                   /* 6 */ \
    X(lm_fork)                                    /* 7 */ \
    X(lm_join)                                    /* 8 */ \
    X(lm_get_forked_from)                         /* 9 */ \
    X(lm_register_func)                           /* 10 */ \
    X(lm_remove_func)                             /* 11 */ \
    X(lm_remove_reserved_func)                    /* 12 */ \
    X(lm_begin_module)                            /* 13 */ \
    X(lm_end_module)                              /* 14 */ \
    X(lm_attempt_func_begin)                      /* 15 */ \
    X(lm_attempt_func_end)                        /* 16 */ \
    X(lm_attempt_open_bracket)                    /* 17 */ \
    X(lm_attempt_close_bracket)                   /* 18 */ \
    X(lm_has_arg)                                 /* 19 */ \
    X(lm_pop_int)                                 /* 20 */ \
    X(lm_pop_real)                                /* 21 */ \
    X(lm_pop_string)                              /* 22 */ \
    X(lm_pop_usertype)                            /* 23 */ \
    X(lm_pop_value)                               /* 24 */ \
    X(lm_push_int)                                /* 25 */ \
    X(lm_push_real)                               /* 26 */ \
    X(lm_push_string)                             /* 27 */ \
    X(lm_push_usertype)                           /* 28 */ \
    X(lm_push_value)                              /* 29 */ \
    X(lm_begin_class)                             /* 30 */ \
    X(lm_end_class)                               /* 31 */ \
    X(lm_get_class_userdata)                      /* 32 */ \
    X(lm_set_class_userdata)                      /* 33 */ \
    X(lm_get_value_by_name)                       /* 34 */ \
    X(lm_add_var)                                 /* 35 */ \
    X(lm_get_var)                                 /* 36 */ \
    X(lm_get_var_name)                            /* 37 */ \
    X(lm_get_var_value)                           /* 38 */ \
    X(lm_set_var_value)                           /* 39 */ \
    X(lm_init_array)                              /* 40 */ \
    X(lm_get_array_len)                           /* 41 */ \
    X(lm_get_array_elem)                          /* 42 */ \
    X(lm_set_array_elem)                          /* 43 */ \
    X(lm_init_coll)                               /* 44 */ \
    X(lm_get_coll)                                /* 45 */ \
    X(lm_set_coll)                                /* 46 */ \
    X(lm_remove_coll)                             /* 47 */ \
    X(lm_count_coll)                              /* 48 */ \
    X(lm_keys_of_coll)                            /* 49 */ \
    X(lm_make_ref_value)                          /* 50 */ \
    X(lm_get_ref_value)                           /* 51 */ \
    X(lm_ref_value)                               /* 52 */ \
    X(lm_unref_value)                             /* 53 */ \
    X(lm_set_alive_checker)                       /* 54 */ \
    X(lm_set_alive_checker_of_value)              /* 55 */ \
    X(lm_override_value)                          /* 56 */ \
    X(lm_dispose_value)                           /* 57 */ \
    X(lm_get_routine)                             /* 58 */ \
    X(lm_set_routine)                             /* 59 */ \
    X(lm_eval_routine)                            /* 60 */ \
    X(lm_get_routine_type)                        /* 61 */ \
    X(lm_load_string)                             /* 62 */ \
    X(lm_load_file)                               /* 63 */ \
    X(lm_run)                                     /* 64 */ \
    X(lm_debug_get)                               /* 65 */ \
    X(lm_debug_set)                               /* 66 */ \
    X(lm_debug_get_stack_trace)                   /* 67 */ \
    X(lm_debug_set_stepped_handler)               /* 68 */ \
    X(lm_get_type_string)                         /* 69 */ \
    X(lm_raise_error)                             /* 70 */ \
    X(lm_get_last_error)                          /* 71 */ \
    X(lm_gc)                                      /* 72 */ \
    X(lm_memdup)                                  /* 73 */ \
    X(lmp_pop_mem)                                /* 74 */ \
    X(lmp_push_mem)                               /* 75 */ \
    X(lmp_new_stk)                                /* 76 */ \
    X(lmp_is_stk)                                 /* 77 */ \
    X(lmp_push_stk_type)                          /* 78 */ \
    X(lmp_register_stk_type_name)                 /* 79 */ \
    X(lmp_get_stk_type_name)                      /* 80 */ \
    X(lmp_get_stk_type)                           /* 81 */ \
    X(lmp_get_stk)                                /* 82 */ \
    X(lmp_get_stk_data)                           /* 83 */ \
    X(lmp_new_ref)                                /* 84 */ \
    X(lmp_is_ref)                                 /* 85 */ \
    X(lmp_gc_ref)                                 /* 86 */ \
    X(lmp_push_ref_type)                          /* 87 */ \
    X(lmp_register_ref_type_name)                 /* 88 */ \
    X(lmp_get_ref_type_name)                      /* 89 */ \
    X(lmp_get_ref_type)                           /* 90 */ \
    X(lmp_get_ref_ptr)                            /* 91 */ \
    X(lmp_eval_routine)                           /* 92 */ \
    X(lmp_eval_routine_args)                      /* 93 */ \
    X(lmp_eval_routine_with_return)               /* 94 */ \
    X(lmp_eval_routine_with_return_args)          /* 95 */ \
    X(lmp_destroy_importing_directories)          /* 96 */ \
    X(lmp_get_importing_directories)              /* 97 */ \
    X(lmp_set_importing_directories)              /* 98 */ \
    X(lmp_try_import)                             /* 99 */ \
    X(lmp_get_error_message)                      /* 100 */ \
    X(lmp_debug_get_stopped)                      /* 101 */ \
    X(lmp_debug_set_stopped)                      /* 102 */ \
    X(lmp_debug_get_quitted)                      /* 103 */ \
    X(lmp_debug_set_quitted)                      /* 104 */ \
    X(lmp_func_raise_string)                      /* 105 */ \
    X(lmp_add_alive_checker)                      /* 106 */ \
    X(lmp_remove_alive_checker)                   /* 107 */ \
    X(lmp_add_call_handler)                       /* 108 */ \
    X(lmp_remove_call_handler)                    /* 109 */ \
    X(lmp_add_disposing_handler)                  /* 110 */ \
    X(lmp_remove_disposing_handler)               /* 111 */ \
    X(lmp_add_gc_handler)                         /* 112 */ \
    X(lmp_remove_gc_handler)                      /* 113 */ \
    X(lmp_add_purging_handler)                    /* 114 */ \
    X(lmp_remove_purging_handler)                 /* 115 */ \
    X(lmp_get_interpreter)                        /* 116 */ \
    X(lmp_get_interpreter_plus)                   /* 117 */ \
    X(lmp_get_async)                              /* 118 */ \
    X(lmp_set_async)                              /* 119 */ \
    X(lmp_get_audio)                              /* 120 */ \
    X(lmp_set_audio)                              /* 121 */ \
    X(lmp_get_co_dispatcher)                      /* 122 */ \
    X(lmp_set_co_dispatcher)                      /* 123 */ \
    X(lmp_get_file_pather)                        /* 124 */ \
    X(lmp_set_file_pather)                        /* 125 */ \
    X(lmp_get_memory_block)                       /* 126 */ \
    X(lmp_set_memory_block)                       /* 127 */ \
    X(lmp_get_multithreaded)                      /* 128 */ \
    X(lmp_set_multithreaded)                      /* 129 */ \
    X(lmp_get_network_manager)                    /* 130 */ \
    X(lmp_set_network_manager)                    /* 131 */ \
    X(lmp_get_work_queue)                         /* 132 */ \
    X(lmp_set_work_queue)                         /* 133 */ \
    X(lmp_timestamp)                              /* 134 */ \
    X(lmp_ulltime_to_dsecond)                     /* 135 */ \
    X(lmp_dsecond_to_ulltime)                     /* 136 */ \
    X(lmp_ticks)                                  /* 137 */ \
    X(lmp_sleep)                                  /* 138 */ \
    X(lmp_srand)                                  /* 139 */ \
    X(lmp_cpu_core_count)                         /* 140 */ \
    X(lmp_get_forked_root)                        /* 141 */ \
    X(lmp_pop_stdstring)                          /* 142 */ \
    X(lmm_allocated_bytes)                        /* 143 */ \
    X(complex_color_to_value)                     /* 144 */ \
    X(complex_color_from_value)                   /* 145 */ \
    X(complex_vec2f_to_value)                     /* 146 */ \
    X(complex_vec2f_from_value)                   /* 147 */ \
    X(complex_vec3f_to_value)                     /* 148 */ \
    X(complex_vec3f_from_value)                   /* 149 */ \
    X(complex_vec4f_to_value)                     /* 150 */ \
    X(complex_vec4f_from_value)                   /* 151 */ \
    X(complex_mat3x3f_to_value)                   /* 152 */ \
    X(complex_mat3x3f_from_value)                 /* 153 */ \
    X(complex_mat4x4f_to_value)                   /* 154 */ \
    X(complex_mat4x4f_from_value)                 /* 155 */ \
    X(driver_step_on_to_value)                    /* 156 */ \
    X(driver_step_on_from_value)                  /* 157 */ \
    X(driver_sprite_to_value)                     /* 158 */ \
    X(driver_sprite_from_value)                   /* 159 */ \
    X(driver_layer_to_value)                      /* 160 */ \
    X(driver_layer_from_value)                    /* 161 */ \
    X(driver_quantized_to_value)                  /* 162 */ \
    X(driver_quantized_from_value)                /* 163 */ \
    X(driver_true_color_to_value)                 /* 164 */ \
    X(driver_true_color_from_value)               /* 165 */ \
    X(driver_sdl_true_color_load_from_file)       /* 166 */ \
    X(driver_sdl_true_color_load_from_bytes)      /* 167 */ \
    X(driver_sdl_input_field_open)                /* 168 */ \
    X(driver_sdl_input_field_close)               /* 169 */ \
    X(driver_sdl_code_edit_open)                  /* 170 */ \
    X(driver_sdl_code_edit_close)                 /* 171 */ \
    X(driver_sdl_palette_load)                    /* 172 */ \
    X(driver_sdl_tiles_load)                      /* 173 */ \
    X(driver_sdl_select_surface)                  /* 174 */ \
    X(driver_sdl_deselect_surface)                /* 175 */ \
    X(driver_sdl_get_clip)                        /* 176 */ \
    X(driver_sdl_set_clip)                        /* 177 */ \
    X(driver_sdl_copy_surface)                    /* 178 */ \
    X(driver_sdl_copy_renderable)                 /* 179 */ \
    X(driver_sdl_copy_plot)                       /* 180 */ \
    X(driver_sdl_copy_line)                       /* 181 */ \
    X(driver_sdl_copy_circle)                     /* 182 */ \
    X(driver_sdl_copy_ellipse)                    /* 183 */ \
    X(driver_sdl_copy_arc)                        /* 184 */ \
    X(driver_sdl_copy_bezier)                     /* 185 */ \
    X(driver_sdl_copy_rectangle)                  /* 186 */ \
    X(driver_sdl_copy_trigon)                     /* 187 */ \
    X(driver_sdl_copy_polygon)                    /* 188 */ \
    X(driver_sdl_copy_string)                     /* 189 */ \
    X(driver_sdl_get_touch)                       /* 190 */ \
    X(driver_sdl_get_renderable_size)             /* 191 */ \
    X(driver_sdl_compose_blend_modes)             /* 192 */ \
    X(driver_sdl_get_renderer_blend_mode)         /* 193 */ \
    X(driver_sdl_set_renderer_blend_mode)         /* 194 */ \
    X(driver_sdl_get_pressed_button)              /* 195 */ \
    X(driver_sdl_get_button_name)                 /* 196 */ \
    X(archive_create)                             /* 197 */ \
    X(archive_destroy)                            /* 198 */ \
    X(bytes_create)                               /* 199 */ \
    X(bytes_destroy)                              /* 200 */ \
    X(bytes_to_value)                             /* 201 */ \
    X(bytes_from_value)                           /* 202 */ \
    X(file_add_writting_handler)                  /* 203 */ \
    X(file_remove_writting_handler)               /* 204 */ \
    X(file_create)                                /* 205 */ \
    X(file_destroy)                               /* 206 */ \
    X(file_get_config)                            /* 207 */ \
    X(file_read_all)                              /* 208 */ \
    X(file_infos_create)                          /* 209 */ \
    X(file_infos_destroy)                         /* 210 */ \
    X(file_info_create)                           /* 211 */ \
    X(file_info_destroy)                          /* 212 */ \
    X(directory_infos_create)                     /* 213 */ \
    X(directory_infos_destroy)                    /* 214 */ \
    X(directory_info_create)                      /* 215 */ \
    X(directory_info_destroy)                     /* 216 */ \
    X(network_to_value)                           /* 217 */ \
    X(network_from_value)                         /* 218 */ \
    X(audio_sfx)                                  /* 219 */ \
    X(date_time_now)                              /* 220 */ \
    X(image_create)                               /* 221 */ \
    X(image_destroy)                              /* 222 */ \
    X(image_load_file)                            /* 223 */ \
    X(image_load_bytes)                           /* 224 */ \
    X(image_get_width)                            /* 225 */ \
    X(image_get_height)                           /* 226 */ \
    X(image_get_pixel)                            /* 227 */ \
    X(image_set_pixel)                            /* 228 */ \
    X(image_get_bytes)                            /* 229 */ \
    X(platform_move_file)                         /* 230 */ \
    X(platform_move_directory)                    /* 231 */ \
    X(platform_copy_file)                         /* 232 */ \
    X(platform_copy_directory)                    /* 233 */ \
    X(platform_remove_file)                       /* 234 */ \
    X(platform_remove_directory)                  /* 235 */ \
    X(api_absolute_of)                            /* 236 */ \
    X(api_this_path)                              /* 237 */ \
    X(api_document_path)                          /* 238 */ \
    X(api_current_directory)                      /* 239 */ \
    X(platform_surf)                              /* 240 */ \
    X(platform_explore)                           /* 241 */ \
    X(platform_msgbox)                            /* 242 */ \
    X(system_get_api_get_clipboard_text_enabled)  /* 243 */ \
    X(system_set_api_get_clipboard_text_enabled)  /* 244 */ \
    X(system_get_api_sys_enabled)                 /* 245 */ \
    X(system_set_api_sys_enabled)                 /* 246 */ \
    X(internal)                                   /* 247 */ \
    X(driverManager)                              /* 248 */

namespace plugin_slot_order {

// With no values given, the first name is 0 and each next one is 1 more: lm_ver is 0, lm_fork 7,
// driverManager 248. The enumerators share their names with host functions such as lm_open, and
// the namespace around them keeps the two apart. The positions matter beyond this build, since a
// compiled plugin reaches a slot by its offset: a shared object built with another order would
// call the wrong function, and the version number compared in load_shared_object is what the host
// has to tell such a plugin by.
enum : std::size_t {
// The comma closes each entry, the last one too, which is why count can follow the list directly.
// A name listed twice would declare the same enumerator twice and fail to compile. The helper
// macro is undefined as soon as the list is expanded, so that a file including this header does
// not inherit it and may define one of the same name.
#define PLUGIN_SLOT_INDEX(name) name,
    // The list takes the values 0 to 248, so count, which gets the next one, is 249: the number of
    // slots, with no figure to keep up by hand. It has to stay right behind the list, since an
    // enumerator put between the two would raise it by one and break the size check at the end.
    // For the same reason a slot cannot itself be called count.
    LMPAPI_SLOTS(PLUGIN_SLOT_INDEX)
#undef PLUGIN_SLOT_INDEX
        count
};

// The word name stands for two things here. Inside offsetof it is the member of LMPAPI; in the
// product it is the enumerator, found before a function of the same name because the check stands
// inside the namespace. With pointers of 8 bytes lm_fork must start at 7 times 8, which is 56, and
// with pointers of 4 bytes at 28, so the rule holds for either size. Together with the size check
// it demands that slots lie back to back, each as wide as a pointer. The name is also turned into
// text, so a failed check says which slot is out of place.
#define PLUGIN_SLOT_IN_PLACE(name) \
    static_assert(offsetof(LMPAPI, name) == sizeof(void*) * name, #name " is not at its place in the list");
// Take pointers of 8 bytes. If lm_reset were dropped from the list, lm_fork would count as 6 and
// be expected at 48 while the table has it at 56, and the slots after it would fail too. Dropping
// driverManager, the last, shifts nothing: the size check that follows catches it, as 248 times 8
// is 1984 and the table takes 1992. It also catches a slot added only at the end of LMPAPI.
// Whether a slot gets a value is not checked: one that is listed but never assigned compiles and
// stays null.
LMPAPI_SLOTS(PLUGIN_SLOT_IN_PLACE)
#undef PLUGIN_SLOT_IN_PLACE
static_assert(sizeof(void*) * count == sizeof(LMPAPI), "the list names every slot");

}  // namespace plugin_slot_order
