#pragma once
// The plain records and codes of the BASIC core that cross its embedding
// interface: values, data types, error and result codes and the callback
// shapes. No functions, so plugins built apart from the host include it too.
#include <cstddef>
#include <cstdint>

typedef enum lm_data_e {
    LM_TYPE_NIL = 0,
    LM_TYPE_UNKNOWN = 1 << 0,
    LM_TYPE_INTEGER = 1 << 1,
    LM_TYPE_REAL = 1 << 2,
    LM_TYPE_NUMBER = LM_TYPE_INTEGER | LM_TYPE_REAL,
    LM_TYPE_STRING = 1 << 3,
    LM_TYPE_TYPE = 1 << 4,
    LM_TYPE_USERTYPE = 1 << 5,
    LM_TYPE_USERTYPE_REF = 1 << 6,
    LM_TYPE_ARRAY = 1 << 7,
    LM_TYPE_LIST = 1 << 8,
    LM_TYPE_LIST_ITERATOR = 1 << 9,
    LM_TYPE_DICT = 1 << 10,
    LM_TYPE_COLLECTION = LM_TYPE_LIST | LM_TYPE_DICT,
    LM_TYPE_DICT_ITERATOR = 1 << 11,
    LM_TYPE_ITERATOR = LM_TYPE_LIST_ITERATOR | LM_TYPE_DICT_ITERATOR,
    LM_TYPE_CLASS = 1 << 12,
    LM_TYPE_ROUTINE = 1 << 13
} lm_data_e;

typedef enum lm_error_e {
    LM_SUCCESS = 0,
    LM_FUNC_ALREADY_EXISTS,
    LM_FUNC_NOT_EXISTS,
    LM_NOT_SUPPORTED,
    LM_OPEN_FILE_FAILED,
    LM_SYMBOL_TOO_LONG,
    LM_INVALID_CHAR,
    LM_INVALID_MODULE,
    LM_EMPTY_PROGRAM,
    LM_PROGRAM_TOO_LONG,
    LM_SYNTAX_ERROR,
    LM_OUT_OF_MEMORY,
    LM_OVERFLOW,
    LM_UNEXPECTED_TYPE,
    LM_INVALID_STRING,
    LM_INTEGER_EXPECTED,
    LM_NUMBER_EXPECTED,
    LM_STRING_EXPECTED,
    LM_VAR_EXPECTED,
    LM_INDEX_OUT_OF_BOUND,
    LM_CANNOT_FIND_WITH_INDEX,
    LM_TOO_MANY_DIMENSIONS,
    LM_RANK_OUT_OF_BOUND,
    LM_INVALID_ID_USAGE,
    LM_DUPLICATE_ID,
    LM_INCOMPLETE_STRUCTURE,
    LM_LABEL_NOT_EXISTS,
    LM_NO_RETURN_POINT,
    LM_COLON_EXPECTED,
    LM_COMMA_EXPECTED,
    LM_COMMA_OR_SEMICOLON_EXPECTED,
    LM_OPEN_BRACKET_EXPECTED,
    LM_CLOSE_BRACKET_EXPECTED,
    LM_NESTED_TOO_MUCH,
    LM_OPERATION_FAILED,
    LM_OPERATOR_EXPECTED,
    LM_ASSIGN_OPERATOR_EXPECTED,
    LM_THEN_EXPECTED,
    LM_ELSE_EXPECTED,
    LM_ENDIF_EXPECTED,
    LM_TO_EXPECTED,
    LM_NEXT_EXPECTED,
    LM_UNTIL_EXPECTED,
    LM_LOOP_VAR_EXPECTED,
    LM_JUMP_LABEL_EXPECTED,
    LM_CALCULATION_ERROR,
    LM_INVALID_EXPRESSION,
    LM_DIVIDE_BY_ZERO,
    LM_WRONG_FUNCTION_REACHED,
    LM_CANNOT_SUSPEND_HERE,
    LM_CANNOT_MIX_INSTRUCTIONAL_AND_STRUCTURED,
    LM_INVALID_ROUTINE,
    LM_ROUTINE_EXPECTED,
    LM_DUPLICATE_ROUTINE,
    LM_INVALID_CLASS,
    LM_CLASS_EXPECTED,
    LM_DUPLICATE_CLASS,
    LM_HASH_AND_COMPARE_MUST_BE_PROVIDED_TOGETHER,
    LM_INVALID_LAMBDA,
    LM_EMPTY_COLLECTION,
    LM_LIST_EXPECTED,
    LM_INVALID_ITERATOR,
    LM_ITERABLE_EXPECTED,
    LM_COLLECTION_EXPECTED,
    LM_COLLECTION_OR_ITERATOR_EXPECTED,
    LM_REFERENCED_TYPE_EXPECTED,
    LM_EXTENDED_ABORT
} lm_error_e;

// Result codes of native functions, statements and the embedding functions.
enum {
    LM_FUNC_OK = 0,
    LM_FUNC_IGNORE = 1,
    LM_FUNC_WARNING = 2,
    LM_FUNC_ERR = 3,
    LM_FUNC_BYE = 4,
    LM_FUNC_SUSPEND = 5,
    LM_FUNC_END = 6,
    LM_LOOP_BREAK = 101,
    LM_LOOP_CONTINUE = 102,
    LM_SUB_RETURN = 103,
    LM_EXTENDED_ABORT_BASE = 201
};

struct lm_interpreter_t;
struct _usertype_ref_t;
struct _array_t;
struct _list_t;
struct _list_it_t;
struct _dict_t;
struct _dict_it_t;
struct _class_t;
struct _routine_t;

enum { LM_USERTYPE_SIZE = 72 };

typedef union lm_value_u {
    int integer;
    float real;
    char* string;
    lm_data_e type;
    unsigned char usertype[LM_USERTYPE_SIZE];
    _usertype_ref_t* usertype_ref;
    _array_t* array;
    _list_t* list;
    _list_it_t* list_it;
    _dict_t* dict;
    _dict_it_t* dict_it;
    _class_t* instance;
    _routine_t* routine;
} lm_value_u;

#pragma pack(push, 1)
typedef struct lm_value_t {
    lm_data_e type;
    lm_value_u value;
} lm_value_t;
#pragma pack(pop)

typedef int (*lm_func_t)(lm_interpreter_t* s, void** l);

typedef enum lm_routine_type_e {
    LM_ROUTINE_TYPE_SCRIPT = 1,
    LM_ROUTINE_TYPE_LAMBDA = 2,
    LM_ROUTINE_TYPE_NATIVE = 3
} lm_routine_type_e;

// A native routine reads its arguments through the source it is handed: from
// the program text when called by a script (va null), from the caller's
// array when called by the host. ia counts the arguments taken so far.
typedef int (*lm_has_routine_arg_func_t)(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, unsigned* ia,
                                         void* r);
typedef int (*lm_pop_routine_arg_func_t)(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, unsigned* ia,
                                         void* r, lm_value_t* out);
typedef int (*lm_routine_func_t)(lm_interpreter_t* s, void** l, lm_value_t* va, unsigned ca, void* r,
                                 lm_has_routine_arg_func_t has_arg, lm_pop_routine_arg_func_t pop_arg);
typedef void (*lm_error_handler_t)(lm_interpreter_t* s, lm_error_e err, const char* message, const char* file,
                                   int pos, unsigned short row, unsigned short col, int abort_code);
typedef int (*lm_debug_stepped_handler_t)(lm_interpreter_t* s, void** l, const char* file, int pos,
                                          unsigned short row, unsigned short col);
typedef int (*lm_print_func_t)(const char* format, ...);
typedef int (*lm_input_func_t)(const char* prompt, char* buffer, int size);
typedef int (*lm_import_handler_t)(lm_interpreter_t* s, const char* name);
// The collector asks checkers for values kept outside the interpreter's
// reach; a checker calls the marker once for each such value.
typedef void (*lm_alive_marker_t)(lm_interpreter_t* s, void* data, lm_value_t value);
typedef void (*lm_alive_checker_t)(lm_interpreter_t* s, void* data, lm_alive_marker_t marker);
typedef void (*lm_alive_value_checker_t)(lm_interpreter_t* s, void* data, lm_value_t value,
                                         lm_alive_marker_t marker);

// The callbacks the core calls to destroy, copy, hash, order and print the
// data behind a user-type reference.
typedef void (*lm_dtor_func_t)(lm_interpreter_t* s, void* data);
typedef void* (*lm_clone_func_t)(lm_interpreter_t* s, void* data);
typedef unsigned (*lm_hash_func_t)(lm_interpreter_t* s, void* data);
typedef int (*lm_cmp_func_t)(lm_interpreter_t* s, void* a, void* b);
typedef int (*lm_fmt_func_t)(lm_interpreter_t* s, void* data, char* buffer, unsigned size);

// Overrides a referenced value can carry: six operator slots (the bit's
// position is the slot), the collection override and the member override.
typedef enum lm_meta_func_e {
    LM_META_FUNC_ADD = 1 << 0,
    LM_META_FUNC_SUB = 1 << 1,
    LM_META_FUNC_MUL = 1 << 2,
    LM_META_FUNC_DIV = 1 << 3,
    LM_META_FUNC_MOD = 1 << 4,
    LM_META_FUNC_NEG = 1 << 5,
    LM_META_FUNC_COLL = 1 << 6,
    LM_META_FUNC_MEMBER = 1 << 7
} lm_meta_func_e;

// What a member or collection override answers: bit 1 handled, bit 2 the
// override pushed the result itself.
typedef enum lm_meta_status_e {
    LM_META_STATUS_NONE = 0,
    LM_META_STATUS_HANDLED = 1,
    LM_META_STATUS_PUSHED = 2,
    LM_META_STATUS_ANSWERED = LM_META_STATUS_HANDLED | LM_META_STATUS_PUSHED
} lm_meta_status_e;

typedef int (*lm_meta_operator_t)(lm_interpreter_t* s, void** l, lm_value_t* left, lm_value_t* right,
                                  lm_value_t* result);
typedef int (*lm_meta_func_t)(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name);
