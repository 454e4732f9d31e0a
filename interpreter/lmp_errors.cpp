// Extended errors: the process-wide texts of extended error numbers, the
// one-off message an interpreter shows for number 1, and the bodies of
// native functions that refuse to run.
#include <map>
#include <string>

#include "lmp_record.h"

// Filled once at start-up and cleared once at the end; read in between.
static std::map<int, std::string>* lmp_error_messages = nullptr;

void lmp_set_error_message(int k, const char* text) {
    if (!lmp_error_messages) lmp_error_messages = new std::map<int, std::string>();
    (*lmp_error_messages)[k] = text ? text : "";
}

const char* lmp_get_error_message(int k) {
    if (!lmp_error_messages) return nullptr;
    auto found = lmp_error_messages->find(k);
    return found == lmp_error_messages->end() ? nullptr : found->second.c_str();
}

void lmp_clear_error_message(void) {
    delete lmp_error_messages;
    lmp_error_messages = nullptr;
}

const char* lmp_get_one_off_error_message(LMPInterpreter* p) {
    if (!p || p->one_off_error_message.empty()) return nullptr;
    return p->one_off_error_message.c_str();
}

void lmp_set_one_off_error_message(LMPInterpreter* p, const char* text) {
    if (p) p->one_off_error_message = text ? text : "";
}

static int lmp_raise_one_off(lm_interpreter_t* s, void** l, const std::string& message) {
    lmp_set_one_off_error_message(lmp_get_interpreter_plus(s), message.c_str());
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF);
}

// Takes the arguments off as any native function would, so the run can go
// on past the call, then refuses with the message.
int lmp_func_raise_string(lm_interpreter_t* s, void** l, const char* message) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    while (lm_has_arg(s, l)) {
        lm_value_t arg = lmp_nil();
        if (int result = lm_pop_value(s, l, &arg)) return result;
        if (lmp_is_ref(arg)) {
            if (int result = lm_unref_value(s, l, arg)) return result;
        }
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return lmp_raise_one_off(s, l, message ? message : "");
}

int lmp_func_prompt_disabled(lm_interpreter_t* s, void** l, const char* name) {
    std::string message = "\n  Trying to invoke the disabled function ";
    message += name ? name : "";
    message += ",\n  it can be enabled in the security options.";
    return lmp_raise_one_off(s, l, message);
}
