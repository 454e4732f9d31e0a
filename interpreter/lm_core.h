#pragma once
// Records of the BASIC core shared by its modules. Nothing outside
// interpreter/ includes this header; hosts and libraries use lm_api.h.
#include <cstddef>
#include <cstdint>

#include "lm_api.h"
#include "lm_containers.h"
#include "lm_wrapper_watch.h"

typedef enum _data_e {
    _KIND_NIL = 0,
    _KIND_UNKNOWN,
    _KIND_INTEGER,
    _KIND_REAL,
    _KIND_STRING,
    _KIND_TYPE,
    _KIND_USERTYPE,
    _KIND_USERTYPE_REF,
    _KIND_FUNC,
    _KIND_VAR,
    _KIND_ARRAY,
    _KIND_LIST,
    _KIND_LIST_ITERATOR,
    _KIND_DICT,
    _KIND_DICT_ITERATOR,
    _KIND_LABEL,
    _KIND_CLASS,
    _KIND_ROUTINE,
    _KIND_OUTER_SCOPE,
    _KIND_SEPARATOR,
    _KIND_IMPORT_BEGIN,
    _KIND_IMPORT_END,
    _KIND_EOL
} _data_e;

struct _object_t;
struct _running_context_t;
typedef unsigned (*_ref_count_t);
typedef void (*_unref_func_t)(struct _ref_t* header, void* record);

// Starts every counted record. A count of 1 means no holder; the counters are
// separate blocks so iterators can outlive their collection.
typedef struct _ref_t {
    unsigned* count;
    unsigned* weak_count;
    _unref_func_t on_unref;
    _data_e type;
    lm_interpreter_t* s;
} _ref_t;

enum { _META_OPERATOR_COUNT = 6 };

typedef struct _usertype_ref_t {
    _ref_t ref;
    void* usertype;
    lm_dtor_func_t dtor;
    lm_clone_func_t clone;
    lm_hash_func_t hash;
    lm_cmp_func_t cmp;
    lm_fmt_func_t fmt;
    lm_alive_value_checker_t alive_checker;
    lm_meta_operator_t* calc_operators;
    lm_meta_func_t coll_func;
    lm_meta_func_t generic_func;
} _usertype_ref_t;

enum { _ARRAY_MAX_DIMENSIONS = 4 };

typedef struct _array_t {
    _ref_t ref;
    char* name;
    _data_e type;
    void* raw;
    unsigned count;
    uint8_t dimension_count;
    int dimensions[_ARRAY_MAX_DIMENSIONS];
} _array_t;

typedef struct _list_t {
    _ref_t ref;
    int16_t lock;
    _ls_node_t* list;
    _ls_node_t* cached_node;
    int cached_index;
    int count;
    int* range;
} _list_t;

typedef struct _dict_t {
    _ref_t ref;
    int16_t lock;
    _ht_node_t* dict;
} _dict_t;

typedef struct _list_it_t {
    _ref_t weak_ref;
    _list_t* list;
    uint8_t locking;
    union {
        _ls_node_t* node;
        int ranging;
    } curr;
} _list_it_t;

typedef struct _dict_it_t {
    _ref_t weak_ref;
    _dict_t* dict;
    uint8_t locking;
    unsigned curr_bucket;
    _ls_node_t* curr_node;
} _dict_it_t;

// The operators whose result over two numbers depends on those numbers
// alone, so the evaluator may work them without the operand record.
typedef enum _number_op_e {
    _NUMBER_OP_NONE,
    _NUMBER_OP_ADD,
    _NUMBER_OP_SUB,
    _NUMBER_OP_MUL,
    _NUMBER_OP_DIV,
    _NUMBER_OP_MOD,
    _NUMBER_OP_POW,
    _NUMBER_OP_EQ,
    _NUMBER_OP_NE,
    _NUMBER_OP_LT,
    _NUMBER_OP_GT,
    _NUMBER_OP_LE,
    _NUMBER_OP_GE,
    _NUMBER_OP_AND,
    _NUMBER_OP_OR
} _number_op_e;

typedef struct _func_t {
    char* name;
    lm_func_t pointer;
    // The function's row in the evaluator's precedence table, or -1 for
    // anything that is not an operator; whether it is an operator that stands
    // between operands or brackets them (neither NOT nor unary minus); and
    // whether it is a flow keyword (_is_flow); whether an operand before it
    // is the whole expression (a close bracket, THEN, TO …); its form over two
    // numbers. Set once when the token is made.
    int precedence;
    bool infix;
    bool flow;
    bool ends_operand;
    uint8_t number_op;
} _func_t;

struct _running_context_t;
struct _routine_t;

struct _class_t;

// What the last run-time lookup of a name found (null for nothing): by which
// interpreter, from which innermost scope, inside which running routine and
// at which _name_generation. For a path "a.b" also what its first piece
// named and the instance that held then (null for other names).
typedef struct _name_cache_t {
    uint64_t generation;
    lm_interpreter_t* owner;
    struct _running_context_t* scope;
    struct _routine_t* routine;
    struct _object_t* found;
    struct _object_t* first;
    struct _class_t* via;
} _name_cache_t;

typedef struct _var_t {
    char* name;
    struct _object_t* data;
    uint8_t path;
    uint8_t is_me;
    // How many dots the name has, 2 standing for more too. A dotted name is
    // looked up through the values along its path, which change without any
    // table changing.
    uint8_t dots;
    _name_cache_t cache;
} _var_t;

typedef struct _label_t {
    char* name;
    _ls_node_t* node;
} _label_t;

// Routines and classes carry what loading needs; calls, lambdas and
// instances fill in the rest of their life.
typedef enum _routine_kind_e { _ROUTINE_SCRIPT = 1, _ROUTINE_LAMBDA = 2, _ROUTINE_NATIVE = 3 } _routine_kind_e;

struct _routine_t;

// A class or an instance: instances are clones whose scope holds copies of
// every field and per-instance copies of every method, inherited ones too.
typedef struct _class_t {
    _ref_t ref;
    char* name;
    // The class this one was first made from; a class is its own origin.
    struct _class_t* created_from;
    // Bases, each holding one reference; an instance lists all ancestors.
    _ls_node_t* meta_list;
    struct _running_context_t* scope;
    struct _routine_t* hash;
    struct _routine_t* compare;
    void* userdata;
} _class_t;

// One captured scope of a lambda. Each link of a chain holds one reference
// of the scope after it, and a lambda one of the first scope of its chain, so
// every captured scope is released exactly once however lambdas share it.
typedef struct _outer_scope_t {
    _ref_t ref;
    struct _outer_scope_t* next;
    struct _running_context_t* scope;
} _outer_scope_t;

typedef struct _routine_t {
    _ref_t ref;
    char* name;
    _class_t* instance;
    _routine_kind_e type;
    struct _running_context_t* scope;
    _ls_node_t* entry;
    _ls_node_t* parameters;
    // How many parameters have names, and whether "..." ends the list.
    unsigned named_parameters;
    uint8_t variadic;
    // Set for a native routine; its scope then stays empty.
    lm_routine_func_t native;
    // A per-instance copy of a method shares scope, entry and parameters
    // with the method and owns only its record and name.
    uint8_t is_cloned;
    // Lambdas: the captured scopes, the names still to capture (name ->
    // nothing), the body's closing bracket, and the scopes on whose
    // referring-lambda lists this lambda stands.
    _outer_scope_t* outer_scope;
    _ht_node_t* upvalues;
    _ls_node_t* end;
    _ls_node_t* referred_scopes;
    // A lambda whose last holder went while it ran: its running calls hold
    // it until the last of them ends.
    uint8_t released_while_running;
    // A script routine's parameter frames (tables of parameter copies) from
    // recursive activations that ended with nothing else in them, for the
    // next ones: the one kept last first, each linked to the one kept
    // before it, and how many there are.
    struct _param_frame_t* spare_frames;
    unsigned spare_frame_count;
    // The name generation at which the routine's own scope was last seen to
    // hold its parameters and nothing else (0 for never).
    uint64_t bare_scope_generation;
    // Whether a recursive call from the routine's own activation runs in
    // that activation's scope (_learn_in_place, as DEF records the body).
    uint8_t in_place;
} _routine_t;

typedef struct _import_info_t {
    char* source_file;
} _import_info_t;

typedef union _raw_u {
    int integer;
    float real;
    char* string;
    lm_data_e type;
    unsigned char usertype[LM_USERTYPE_SIZE];
    _usertype_ref_t* usertype_ref;
    _func_t* func;
    _var_t* variable;
    _array_t* array;
    _list_t* list;
    _list_it_t* list_it;
    _dict_t* dict;
    _dict_it_t* dict_it;
    _label_t* label;
    _class_t* instance;
    _routine_t* routine;
    char separator;
    _import_info_t* import_info;
    // A line end that opens a branch of a block IF (after THEN or ELSE): the
    // ELSEIF, ELSE or ENDIF where the branch ends, kept once found.
    struct _ls_node_t* branch_end;
    unsigned char raw[LM_USERTYPE_SIZE];
} _raw_u;

// What a statement's variable token was remembered for (_object_t's
// fused_hint).
enum { _FUSED_NONE = 0, _FUSED_NUMBER = 1, _FUSED_CALL = 2 };

typedef struct _object_t {
    _data_e type;
    uint8_t is_ref;
    uint8_t is_const;
    // On a routine's token in the text: the shape of the argument list of
    // the call it starts, learnt by the first call bound from it.
    uint8_t call_shape;
    // On a RETURN's token: what the value after it is, once learnt.
    uint8_t return_shape;
    // On a variable's token that starts a statement: set once the statement
    // was remembered as an assignment to run as a whole, of a plan's number
    // or of one call's, a hint that the plan's fused token decides (a byte
    // that was padding).
    uint8_t fused_hint;
    // On a THEN's token: how many nodes on from the one after it the line
    // ends, once a false condition's scan found no ELSE on the way; 0 while
    // unknown (or too far to keep).
    uint8_t line_rest;
    // On an IF's token: whether a one-line branch or a block follows the
    // THEN its condition's plan ends at, once seen; a plan covers the same
    // tokens each time.
    uint8_t if_shape;
    int source_pos;
    unsigned short source_row;
    unsigned short source_col;
    // Last, so that an element record of a kind whose data is one word can
    // end after that word (_COMPACT_OBJECT_BYTES).
    _raw_u data;
} _object_t;

// A collection holds each element as an object of its own. Only a host's
// user type has data longer than a word, so an element of another kind
// (_element_of) is allocated without the rest of the payload: a number
// element takes a third of a whole object. Hence nothing reads or clears an
// object's data past _payload_bytes of its kind.
inline constexpr size_t _COMPACT_OBJECT_BYTES = offsetof(_object_t, data) + sizeof(void*);

enum { _SCOPE_NORMAL = 0, _SCOPE_ROOT = 1, _SCOPE_REF = 2 };

// The plain names last looked up with a scope as the innermost one, by
// which interpreter, inside which running routine and at which
// _name_generation: a name token remembers one scope only, while a
// recursive routine's names are looked up from a scope per activation.
enum { _SCOPE_NAMES = 4 };

typedef struct _scope_names_t {
    uint64_t generation;
    lm_interpreter_t* owner;
    struct _routine_t* routine;
    unsigned next;
    _var_t* names[_SCOPE_NAMES];
    struct _object_t* found[_SCOPE_NAMES];
} _scope_names_t;

typedef struct _running_context_t {
    struct _running_context_t* prev;
    // The scope this one stood on, the scope it stood for and the table it
    // held when it was last entered: entering it the same way again leaves
    // every name meaning what it meant.
    struct _running_context_t* last_prev;
    struct _running_context_t* last_ref;
    _ht_node_t* last_table;
    unsigned meta;
    // Whether the scope may stand on a chain that its own link does not
    // show: a reference scope was once made for it, or it is a root, which
    // stands at the bottom of a chain with no scope below it.
    bool reached_unlinked;
    _ht_node_t* var_dict;
    struct _running_context_t* ref;
    _var_t* next_loop_var;
    lm_value_t intermediate_value;
    int calc_depth;
    // The argument lists opened without a bracket (and PRINT's list) under
    // way in this scope: a routine's body counts its own, wherever its call
    // stands.
    int arg_nesting;
    _ls_node_t* referred_lambdas;
    _scope_names_t names;
} _running_context_t;

enum { _SYMBOL_BUFFER_SIZE = 1024, _MAX_SYMBOL_LENGTH = _SYMBOL_BUFFER_SIZE - 1 };

enum { _PARSE_CODE = 0, _PARSE_STRING = 1, _PARSE_LINE_COMMENT = 2, _PARSE_BLOCK_COMMENT = 3 };

typedef struct _parsing_context_t {
    _ls_node_t* imported;
    unsigned char last_char;
    char symbol[_SYMBOL_BUFFER_SIZE];
    int symbol_length;
    int dot_count;
    _object_t* last_object;
    int comment_match;
    int state;
    int operator_mode;
    int class_state;
    unsigned short routine_nesting;
    // The routines open when the class being defined was opened: an ENDDEF
    // must close a method of it, not a routine around it.
    unsigned short class_nesting;
    int parameter_state;
    int position;
    unsigned short row;
    unsigned short col;
} _parsing_context_t;

typedef struct _gc_t {
    _ht_node_t* table;
    _ht_node_t* recursive_table;
    _ht_node_t* collected_table;
    _ht_node_t* valid_table;
    int collecting;
    uint8_t disabled;
    // The record last set into the candidate table outside a collection, as
    // long as it stays there: a record whose holders come and go in a loop
    // is registered again and again, and need not be looked up each time.
    _ref_t* known_candidate;
    void* known_candidate_record;
    // Values that statements hold outside every scope, marked as roots:
    // objects set aside by FOR ... IN, the variadic lists of the calls below
    // the current one, and the records statement-level functions popped.
    _ls_node_t* roots;
    _ls_node_t* saved_var_args;
    _ref_t** popped;
    unsigned popped_count;
    unsigned popped_capacity;
    // The lambdas being run, each held by its call.
    _ptr_stack_t running_lambdas;
} _gc_t;

struct lm_interpreter_t {
    lm_interpreter_t* forked_from;
    // The interpreter at the end of the forked_from chain, itself when it is
    // no fork: a fork takes its source's, and no fork outlives its source.
    lm_interpreter_t* root;
    _running_context_t* forked_context;
    _ls_node_t* all_forked;
    bool valid;
    void* userdata;
    // The watch of the wrapper record that userdata names, once the wrapper
    // has published it; null after userdata changes.
    const _wrapper_watch_t* wrapper_watch;
    _ls_node_t* program;
    _gc_t gc;
    _ls_node_t* edge_destroy_objects;
    _ls_node_t* temporary_objects;
    _ht_node_t* reserved_funcs;
    _ht_node_t* registered_funcs;
    _ht_node_t* module_funcs;
    char* current_module;
    _ls_node_t* using_modules;
    const char* source_file;
    _parsing_context_t* parsing_context;
    _running_context_t* running_context;
    int run_count;
    bool has_run;
    _ls_node_t* var_args;
    _object_t* pending_argument;
    uint8_t jump_kinds;
    _class_t* current_class;
    bool in_call;
    _routine_t* last_routine;
    // Return points of the pending calls and GOSUBs, innermost last.
    _ptr_stack_t sub_stack;
    _ls_node_t* suspend_point;
    int schedule_suspend;
    _ls_node_t* skip_line_marker;
    // How many return points were pending when the marker was set: the
    // marker fires only when a RETURN brings the stack back to that depth.
    unsigned skip_line_depth;
    // The evaluations under way share these stacks, each above the counts
    // it found on entry; finished temporaries wait in spare_temps for reuse.
    // innermost_eval is the running evaluation, which keeps the scope in
    // which NOT or unary minus reads its operand.
    _ptr_stack_t eval_operators;
    _ptr_stack_t eval_operands;
    _ptr_stack_t eval_temps;
    _ptr_stack_t spare_temps;
    struct _eval_t* innermost_eval;
    // Reference scope records left with nothing in them, for the next ones.
    _ptr_stack_t spare_ref_scopes;
    // Names of the routines and functions being called, innermost last.
    _ptr_stack_t call_trace;
    // Per argument list being read: 1 when it is bracketed, else 0.
    _ptr_stack_t arg_scopes;
    bool error_handled;
    lm_error_e last_error;
    const char* last_error_file;
    int last_error_pos;
    unsigned short last_error_row;
    unsigned short last_error_col;
    lm_alive_checker_t alive_checker;
    lm_debug_stepped_handler_t stepped_handler;
    lm_error_handler_t error_handler;
    lm_print_func_t printer;
    lm_input_func_t inputer;
    lm_import_handler_t import_handler;
    lm_import_guard_t import_guard;
    // Depth of nested expression evaluations, bounded so that deeply nested
    // brackets or prefix operators fail with an error instead of exhausting
    // the native stack.
    int eval_depth;
    // Where the native stack stood when the outermost run began, and how
    // much of it nested evaluations and calls may use.
    char* stack_base;
    size_t stack_budget;
    // The stack addresses below which nested evaluations stop (the budget's
    // end) and calls are refused (an eighth of the budget short of it);
    // null while nothing is measured. Fused assignments stop a margin short
    // of the budget's end, and always when the budget is smaller than the
    // margin.
    char* stack_floor;
    char* call_stack_floor;
    char* fused_stack_floor;
    // The size of the stack runs start on when it is not the thread's own
    // (a coroutine's fiber); 0 for the thread's.
    size_t stack_size;
    // How many candidates make a push start a collection: a collection
    // marks everything reachable, so with many records alive it waits for
    // candidates in proportion, or building a large structure would mark
    // it over and over.
    unsigned gc_due_count;
    // Learns nothing: no expression plan, call shape, fused assignment,
    // loop watch or RETURN shape is ever made, so every evaluation takes the
    // general way. Read only where something would be learnt, never per
    // evaluation; a fork takes its source's.
    bool plain;
};

enum { _JUMP_INSTRUCTIONAL = 1, _JUMP_STRUCTURED = 2 };
enum { _HT_BUCKETS = 193 };
enum { _MAX_EVAL_DEPTH = 512 };
// How many finished records of one kind wait for reuse at most: enough for
// the depth of ordinary recursion, little memory after a deep one.
enum { _MAX_SPARE_RECORDS = 64 };

// What the evaluator hands an infix operator: its cursor argument points at a
// pointer to this record, and the operator fills the result object.
typedef struct _operands_t {
    _object_t* left;
    _object_t* right;
    _object_t* result;
    // The operator's token, where an error stands when the left operand is
    // a value with no place in the text.
    _object_t* at;
} _operands_t;
