/*
 * Lays out the table of function pointers through which a plugin calls the host, and the block
 * through which the host calls a plugin's hooks. A plugin keeps the table from load_plugin and, in
 * use_plugin, registers script functions on the interpreter it is given. Those functions receive
 * the core's handle and a cursor, and pass both on from slot to slot. Position is the contract: a
 * compiled plugin holds byte offsets, not names, so the asserts at the end pin the sizes and
 * landmarks. Standard library types cross as well, so both sides need the same library layout.
 */
#pragma once
// The plugin interface of the player: everything a plugin author needs to
// build a shared object that the player loads from "plugins/x64".
//
// A plugin exports, with C names (the host also finds them under the name
// with a leading underscore):
//   unsigned int get_plugin_version();            must answer LMP_PLUGIN_VERSION
//   void load_plugin(LMPAPI* api);                once, with the host's table
//   void unload_plugin();                          once, at the end
//   void use_plugin(LMPInterpreter* p, bool first); once per interpreter, to
//                                                  register script functions
//   unsigned int filter_plugin();                  optional: the plugin's
//                                                  identity; a second plugin
//                                                  of the same identity is refused
// A plugin never links against the host by name: it calls the host through
// the table, which stays valid from load_plugin to the end of the process.
//
// The table's layout is fixed: 249 pointer-sized slots, slot i at byte
// offset 8 * i, no header and no version field.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "complex_values.h"
#include "driver_types.h"
#include "lm_values.h"
#include "lmp_shared_types.h"

// Host objects a plugin only holds by pointer and reaches through the table.
class Archive;
// An incomplete type such as this can be pointed to, but not created, copied or properly deleted
// here. Its lifetime therefore runs through table slots, 199 and 200 in this case.
class Bytes;
class DirectoryInfo;
class DirectoryInfos;
// The virtual interface is declared in driver_code_edit.h. A plugin includes that header to call
// members on the control it gets from slot 170.
class DriverCodeEdit;
class DriverInputField;
class DriverLayer;
class DriverManager;
class DriverQuantized;
class DriverSprite;
class DriverTrueColor;
class File;
class FileInfo;
class FileInfos;
class Image;
class Network;
struct AudioSfx;
struct AudioWave;
struct DriverTiles;
struct LMPImportingDirs;

// The block a plugin may fill in; slot 247 of the table points at it. The
// host zero-fills it once and sets nothing in it; the driver and the GUI
// shell act on a member only when a plugin has set it.
struct LMPAPI_Internal {
    const char* title;          // the window title at the splash; null keeps it
    const unsigned char* logo;  // a boot logo picture shown at the splash
    // A bare pointer carries no length, so logo and logoSize have to be set together, with the
    // size counted in bytes.
    unsigned int logoSize;
    // Sits at offset 20, straight after the four-byte logoSize at 16. canvasHeight follows at 24,
    // and four bytes of padding bring eventHook to 32. Widening one of these three integers would
    // move the hooks behind them.
    int canvasWidth;  // taken with canvasHeight when both are larger
    int canvasHeight;
    // A member holds one function, so a plugin that stores its own hook replaces one stored
    // earlier. To keep both, read the old pointer first and call it from the new hook. The event
    // comes as void*, the same form DriverCodeEdit::event takes, so a hook can hand it on without
    // SDL headers.
    void (*eventHook)(Driver*, void* sdlEvent);
    // Held as void*, so the compiler checks no signature here: a function stored in it needs a
    // cast and must match what the caller casts it back to.
    void* guiHook;  // the GUI shell's error hook
    // The window size arrives by value and the canvas size by pointer, so a hook can write a new
    // canvas width and height back to the caller.
    bool (*resizeHook)(Driver*, int windowWidth, int windowHeight, int* canvasWidth, int* canvasHeight);
    void (*wheelHook)(Driver*, int dx, int dy, int canvasX, int canvasY);
    // Besides the int result, the hook can answer through exitCode and continueFlag, which point
    // at variables of the caller.
    int (*frameHook)(Driver*, int* exitCode, bool* continueFlag, float elapsedSeconds);
    // The input kinds come by reference, so a change made here reaches the caller. They are bits:
    // touch and key together are 1 | 4 = 5. The | operator on this enum yields an int, so storing
    // the result needs static_cast<DriverInputTypes>.
    void (*updateHook)(Driver*, unsigned long long now, double delta, DriverInputTypes& inputs);
    void (*focusHook)(Driver*, bool gained);
    // Returns nothing, so it can only take note of the close; quitHook below is the one of the two
    // that gives the driver an answer.
    void (*closedHook)(Driver*);
    bool (*quitHook)(Driver*);
    void* reserved[2];  // empty by design: room the block keeps; plugins leave it null
};

// Function slots have no initialiser, while the two pointers at the end start null. A table
// declared without braces therefore holds indeterminate function pointers; LMPAPI api{} sets them
// to null. A member inserted in the middle shifts the ones behind it by eight bytes, and a plugin
// already built would then call the wrong function through its old offset.
struct LMPAPI {
    // Versions: the core's, then the host's.
    unsigned long (*lm_ver)(void);        // 0
    char const* (*lm_ver_string)(void);   // 1
    // These numbers describe the core and the host. They are not what get_plugin_version returns,
    // which is LMP_PLUGIN_VERSION.
    unsigned long (*lmh_ver)(void);       // 2
    char const* (*lmh_ver_string)(void);  // 3

    // The embedding interface of the core. A plugin's script function follows the
    // native-function protocol of slots 15 to 29: open (15, 17), pop while slot
    // 19 answers true (20 to 24), close (16, 18), push at most one result (25 to
    // 29), returning the first failing step's code.
    int (*lm_open)(lm_interpreter_t**);                                                             // 4
    // Takes the address of the handle, not the handle, as slots 4, 6 and 8 do too. Most other core
    // slots take the plain pointer.
    int (*lm_close)(lm_interpreter_t**);                                                            // 5
    int (*lm_reset)(lm_interpreter_t**, unsigned char);                                             // 6
    int (*lm_fork)(lm_interpreter_t**, lm_interpreter_t*, unsigned char);                           // 7
    int (*lm_join)(lm_interpreter_t**);                                                             // 8
    int (*lm_get_forked_from)(lm_interpreter_t*, lm_interpreter_t**);                               // 9
    // The callback type is lm_func_t from lm_values.h written out. use_plugin receives an
    // LMPInterpreter, while this slot wants the core's handle, so a plugin converts with slot 116
    // before it registers a function.
    int (*lm_register_func)(lm_interpreter_t*, char const*, int (*)(lm_interpreter_t*, void**));    // 10
    int (*lm_remove_func)(lm_interpreter_t*, char const*);                                          // 11
    int (*lm_remove_reserved_func)(lm_interpreter_t*, char const*);                                 // 12
    int (*lm_begin_module)(lm_interpreter_t*, char const*);                                         // 13
    int (*lm_end_module)(lm_interpreter_t*);                                                        // 14
    // Every step of the protocol takes the same s and l that the script function received. l is
    // the position in the calling program, and passing the same one along lets each step carry on
    // where the last one stopped.
    int (*lm_attempt_func_begin)(lm_interpreter_t*, void**);                                        // 15
    int (*lm_attempt_func_end)(lm_interpreter_t*, void**);                                          // 16
    int (*lm_attempt_open_bracket)(lm_interpreter_t*, void**);                                      // 17
    int (*lm_attempt_close_bracket)(lm_interpreter_t*, void**);                                     // 18
    // The answer is read the other way round from the neighbouring slots: nonzero means that an
    // argument is waiting, whereas in a result code zero is LM_FUNC_OK and nonzero is one of the
    // other outcomes.
    int (*lm_has_arg)(lm_interpreter_t*, void**);                                                   // 19
    int (*lm_pop_int)(lm_interpreter_t*, void**, int*);                                             // 20
    int (*lm_pop_real)(lm_interpreter_t*, void**, float*);                                          // 21
    int (*lm_pop_string)(lm_interpreter_t*, void**, char**);                                        // 22
    int (*lm_pop_usertype)(lm_interpreter_t*, void**, void**);                                      // 23
    // The output is a whole 76-byte value with its type tag, so the caller must look at type
    // before reading a member of the union. Slots 20 to 23 write a bare int, float or pointer
    // instead.
    int (*lm_pop_value)(lm_interpreter_t*, void**, lm_value_t*);                                    // 24
    int (*lm_push_int)(lm_interpreter_t*, void**, int);                                             // 25
    int (*lm_push_real)(lm_interpreter_t*, void**, float);                                          // 26
    int (*lm_push_string)(lm_interpreter_t*, void**, char*);                                        // 27
    int (*lm_push_usertype)(lm_interpreter_t*, void**, void*);                                      // 28
    // The value is passed as a copy of 76 bytes, so changes the callee makes to its parameter do
    // not show in the caller's variable.
    int (*lm_push_value)(lm_interpreter_t*, void**, lm_value_t);                                    // 29
    int (*lm_begin_class)(lm_interpreter_t*, void**, char const*, lm_value_t**, int, lm_value_t*);  // 30
    int (*lm_end_class)(lm_interpreter_t*, void**);                                                 // 31
    int (*lm_get_class_userdata)(lm_interpreter_t*, void**, void**);                                // 32
    int (*lm_set_class_userdata)(lm_interpreter_t*, void**, void*);                                 // 33
    int (*lm_get_value_by_name)(lm_interpreter_t*, void**, char const*, lm_value_t*);               // 34
    int (*lm_add_var)(lm_interpreter_t*, void**, char const*, lm_value_t, unsigned char);           // 35
    // Gives the variable as an opaque void*, which slots 37 to 39 then take to read its name or to
    // read and set its value.
    int (*lm_get_var)(lm_interpreter_t*, void**, void**, unsigned char);                            // 36
    int (*lm_get_var_name)(lm_interpreter_t*, void*, char**);                                       // 37
    int (*lm_get_var_value)(lm_interpreter_t*, void*, lm_value_t*);                                 // 38
    int (*lm_set_var_value)(lm_interpreter_t*, void*, lm_value_t);                                  // 39
    int (*lm_init_array)(lm_interpreter_t*, void**, lm_data_e, int*, int, void**);                  // 40
    int (*lm_get_array_len)(lm_interpreter_t*, void**, void*, int, int*);                           // 41
    // An element's position is a pointer to ints followed by their count, one int for each
    // dimension: int at[2] = {2, 3} is passed as at and 2.
    int (*lm_get_array_elem)(lm_interpreter_t*, void**, void*, int*, int, lm_value_t*);             // 42
    int (*lm_set_array_elem)(lm_interpreter_t*, void**, void*, int*, int, lm_value_t);              // 43
    int (*lm_init_coll)(lm_interpreter_t*, void**, lm_value_t*);                                    // 44
    int (*lm_get_coll)(lm_interpreter_t*, void**, lm_value_t, lm_value_t, lm_value_t*);             // 45
    // Three values go in by copy, the collection, the key and the new value, which makes 3 * 76 =
    // 228 bytes of arguments. Their shared type means that swapping two of them still compiles.
    int (*lm_set_coll)(lm_interpreter_t*, void**, lm_value_t, lm_value_t, lm_value_t);              // 46
    int (*lm_remove_coll)(lm_interpreter_t*, void**, lm_value_t, lm_value_t);                       // 47
    int (*lm_count_coll)(lm_interpreter_t*, void**, lm_value_t, int*);                              // 48
    // The keys go into an array supplied by the caller, with its capacity as the last argument.
    // Ask slot 48 for the count first and size the array from it: ten keys need 10 * 76 = 760
    // bytes.
    int (*lm_keys_of_coll)(lm_interpreter_t*, void**, lm_value_t, lm_value_t*, int);                // 49
    // The five callbacks are, in order, the destroy, copy, hash, compare and print shapes named in
    // lm_values.h. They receive the data pointer passed as the second argument.
    int (*lm_make_ref_value)(lm_interpreter_t*, void*, lm_value_t*, void (*)(lm_interpreter_t*, void*),
                             void* (*)(lm_interpreter_t*, void*), unsigned int (*)(lm_interpreter_t*, void*),
                             int (*)(lm_interpreter_t*, void*, void*),
                             int (*)(lm_interpreter_t*, void*, char*, unsigned int));  // 50
    int (*lm_get_ref_value)(lm_interpreter_t*, void**, lm_value_t, void**);            // 51
    int (*lm_ref_value)(lm_interpreter_t*, void**, lm_value_t);                        // 52
    int (*lm_unref_value)(lm_interpreter_t*, void**, lm_value_t);                      // 53
    // A value that a plugin keeps in its own memory is out of the collector's sight. The checker
    // has to call the marker it is handed once for each such value, or the collector has no sign
    // that the value is still in use.
    int (*lm_set_alive_checker)(lm_interpreter_t*, void (*)(lm_interpreter_t*, void*,
                                                            void (*)(lm_interpreter_t*, void*, lm_value_t)));  // 54
    int (*lm_set_alive_checker_of_value)(lm_interpreter_t*, void**, lm_value_t,
                                         void (*)(lm_interpreter_t*, void*, lm_value_t,
                                                  void (*)(lm_interpreter_t*, void*, lm_value_t)));  // 55
    // The override travels as void*, so its signature goes unchecked. lm_values.h has two shapes:
    // lm_meta_operator_t, with left, right and result, and lm_meta_func_t, with a value and a
    // name. The function must fit the kind of override named by the enum bit.
    int (*lm_override_value)(lm_interpreter_t*, void**, lm_value_t, lm_meta_func_e, void*);          // 56
    int (*lm_dispose_value)(lm_interpreter_t*, lm_value_t);                                          // 57
    int (*lm_get_routine)(lm_interpreter_t*, void**, char const*, lm_value_t*);                      // 58
    // The native function is an lm_routine_func_t. It starts its own argument counter at zero and
    // passes the counter's address to both callbacks: after two of two arguments are popped the
    // counter is 2, equal to ca. Reading through the callbacks instead of va matters, because va
    // is null when a script makes the call.
    int (*lm_set_routine)(lm_interpreter_t*, void**, char const*,
                          int (*)(lm_interpreter_t*, void**, lm_value_t*, unsigned int, void*,
                                  int (*)(lm_interpreter_t*, void**, lm_value_t*, unsigned int, unsigned int*, void*),
                                  int (*)(lm_interpreter_t*, void**, lm_value_t*, unsigned int, unsigned int*, void*,
                                          lm_value_t*)),
                          unsigned char);                                                                   // 59
    // The argument array comes with its length, and the result goes through the last pointer. The
    // length counts values, not bytes.
    int (*lm_eval_routine)(lm_interpreter_t*, void**, lm_value_t, lm_value_t*, unsigned int, lm_value_t*);  // 60
    int (*lm_get_routine_type)(lm_interpreter_t*, lm_value_t, lm_routine_type_e*);                          // 61
    int (*lm_load_string)(lm_interpreter_t*, char const*, unsigned char);                                   // 62
    // Shares its char const* parameter with slot 62, but this one names a file and that one holds
    // the program text, so mixing them up compiles.
    int (*lm_load_file)(lm_interpreter_t*, char const*);                                                    // 63
    int (*lm_run)(lm_interpreter_t*, unsigned char);                                                        // 64
    int (*lm_debug_get)(lm_interpreter_t*, char const*, lm_value_t*);                                       // 65
    int (*lm_debug_set)(lm_interpreter_t*, char const*, lm_value_t);                                        // 66
    int (*lm_debug_get_stack_trace)(lm_interpreter_t*, void**, char**, unsigned int);                       // 67
    int (*lm_debug_set_stepped_handler)(lm_interpreter_t*, int (*)(lm_interpreter_t*, void**, char const*, int,
                                                                   unsigned short, unsigned short));           // 68
    char const* (*lm_get_type_string)(lm_data_e);                                                              // 69
    int (*lm_raise_error)(lm_interpreter_t*, void**, lm_error_e, int);                                         // 70
    // Returns an lm_error_e, a different scale from the LM_FUNC_ result codes: 3 is
    // LM_NOT_SUPPORTED here, but LM_FUNC_ERR as a result code. The message, position, row and
    // column come back through the pointers.
    lm_error_e (*lm_get_last_error)(lm_interpreter_t*, char const**, int*, unsigned short*, unsigned short*);  // 71
    int (*lm_gc)(lm_interpreter_t*, int*);                                                                     // 72
    // The second argument counts bytes to copy and has to include the terminating zero for text:
    // "abc" needs 4, not 3.
    char* (*lm_memdup)(char const*, unsigned int);                                                             // 73

    // The object wrapper: memory, stacked and referenced types, routine calls,
    // importing directories, error messages, debug flags, handler sets, the
    // interpreter's services, time and counting.
    char* (*lmp_pop_mem)(unsigned int);                                                       // 74
    // Gives back a block taken from slot 74. The size is not passed again, so the pointer must be
    // the very one that slot 74 returned.
    void (*lmp_push_mem)(char*);                                                              // 75
    // The payload is 68 bytes passed by value, and with the four-byte type number it fills the 72
    // bytes of a user-type value. A Mat4x4F takes 64 and fits; larger data has to live behind a
    // referenced value, made in slot 84.
    LMPStacked (*lmp_new_stk)(lm_interpreter_t*, lm_value_t*, unsigned int, LMPStackedData);  // 76
    // Ask this before slots 81 to 83. The payload is a union, so reading an integer value as a
    // stacked one would take unrelated bytes for its type number.
    bool (*lmp_is_stk)(lm_value_t);                                                           // 77
    // Answers with status bits, not a result code: 0 means not handled, 1 handled, and 1 | 2 = 3
    // handled with the result already pushed. Comparing it with LM_FUNC_OK would turn the meaning
    // round.
    lm_meta_status_e (*lmp_push_stk_type)(lm_interpreter_t*, void**, lm_value_t*);            // 78
    void (*lmp_register_stk_type_name)(lm_interpreter_t*, unsigned int, char const*);         // 79
    char const* (*lmp_get_stk_type_name)(lm_interpreter_t*, unsigned int);                    // 80
    unsigned int (*lmp_get_stk_type)(lm_value_t);                                             // 81
    LMPStacked (*lmp_get_stk)(lm_value_t);                                                    // 82
    void (*lmp_get_stk_data)(lm_value_t, LMPStackedData*);                                    // 83
    // The last callback has the same C++ type as the print callback of slot 50 but a different
    // argument: it receives the LMPReferenced record, while the others receive the data. The
    // compiler cannot tell the two apart, so a formatter that treats its argument as the data
    // reads the wrong memory.
    LMPReferenced* (*lmp_new_ref)(lm_interpreter_t*, lm_value_t*, long, void*, void (*)(lm_interpreter_t*, void*),
                                  void* (*)(lm_interpreter_t*, void*), unsigned int (*)(lm_interpreter_t*, void*),
                                  int (*)(lm_interpreter_t*, void*, void*),
                                  int (*)(lm_interpreter_t*, void*, char*, unsigned int));                       // 84
    bool (*lmp_is_ref)(lm_value_t);                                                                              // 85
    int (*lmp_gc_ref)(lm_interpreter_t*, lm_value_t);                                                            // 86
    lm_meta_status_e (*lmp_push_ref_type)(lm_interpreter_t*, void**, lm_value_t*, char const*, LMPReferenced*);  // 87
    // Type numbers of referenced values are long, those of stacked values unsigned int in slot 79,
    // and each kind has its own register and lookup slots.
    void (*lmp_register_ref_type_name)(lm_interpreter_t*, long, char const*);                                    // 88
    char const* (*lmp_get_ref_type_name)(lm_interpreter_t*, long);                                               // 89
    long (*lmp_get_ref_type)(LMPReferenced*);                                                                    // 90
    // Works on the record, not on an lm_value_t. LMPBytes carries the record's data pointer
    // together with its extra word, 16 bytes in all.
    void* (*lmp_get_ref_ptr)(LMPReferenced*, LMPBytes*);                                                         // 91
    int (*lmp_eval_routine)(lm_interpreter_t*, void**, lm_value_t);                                              // 92
    // The four ways to call a routine have separate names because a table member is one pointer
    // and cannot be overloaded. The std::vector goes by reference, so host and plugin must agree
    // on its layout; the size asserts below do not look inside it.
    int (*lmp_eval_routine_args)(lm_interpreter_t*, void**, lm_value_t, std::vector<lm_value_t> const&);         // 93
    int (*lmp_eval_routine_with_return)(lm_interpreter_t*, void**, lm_value_t, lm_value_t*);                     // 94
    int (*lmp_eval_routine_with_return_args)(lm_interpreter_t*, void**, lm_value_t, lm_value_t*,
                                             std::vector<lm_value_t> const&);          // 95
    void (*lmp_destroy_importing_directories)(LMPInterpreter*);                        // 96
    char const* (*lmp_get_importing_directories)(LMPInterpreter*);                     // 97
    LMPImportingDirs* (*lmp_set_importing_directories)(LMPInterpreter*, char const*);  // 98
    // The callback is a plain function pointer, so it cannot capture anything; state for it
    // travels in the void* argument beside it.
    unsigned char (*lmp_try_import)(LMPInterpreter*, char const*, bool (*)(LMPInterpreter*, char const*, void*),
                                    void*);                                // 99
    char const* (*lmp_get_error_message)(int);                             // 100
    bool (*lmp_debug_get_stopped)(LMPInterpreter*);                        // 101
    void (*lmp_debug_set_stopped)(LMPInterpreter*, bool);                  // 102
    bool (*lmp_debug_get_quitted)(LMPInterpreter*);                        // 103
    void (*lmp_debug_set_quitted)(LMPInterpreter*, bool);                  // 104
    int (*lmp_func_raise_string)(lm_interpreter_t*, void**, char const*);  // 105
    // The const reference can bind to a temporary std::function built from a lambda. A lambda
    // stored this way has its code in the plugin, so it must be removed before that code goes
    // away.
    void (*lmp_add_alive_checker)(
        LMPInterpreter*,
        std::function<void(lm_interpreter_t*, void*, void (*)(lm_interpreter_t*, void*, lm_value_t))> const&);  // 106
    // std::function has no comparison between two functions, and two lambdas with the same text
    // are different types. Keep the object that was added and pass that one, instead of writing
    // the lambda again.
    void (*lmp_remove_alive_checker)(
        LMPInterpreter*,
        std::function<void(lm_interpreter_t*, void*, void (*)(lm_interpreter_t*, void*, lm_value_t))> const&);  // 107
    // The host receives a bare pointer to an abstract class, so the handler has to outlive its
    // registration: remove it before destroying it. LMPCallHandler has no virtual destructor, so
    // delete it through its own type, not through this pointer type.
    void (*lmp_add_call_handler)(LMPInterpreter*, LMPCallHandler*);                                             // 108
    void (*lmp_remove_call_handler)(LMPInterpreter*, LMPCallHandler*);                                          // 109
    // Of the four handler classes this one has a virtual destructor, which takes places in its
    // virtual table after onDispose. Adding a destructor to the others would change the tables
    // that plugins were built with.
    void (*lmp_add_disposing_handler)(LMPInterpreter*, LMPDisposingHandler*);                                   // 110
    void (*lmp_remove_disposing_handler)(LMPInterpreter*, LMPDisposingHandler*);                                // 111
    void (*lmp_add_gc_handler)(LMPInterpreter*, LMPGCHandler*);                                                 // 112
    void (*lmp_remove_gc_handler)(LMPInterpreter*, LMPGCHandler*);                                              // 113
    void (*lmp_add_purging_handler)(LMPInterpreter*, LMPPurgingHandler*);                                       // 114
    void (*lmp_remove_purging_handler)(LMPInterpreter*, LMPPurgingHandler*);                                    // 115
    lm_interpreter_t* (*lmp_get_interpreter)(LMPInterpreter*);                                                  // 116
    // The way back from slot 116. A script function is handed the core's handle and needs this
    // call before it can use the slots that take an LMPInterpreter.
    LMPInterpreter* (*lmp_get_interpreter_plus)(lm_interpreter_t*);                                             // 117
    bool (*lmp_get_async)(LMPInterpreter*);                                                                     // 118
    void (*lmp_set_async)(LMPInterpreter*, bool);                                                               // 119
    // The services from here to slot 133 travel as void*, so a mistaken cast compiles. What a
    // getter returns must be cast to the type that the matching setter was given.
    void* (*lmp_get_audio)(LMPInterpreter*);                                                                    // 120
    void (*lmp_set_audio)(LMPInterpreter*, void*);                                                              // 121
    void* (*lmp_get_co_dispatcher)(LMPInterpreter*);                                                            // 122
    void (*lmp_set_co_dispatcher)(LMPInterpreter*, void*);                                                      // 123
    void* (*lmp_get_file_pather)(LMPInterpreter*);                                                              // 124
    void (*lmp_set_file_pather)(LMPInterpreter*, void*);                                                        // 125
    void* (*lmp_get_memory_block)(LMPInterpreter*);                                                             // 126
    void (*lmp_set_memory_block)(LMPInterpreter*, void*);                                                       // 127
    bool (*lmp_get_multithreaded)(LMPInterpreter*);                                                             // 128
    void (*lmp_set_multithreaded)(LMPInterpreter*, bool);                                                       // 129
    void* (*lmp_get_network_manager)(LMPInterpreter*);                                                          // 130
    void (*lmp_set_network_manager)(LMPInterpreter*, void*);                                                    // 131
    void* (*lmp_get_work_queue)(LMPInterpreter*);                                                               // 132
    void (*lmp_set_work_queue)(LMPInterpreter*, void*);                                                         // 133
    unsigned long long (*lmp_timestamp)(void);                                                                  // 134
    double (*lmp_ulltime_to_dsecond)(unsigned long long);                                                       // 135
    // Mirrors slot 135: one turns an unsigned long long into a double and this one goes back. A
    // double has 53 bits of precision, so a very large count can lose its lowest bits on the way.
    unsigned long long (*lmp_dsecond_to_ulltime)(double);                                                       // 136
    unsigned long (*lmp_ticks)(void);                                                                           // 137
    void (*lmp_sleep)(int);                                                                                     // 138
    void (*lmp_srand)(void);                                                                                    // 139
    unsigned int (*lmp_cpu_core_count)(void);                                                                   // 140
    int (*lmp_get_forked_root)(lm_interpreter_t*, lm_interpreter_t**);                                          // 141
    // Writes into a std::string owned by the caller, where slot 22 hands out a char*. The host
    // assigns to the plugin's object, so both need the same string layout.
    int (*lmp_pop_stdstring)(lm_interpreter_t*, void**, std::string*);                                          // 142
    unsigned long (*lmm_allocated_bytes)(void);                                                                 // 143

    // Script values to and from the shared value types and the driver's
    // records; a _from_value converter answers null for a value of another type.
    lm_value_t (*complex_color_to_value)(lm_interpreter_t*, void**, Color4B*);                         // 144
    // Test the returned pointer before using the record: null means that the script passed a value
    // of another type. The value goes in by copy here, while the object converters from slot 159
    // on take its address.
    Color4B* (*complex_color_from_value)(lm_interpreter_t*, void**, lm_value_t, Color4B*);             // 145
    // Takes a Vec4F although the script value has two components; x and y are the ones used. A
    // Vec2F is 8 bytes against 16 and cannot stand in for it.
    lm_value_t (*complex_vec2f_to_value)(lm_interpreter_t*, void**, Vec4F*);                           // 146
    Vec4F* (*complex_vec2f_from_value)(lm_interpreter_t*, void**, lm_value_t, Vec4F*);                 // 147
    lm_value_t (*complex_vec3f_to_value)(lm_interpreter_t*, void**, Vec4F*);                           // 148
    Vec4F* (*complex_vec3f_from_value)(lm_interpreter_t*, void**, lm_value_t, Vec4F*);                 // 149
    lm_value_t (*complex_vec4f_to_value)(lm_interpreter_t*, void**, Vec4F*);                           // 150
    Vec4F* (*complex_vec4f_from_value)(lm_interpreter_t*, void**, lm_value_t, Vec4F*);                 // 151
    // A 3 × 3 matrix travels in the 4 × 4 record, four floats to a line, so entry (i, j) is m[4 *
    // i + j]: (1, 2) is m[6] and (2, 2) is m[10]. Packing nine floats in a row would put six of
    // them in the wrong place.
    lm_value_t (*complex_mat3x3f_to_value)(lm_interpreter_t*, void**, Mat4x4F*);                       // 152
    Mat4x4F* (*complex_mat3x3f_from_value)(lm_interpreter_t*, void**, lm_value_t, Mat4x4F*);           // 153
    lm_value_t (*complex_mat4x4f_to_value)(lm_interpreter_t*, void**, Mat4x4F*);                       // 154
    Mat4x4F* (*complex_mat4x4f_from_value)(lm_interpreter_t*, void**, lm_value_t, Mat4x4F*);           // 155
    lm_value_t (*driver_step_on_to_value)(lm_interpreter_t*, void**, DriverStepOn*);                   // 156
    DriverStepOn* (*driver_step_on_from_value)(lm_interpreter_t*, void**, lm_value_t, DriverStepOn*);  // 157
    lm_value_t (*driver_sprite_to_value)(lm_interpreter_t*, void**, DriverSprite*);                    // 158
    // Takes a pointer to the value, as the converters of slots 161, 163 and 165 do, and returns
    // the object's own pointer with no record to fill in.
    DriverSprite* (*driver_sprite_from_value)(lm_interpreter_t*, void**, lm_value_t*);                 // 159
    lm_value_t (*driver_layer_to_value)(lm_interpreter_t*, void**, DriverLayer*);                      // 160
    DriverLayer* (*driver_layer_from_value)(lm_interpreter_t*, void**, lm_value_t*);                   // 161
    lm_value_t (*driver_quantized_to_value)(lm_interpreter_t*, void**, DriverQuantized*);              // 162
    DriverQuantized* (*driver_quantized_from_value)(lm_interpreter_t*, void**, lm_value_t*);           // 163
    lm_value_t (*driver_true_color_to_value)(lm_interpreter_t*, void**, DriverTrueColor*);             // 164
    DriverTrueColor* (*driver_true_color_from_value)(lm_interpreter_t*, void**, lm_value_t*);          // 165

    // The SDL driver's functions that draw at once, load and query on the main
    // driver (slot 248 reaches it).
    DriverTrueColor* (*driver_sdl_true_color_load_from_file)(Driver*, char const*, bool,
                                                             void (**)(Driver*, DriverTrueColor*,
                                                                       void (*)(Driver*, DriverTrueColor*)),
                                                             void (**)(Driver*, DriverTrueColor*));  // 166
    // The length is an int, so a size_t has to be checked before it is narrowed. The last two
    // parameters are addresses of function-pointer variables, not callbacks, and those variables
    // need exactly these types.
    DriverTrueColor* (*driver_sdl_true_color_load_from_bytes)(Driver*, unsigned char const*, int,
                                                              void (**)(Driver*, DriverTrueColor*,
                                                                        void (*)(Driver*, DriverTrueColor*)),
                                                              void (**)(Driver*, DriverTrueColor*));  // 167
    DriverInputField* (*driver_sdl_input_field_open)(bool, int);                                      // 168
    void (*driver_sdl_input_field_close)(DriverInputField*);                                          // 169
    DriverCodeEdit* (*driver_sdl_code_edit_open)(Driver*);                                            // 170
    // Closes what slot 170 opened. Text got from the control is valid until its next call or the
    // close, so copy it before calling this.
    void (*driver_sdl_code_edit_close)(DriverCodeEdit*);                                              // 171
    Color4B* (*driver_sdl_palette_load)(Driver*, char const*, int*, bool);                            // 172
    DriverTiles* (*driver_sdl_tiles_load)(Driver*, DriverPalette const*, char const*, bool);          // 173
    // Valid batch codes run from 0 to 4. DRIVER_BATCH_COUNT is 5, the number of surfaces, and not
    // an index to pass here.
    DriverRendererBatches (*driver_sdl_select_surface)(Driver*, DriverRendererBatches);               // 174
    void (*driver_sdl_deselect_surface)(Driver*, DriverRendererBatches);                              // 175
    // Fills the record that slot 177 takes as const, so a plugin can read the clip, set its own
    // and put the old one back afterwards.
    void (*driver_sdl_get_clip)(Driver*, Vec4F*);                                                     // 176
    void (*driver_sdl_set_clip)(Driver*, Vec4F const*);                                               // 177
    // The two rectangles share a type, and so do the two closing bools, so arguments in the wrong
    // order compile without a word.
    int (*driver_sdl_copy_surface)(Driver*, DriverSurface*, Vec4F const*, Vec4F const*, double, Vec2F const*, bool,
                                   bool);  // 178
    // Same parameters as slot 178 except for the second, an unsigned id in place of a surface
    // record. Slot 191 takes the same kind of argument to report a size.
    int (*driver_sdl_copy_renderable)(Driver*, unsigned int, Vec4F const*, Vec4F const*, double, Vec2F const*, bool,
                                      bool);                                                                 // 179
    int (*driver_sdl_copy_plot)(Driver*, Vec2F const*, Color4B const*);                                      // 180
    int (*driver_sdl_copy_line)(Driver*, Vec2F const*, Vec2F const*, int, Color4B const*);                   // 181
    int (*driver_sdl_copy_circle)(Driver*, Vec2F const*, float, bool, Color4B const*);                       // 182
    int (*driver_sdl_copy_ellipse)(Driver*, Vec2F const*, float, float, bool, Color4B const*);               // 183
    int (*driver_sdl_copy_arc)(Driver*, Vec2F const*, float, float, float, bool, bool, Color4B const*);      // 184
    int (*driver_sdl_copy_bezier)(Driver*, Vec2F const*, int, int, Color4B const*);                          // 185
    int (*driver_sdl_copy_rectangle)(Driver*, Vec4F const*, float*, bool, Color4B const*);                   // 186
    int (*driver_sdl_copy_trigon)(Driver*, Vec2F const*, Vec2F const*, Vec2F const*, bool, Color4B const*);  // 187
    // The points are a bare pointer, so the int has to tell how many Vec2F records follow. It
    // counts points, not floats: a triangle is 3, with 24 bytes of data.
    int (*driver_sdl_copy_polygon)(Driver*, Vec2F const*, int, bool, Color4B const*);                        // 188
    int (*driver_sdl_copy_string)(Driver*, float, float, char const*, Color4B const*);                       // 189
    // A point off the canvas is (-1, -1), so check the coordinates before using them as an index.
    // The touch counts as down while at least one of its three flags is set.
    bool (*driver_sdl_get_touch)(Driver*, DriverTouch*, int);                                                // 190
    bool (*driver_sdl_get_renderable_size)(Driver*, unsigned int, Vec2F*);                                   // 191
    // Takes two factors and an operation for colour, then the same for alpha, in the order of
    // SDL_ComposeCustomBlendMode. Ordinary alpha blending is 5, 6, 1 for colour and 2, 6, 1 for
    // alpha. The result need not be a named mode; the enum has a fixed 32-bit type, so it can hold
    // the other values too.
    DriverRendererBlendModes (*driver_sdl_compose_blend_modes)(DriverRendererBlendFactors, DriverRendererBlendFactors,
                                                               DriverRendererBlendOperations,
                                                               DriverRendererBlendFactors, DriverRendererBlendFactors,
                                                               DriverRendererBlendOperations);  // 192
    // Writes the current mode through the pointer, so a plugin can save it, change it with slot
    // 194 and restore it. The int is the call's result, not the mode.
    int (*driver_sdl_get_renderer_blend_mode)(Driver*, DriverRendererBlendModes*);              // 193
    int (*driver_sdl_set_renderer_blend_mode)(Driver*, DriverRendererBlendModes);               // 194
    // Look at kind before the other two fields: 1 is a joystick, 2 the keyboard, and other values
    // mean that the binding is empty.
    bool (*driver_sdl_get_pressed_button)(Driver*, DriverButton*);                              // 195
    bool (*driver_sdl_get_button_name)(Driver*, DriverButton const*, char*, unsigned long);     // 196

    // Library objects and services.
    Archive* (*archive_create)(unsigned int);                                        // 197
    // The create and destroy slots come in pairs. The class is incomplete in a plugin, so a delete
    // there could not run its destructor; the object has to go back through this call.
    void (*archive_destroy)(Archive*);                                               // 198
    Bytes* (*bytes_create)(void);                                                    // 199
    void (*bytes_destroy)(Bytes*);                                                   // 200
    lm_value_t (*bytes_to_value)(lm_interpreter_t*, void**, Bytes*);                 // 201
    Bytes* (*bytes_from_value)(lm_interpreter_t*, void**, lm_value_t*);              // 202
    // The handler is a plain function pointer, and such pointers can be compared, so slot 204
    // takes the same function again. It receives a C FILE*, which ties both sides to one C
    // library. Remove it before the plugin's code goes away.
    void (*file_add_writting_handler)(unsigned char (*)(FILE*, LMPReferenced*));     // 203
    void (*file_remove_writting_handler)(unsigned char (*)(FILE*, LMPReferenced*));  // 204
    File* (*file_create)(void);                                                      // 205
    void (*file_destroy)(File*);                                                     // 206
    // The answer comes back through the second string, with the bool as the result, so the string
    // must exist before the call.
    bool (*file_get_config)(std::string const&, std::string&);                       // 207
    bool (*file_read_all)(char const*, std::string&);                                // 208
    FileInfos* (*file_infos_create)(void);                                           // 209
    void (*file_infos_destroy)(FileInfos*);                                          // 210
    FileInfo* (*file_info_create)(char const*);                                      // 211
    void (*file_info_destroy)(FileInfo*);                                            // 212
    DirectoryInfos* (*directory_infos_create)(void);                                 // 213
    void (*directory_infos_destroy)(DirectoryInfos*);                                // 214
    DirectoryInfo* (*directory_info_create)(char const*);                            // 215
    void (*directory_info_destroy)(DirectoryInfo*);                                  // 216
    lm_value_t (*network_to_value)(lm_interpreter_t*, void**, Network*);             // 217
    Network* (*network_from_value)(lm_interpreter_t*, void**, lm_value_t*);          // 218
    AudioSfx* (*audio_sfx)(AudioWave*);                                              // 219
    unsigned long (*date_time_now)(int*, int*, int*);                                // 220
    Image* (*image_create)(void);                                                    // 221
    void (*image_destroy)(Image*);                                                   // 222
    bool (*image_load_file)(Image*, LMPInterpreter*, char const*);                   // 223
    // The length is an int, as in slot 167, and counts the bytes of the buffer.
    bool (*image_load_bytes)(Image*, unsigned char const*, int);                     // 224
    int (*image_get_width)(Image const*);                                            // 225
    int (*image_get_height)(Image const*);                                           // 226
    bool (*image_get_pixel)(Image const*, int, int, int*);                           // 227
    bool (*image_set_pixel)(Image*, int, int, int);                                  // 228
    // Returns writable bytes from a const Image, so the const here does not stop a plugin from
    // changing what the pointer leads to.
    unsigned char* (*image_get_bytes)(Image const*);                                 // 229

    // Platform functions and the two security switches. Slots 236 to 239 clear
    // the whole buffer and copy at most size - 1 bytes, so the path is always
    // terminated.
    bool (*platform_move_file)(char const*, char const*);       // 230
    bool (*platform_move_directory)(char const*, char const*);  // 231
    bool (*platform_copy_file)(char const*, char const*);       // 232
    bool (*platform_copy_directory)(char const*, char const*);  // 233
    bool (*platform_remove_file)(char const*, bool);            // 234
    bool (*platform_remove_directory)(char const*, bool);       // 235
    // The last int is the full size of the output buffer. With 8, at most 7 bytes are copied, so
    // "/opt/data" comes back as "/opt/da". There is no return value to report the cut, so a result
    // of size - 1 bytes may be incomplete.
    void (*api_absolute_of)(char const*, int, char*, int);      // 236
    void (*api_this_path)(char*, int);                          // 237
    void (*api_document_path)(char*, int);                      // 238
    void (*api_current_directory)(char*, int);                  // 239
    // Returns nothing, like the next two slots, so a plugin cannot learn from it whether the
    // platform call worked.
    void (*platform_surf)(char const*);                         // 240
    void (*platform_explore)(char const*);                      // 241
    void (*platform_msgbox)(char const*, char const*);          // 242
    bool (*system_get_api_get_clipboard_text_enabled)(void);    // 243
    // Neither switch takes an interpreter, so a plugin cannot set one for a single script. Read
    // the current state with the getter first if it has to be restored later.
    void (*system_set_api_get_clipboard_text_enabled)(bool);    // 244
    bool (*system_get_api_sys_enabled)(void);                   // 245
    void (*system_set_api_sys_enabled)(bool);                   // 246

    // The host's block (above) and the DriverManager instance.
    LMPAPI_Internal* internal = nullptr;     // 247
    DriverManager* driverManager = nullptr;  // 248
};

// What get_plugin_version must answer.
constexpr unsigned int LMP_PLUGIN_VERSION = 1;

// The plugin's exports, as the host calls them.
typedef unsigned int (*LMPGetPluginVersion)();
// The exports have C names, which carry no parameter types, so a lookup by name cannot notice a
// different signature. These typedefs and the plugin's definitions have to be changed together.
typedef void (*LMPLoadPlugin)(LMPAPI* api);
typedef void (*LMPUnloadPlugin)();
typedef void (*LMPUsePlugin)(LMPInterpreter* p, bool first);
// The one export that a plugin may leave out, so the looked-up pointer can be null and needs a
// test before the call.
typedef unsigned int (*LMPFilterPlugin)();

// Marks a plugin's export: a C name in the shared object's dynamic symbols.
#define LMP_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The byte offsets below are multiples of eight, which holds only with eight-byte pointers; a
// 32-bit build stops here.
static_assert(sizeof(void*) == 8, "the table is laid out for 64-bit pointers");
// 249 * 8 = 1992, so a slot added or dropped shows here. Two members swapped inside a group leave
// the size unchanged, which is why landmarks are pinned as well; between landmarks, the order
// rests on the slot numbers beside the members.
static_assert(sizeof(LMPAPI) == 1992, "the table is 249 pointer-sized slots");
// 160 is slot 20 written in bytes, 8 * 20, the offset a compiled plugin uses to call lm_pop_int.
static_assert(offsetof(LMPAPI, lm_ver) == 0 && offsetof(LMPAPI, lmh_ver) == 8 * 2 &&
                  offsetof(LMPAPI, lm_open) == 8 * 4 && offsetof(LMPAPI, lm_attempt_func_begin) == 8 * 15 &&
                  offsetof(LMPAPI, lm_pop_int) == 160 && offsetof(LMPAPI, lm_push_int) == 8 * 25 &&
                  offsetof(LMPAPI, lm_memdup) == 8 * 73,
              "the core's slots are 0 to 73");
// Pins both ends of the group, bytes 592 and 1144, so a slot moved across either border fails the
// build.
static_assert(offsetof(LMPAPI, lmp_pop_mem) == 8 * 74 && offsetof(LMPAPI, lmp_eval_routine) == 8 * 92 &&
                  offsetof(LMPAPI, lmp_eval_routine_with_return_args) == 8 * 95 &&
                  offsetof(LMPAPI, lmm_allocated_bytes) == 8 * 143,
              "the wrapper's slots are 74 to 143");
static_assert(offsetof(LMPAPI, complex_color_to_value) == 8 * 144 &&
                  offsetof(LMPAPI, driver_true_color_from_value) == 8 * 165,
              "the converters are slots 144 to 165");
// 1448 is 8 * 181, the slot beside driver_sdl_copy_line, and gives a check inside the long run of
// drawing calls.
static_assert(offsetof(LMPAPI, driver_sdl_true_color_load_from_file) == 8 * 166 &&
                  offsetof(LMPAPI, driver_sdl_copy_line) == 1448 &&
                  offsetof(LMPAPI, driver_sdl_get_button_name) == 8 * 196,
              "the driver's functions are slots 166 to 196");
static_assert(offsetof(LMPAPI, archive_create) == 8 * 197 && offsetof(LMPAPI, audio_sfx) == 8 * 219 &&
                  offsetof(LMPAPI, image_get_bytes) == 8 * 229,
              "the library services are slots 197 to 229");
static_assert(offsetof(LMPAPI, platform_move_file) == 8 * 230 &&
                  offsetof(LMPAPI, system_set_api_sys_enabled) == 8 * 246,
              "the platform functions are slots 230 to 246");
// The pointers sit at bytes 1976 and 1984, and 1984 + 8 gives the size of 1992, so nothing can
// follow them unnoticed.
static_assert(offsetof(LMPAPI, internal) == 8 * 247 && offsetof(LMPAPI, driverManager) == 8 * 248,
              "the two pointers close the table");
// Counts in 8-byte units: title, logo, logoSize with canvasWidth, and canvasHeight with its
// padding make four, so the hooks start at 32. The nine hooks end at 104, and the two reserved
// words bring the total to 120.
static_assert(sizeof(LMPAPI_Internal) == 120 && offsetof(LMPAPI_Internal, canvasWidth) == 20 &&
                  offsetof(LMPAPI_Internal, eventHook) == 8 * 4 && offsetof(LMPAPI_Internal, guiHook) == 8 * 5 &&
                  offsetof(LMPAPI_Internal, frameHook) == 8 * 8 && offsetof(LMPAPI_Internal, focusHook) == 8 * 10 &&
                  offsetof(LMPAPI_Internal, quitHook) == 8 * 12,
              "the block is fifteen 8-byte members");
// With natural alignment the union would start at 8 and the record would take 80 bytes. Packing
// puts it at 4, so pointers inside it are not aligned to eight; read them through the record
// instead of keeping the address of a member.
static_assert(sizeof(lm_value_t) == 76 && offsetof(lm_value_t, value) == 4, "a value is a packed type and payload");
static_assert(sizeof(LMPStacked) == 72 && sizeof(LMPBytes) == 16, "the wrapper's records as plugins see them");
// These records cross by pointer, and a size that differs between the two sides would make one
// read or write past the other's object.
static_assert(sizeof(Color4B) == 4 && sizeof(Vec2F) == 8 && sizeof(Vec4F) == 16 && sizeof(Mat4x4F) == 64,
              "the shared value types are plain floats and bytes");
