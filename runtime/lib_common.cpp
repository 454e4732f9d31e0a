// The common verb layer: the process-wide handler tables, the three forms a
// verb's script function takes, and the common extended-error texts.
#include "lib_common.h"

#include <cinttypes>
#include <compare>
#include <cstdio>
#include <map>

namespace {

struct RefHandlerKey {
    int verb;
    long long type;
    auto operator<=>(const RefHandlerKey&) const = default;
};

struct StkHandlerKey {
    int verb;
    unsigned int type;
    auto operator<=>(const StkHandlerKey&) const = default;
};

using RefHandlerTable = std::map<RefHandlerKey, CommonRefHandler>;
using StkHandlerTable = std::map<StkHandlerKey, CommonStkHandler>;

// Written only while the first interpreter opens; unguarded after that.
RefHandlerTable* ref_handlers = nullptr;
StkHandlerTable* stk_handlers = nullptr;

template <typename Table, typename Key>
typename Table::mapped_type common_find(const Table* table, const Key& key) {
    if (!table) return nullptr;
    auto found = table->find(key);
    return found == table->end() ? nullptr : found->second;
}

// How one attempt at a verb ended. `unclaimed` is set only when nothing took
// the call — no bracket where the form wants one, a first argument that is
// no library object, or no handler for it — and only then may the verb's
// next form try the same arguments. Once a handler ran, its result stands.
struct VerbAttempt {
    int result;
    bool unclaimed;
};

// A handler's result is the verb's, and its value the verb's value: the
// slot starts as NIL so that a handler with nothing to give (a read past the
// end) never leaves an earlier intermediate value as the verb's result.
template <typename Handler, typename Info>
int common_call_handler(Handler handler, lm_interpreter_t* s, void** l, Info* info, lm_error_e declined_error,
                        int declined_code) {
    int result = lm_push_value(s, l, lmp_nil());
    if (result != LM_FUNC_OK) return result;
    if (handler(&result, s, l, info) || info->error_raised) return result;
    return lm_raise_error(s, l, declined_error, declined_code);
}

VerbAttempt common_dispatch_ref(CommonHandlerTypes verb, lm_interpreter_t* s, void** l, lm_value_t arg,
                                LMPReferenced* ref) {
    CommonRefHandler handler = common_find(ref_handlers, RefHandlerKey{verb, lmp_get_ref_type(ref)});
    if (!handler) return {lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR), true};
    CommonReferencedInfo info{arg, ref, false};
    return {common_call_handler(handler, s, l, &info, LM_UNEXPECTED_TYPE, LM_FUNC_ERR), false};
}

VerbAttempt common_dispatch_stk(CommonHandlerTypes verb, lm_interpreter_t* s, void** l, lm_value_t arg) {
    LMPStacked stacked = lmp_get_stk(arg);
    CommonStkHandler handler = common_find(stk_handlers, StkHandlerKey{verb, stacked.type});
    if (!handler) return {lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR), true};
    CommonStackedInfo info{arg, &stacked, false};
    return {common_call_handler(handler, s, l, &info, LM_UNEXPECTED_TYPE, LM_FUNC_ERR), false};
}

VerbAttempt common_dispatch_object(CommonHandlerTypes verb, lm_interpreter_t* s, void** l, lm_value_t arg) {
    if (arg.type == LM_TYPE_USERTYPE_REF) {
        void* record = nullptr;
        lm_get_ref_value(s, l, arg, &record);
        if (record) return common_dispatch_ref(verb, s, l, arg, (LMPReferenced*)record);
    } else if (arg.type == LM_TYPE_USERTYPE) {
        return common_dispatch_stk(verb, s, l, arg);
    }
    return {lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR), true};
}

// VERB(object, ...): the handler of the object's type. The popped object is
// released on every path, and the first failing step's code is returned.
VerbAttempt common_object_call(CommonHandlerTypes verb, lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return {result, true};
    // VERB() has no object: an any-argument handler may take it (POLL()).
    if (!lm_has_arg(s, l)) return {lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR), true};
    lm_value_t arg = lmp_nil();
    result = lm_pop_value(s, l, &arg);
    if (result != LM_FUNC_OK) return {result, false};
    VerbAttempt attempt = common_dispatch_object(verb, s, l, arg);
    int closed = lm_attempt_close_bracket(s, l);
    if (attempt.result == LM_FUNC_OK) attempt.result = closed;
    if (lmp_is_ref(arg)) {
        int released = lm_unref_value(s, l, arg);
        if (attempt.result == LM_FUNC_OK) attempt.result = released;
    }
    return attempt;
}

typedef int (*BracketStep)(lm_interpreter_t* s, void** l);

// VERB ... or VERB(...): the any-argument handler pops everything itself.
VerbAttempt common_any_call(CommonHandlerTypes verb, lm_interpreter_t* s, void** l, BracketStep open,
                            BracketStep close) {
    int result = open(s, l);
    if (result != LM_FUNC_OK) return {result, true};
    VerbAttempt attempt{LM_FUNC_OK, false};
    CommonStkHandler handler = common_find(stk_handlers, StkHandlerKey{verb, COMMON_ANY_ARGUMENT});
    if (handler) {
        CommonStackedInfo info{lmp_nil(), nullptr, false};
        attempt.result = common_call_handler(handler, s, l, &info, LM_EXTENDED_ABORT,
                                             LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_COMMON);
    } else {
        attempt = {lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR), true};
    }
    int closed = close(s, l);
    if (attempt.result == LM_FUNC_OK) attempt.result = closed;
    return attempt;
}

enum class VerbForm { object, object_or_statement, object_or_any };

// Each attempt runs on a copy of the cursor; the caller's cursor moves only
// when an attempt succeeds. An unclaimed first attempt leaves no error
// behind for the second.
template <CommonHandlerTypes Verb, VerbForm Form>
int common_verb(lm_interpreter_t* s, void** l) {
    void* at = *l;
    VerbAttempt attempt = common_object_call(Verb, s, &at);
    if (Form != VerbForm::object && attempt.result != LM_FUNC_OK && attempt.unclaimed) {
        lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr);
        at = *l;
        if (Form == VerbForm::object_or_statement)
            attempt = common_any_call(Verb, s, &at, lm_attempt_func_begin, lm_attempt_func_end);
        else
            attempt = common_any_call(Verb, s, &at, lm_attempt_open_bracket, lm_attempt_close_bracket);
    }
    if (attempt.result == LM_FUNC_OK) *l = at;
    return attempt.result;
}

struct VerbFunction {
    const char* name;
    lm_func_t function;
};

constexpr VerbForm OBJ = VerbForm::object;
constexpr VerbForm STM = VerbForm::object_or_statement;
constexpr VerbForm ANY = VerbForm::object_or_any;

// In the order scripts' function tables list them.
const VerbFunction verb_functions[] = {
    {"OPEN", common_verb<COMMON_OPEN, OBJ>},
    {"CLOSE", common_verb<COMMON_CLOSE, OBJ>},
    {"LOCK", common_verb<COMMON_LOCK, OBJ>},
    {"UNLOCK", common_verb<COMMON_UNLOCK, OBJ>},
    {"READ", common_verb<COMMON_READ, STM>},
    {"READ_U8", common_verb<COMMON_READ_U8, OBJ>},
    {"READ_S8", common_verb<COMMON_READ_S8, OBJ>},
    {"READ_U16", common_verb<COMMON_READ_U16, OBJ>},
    {"READ_S16", common_verb<COMMON_READ_S16, OBJ>},
    {"READ_INT", common_verb<COMMON_READ_INT, OBJ>},
    {"READ_REAL", common_verb<COMMON_READ_REAL, OBJ>},
    {"READ_ALL", common_verb<COMMON_READ_ALL, OBJ>},
    {"END_OF_STREAM", common_verb<COMMON_END_OF_STREAM, OBJ>},
    {"PEEK", common_verb<COMMON_PEEK, STM>},
    {"POKE", common_verb<COMMON_POKE, STM>},
    {"PACK", common_verb<COMMON_PACK, OBJ>},
    {"UNPACK", common_verb<COMMON_UNPACK, OBJ>},
    {"PARSE", common_verb<COMMON_PARSE, OBJ>},
    {"SERIALIZE", common_verb<COMMON_SERIALIZE, OBJ>},
    {"LOAD", common_verb<COMMON_LOAD, OBJ>},
    {"SAVE", common_verb<COMMON_SAVE, OBJ>},
    {"SEND", common_verb<COMMON_SEND, OBJ>},
    {"RECV", common_verb<COMMON_RECV, OBJ>},
    {"BROADCAST", common_verb<COMMON_BROADCAST, OBJ>},
    {"POLL", common_verb<COMMON_POLL, ANY>},
    {"START", common_verb<COMMON_START, OBJ>},
    {"ABORT", common_verb<COMMON_ABORT, OBJ>},
    {"PLAY", common_verb<COMMON_PLAY, STM>},
    {"STOP", common_verb<COMMON_STOP, STM>},
    {"PARENT", common_verb<COMMON_PARENT, OBJ>},
    {"CHILDREN", common_verb<COMMON_CHILDREN, OBJ>},
    {"CREATE", common_verb<COMMON_CREATE, OBJ>},
    {"VALID", common_verb<COMMON_VALID, OBJ>},
    {"FIND", common_verb<COMMON_FIND, ANY>},
    {"SOLVE", common_verb<COMMON_SOLVE, ANY>},
    {"CAST", common_verb<COMMON_CAST, ANY>},
    {"RESIZE", common_verb<COMMON_RESIZE, OBJ>},
    {"COPY_TO", common_verb<COMMON_COPY_TO, OBJ>},
};

static_assert(sizeof(verb_functions) / sizeof(verb_functions[0]) == COMMON_COPY_TO + 1, "one function per verb");

// Extended errors 2 to 11, in number order.
const char* const common_error_texts[] = {
    "Common error",
    "Invalid data",
    "Invalid operation",
    "Lambda expected",
    "Can only work on global scope",
    "Task already procecced",
    "Already called by another coroutine",
    "Too many coroutines",
    "Invalid coroutine operation",
    "Unexpected error",
};

}  // namespace

void common_open(void) {
    if (!ref_handlers) ref_handlers = lmp_new<RefHandlerTable>();
    if (!stk_handlers) stk_handlers = lmp_new<StkHandlerTable>();
}

void common_close(void) {
    lmp_delete(ref_handlers);
    lmp_delete(stk_handlers);
}

void common_add_ref_handler(CommonHandlerTypes verb, long type, CommonRefHandler handler) {
    if (ref_handlers) (*ref_handlers)[RefHandlerKey{verb, type}] = handler;
}

void common_add_stk_handler(CommonHandlerTypes verb, unsigned int type, CommonStkHandler handler) {
    if (!stk_handlers) return;
    auto [entry, added] = stk_handlers->try_emplace(StkHandlerKey{verb, type}, handler);
    if (added) return;
    fprintf(stderr, "Overrided handler with type: %u.\n", type);
    entry->second = handler;
}

void common_remove_ref_handler(CommonHandlerTypes verb, long type, CommonRefHandler) {
    if (ref_handlers) ref_handlers->erase(RefHandlerKey{verb, type});
}

void common_remove_stk_handler(CommonHandlerTypes verb, unsigned int type, CommonStkHandler) {
    if (stk_handlers) stk_handlers->erase(StkHandlerKey{verb, type});
}

int common_fmt(lm_interpreter_t* s, void* record, char* buffer, unsigned int size) {
    const char* name = lmp_get_ref_type_name(s, lmp_get_ref_type((LMPReferenced*)record));
    return snprintf(buffer, size, "%s: 0x%" PRIxPTR, name, (uintptr_t)record);
}

void use_lib_common(LMPInterpreter* p, bool first) {
    if (first) {
        int k = COMMON_ERROR_COMMON;
        for (const char* text : common_error_texts) lmp_set_error_message(k++, text);
    }
    lm_interpreter_t* s = lmp_get_interpreter(p);
    for (const VerbFunction& verb : verb_functions) lm_register_func(s, verb.name, verb.function);
}
