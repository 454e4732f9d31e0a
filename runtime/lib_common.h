#pragma once
// The common verbs: one script function per verb (OPEN, READ, UNPACK, ...)
// that hands each call to the handler a library installed for the type of
// the call's first argument, or for "any argument" where a verb also works
// without an object. The handler tables are process-wide: filled while the
// first interpreter is opened, read by every interpreter after that.
#include "lmp_hooks.h"
#include "lmp_types.h"

// The verbs; the values are part of the plugin interface.
enum CommonHandlerTypes : int {
    COMMON_OPEN,
    COMMON_CLOSE,
    COMMON_LOCK,
    COMMON_UNLOCK,
    COMMON_READ,
    COMMON_READ_U8,
    COMMON_READ_S8,
    COMMON_READ_U16,
    COMMON_READ_S16,
    COMMON_READ_INT,
    COMMON_READ_REAL,
    COMMON_READ_ALL,
    COMMON_END_OF_STREAM,
    COMMON_PEEK,
    COMMON_POKE,
    COMMON_PACK,
    COMMON_UNPACK,
    COMMON_PARSE,
    COMMON_SERIALIZE,
    COMMON_LOAD,
    COMMON_SAVE,
    COMMON_SEND,
    COMMON_RECV,
    COMMON_BROADCAST,
    COMMON_POLL,
    COMMON_START,
    COMMON_ABORT,
    COMMON_PLAY,
    COMMON_STOP,
    COMMON_PARENT,
    COMMON_CHILDREN,
    COMMON_CREATE,
    COMMON_VALID,
    COMMON_FIND,
    COMMON_SOLVE,
    COMMON_CAST,
    COMMON_RESIZE,
    COMMON_COPY_TO
};

// What a handler receives. A referenced handler gets the popped first
// argument and its record; a stacked handler gets the popped first argument
// and a copy of its stacked value, valid during the call; an any-argument
// handler gets NIL and null, and pops every argument itself. A handler that
// raises its own error sets error_raised.
struct CommonReferencedInfo {
    lm_value_t value;
    LMPReferenced* pointer;
    bool error_raised;
};

struct CommonStackedInfo {
    lm_value_t value;
    LMPStacked* pointer;
    bool error_raised;
};

// A handler pops any further arguments through l and pushes at most one
// result. True: done, *result is the verb's code. False: the value is
// declined, unless error_raised says the handler failed with *result.
typedef bool (*CommonRefHandler)(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info);
typedef bool (*CommonStkHandler)(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info);

// The stacked type code under which any-argument handlers are installed.
constexpr unsigned int COMMON_ANY_ARGUMENT = 0;

// Extended error numbers of the common texts; a library raises number k as
// lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + k).
enum CommonErrors : int {
    COMMON_ERROR_COMMON = 2,
    COMMON_ERROR_INVALID_DATA,
    COMMON_ERROR_INVALID_OPERATION,
    COMMON_ERROR_LAMBDA_EXPECTED,
    COMMON_ERROR_GLOBAL_SCOPE_ONLY,
    COMMON_ERROR_TASK_PROCESSED,
    COMMON_ERROR_CALLED_BY_ANOTHER_COROUTINE,
    COMMON_ERROR_TOO_MANY_COROUTINES,
    COMMON_ERROR_INVALID_COROUTINE_OPERATION,
    COMMON_ERROR_UNEXPECTED
};

// Process-wide: the host opens the tables before the first interpreter and
// closes them after the last.
void common_open(void);
void common_close(void);

// Installing replaces an earlier handler of the same key; a stacked one
// says so on standard error. Removing ignores the handler argument. All do
// nothing while the tables are closed.
void common_add_ref_handler(CommonHandlerTypes verb, long type, CommonRefHandler handler);
void common_add_stk_handler(CommonHandlerTypes verb, unsigned int type, CommonStkHandler handler);
void common_remove_ref_handler(CommonHandlerTypes verb, long type, CommonRefHandler handler);
void common_remove_stk_handler(CommonHandlerTypes verb, unsigned int type, CommonStkHandler handler);

// The format callback libraries give lmp_new_ref: "NAME: 0x…" with the
// registered type name and the record's address. Answers the full length.
int common_fmt(lm_interpreter_t* s, void* record, char* buffer, unsigned int size);

void use_lib_common(LMPInterpreter* p, bool first);
