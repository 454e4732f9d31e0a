// Value helpers of native functions: popping texts and routines, calling
// script routines, holding a routine, releasing a popped value on every
// path, and keeping plain copies of values alive for the collector.
#include <cstring>

#include "lmp_record.h"

const lm_value_t& lmp_nil(void) {
    // Value-initialised, so its type is zero. That type must be neither a routine nor a counted
    // value, because holders such as LMPRoutine use it as their empty state.
    static const lm_value_t nil{};
    return nil;
}

int lmp_pop_stdstring(lm_interpreter_t* s, void** l, std::string* out) {
    if (!out) return LM_FUNC_ERR;
    // Starts as null so that a pop that fails without setting it leaves an empty text in out; the
    // pop's own result is still returned.
    char* text = nullptr;
    int result = lm_pop_string(s, l, &text);
    *out = text ? text : "";
    return result;
}

int lmp_push_stdstring(lm_interpreter_t* s, void** l, const std::string& text) {
    // Copied as a C string, so the pushed text ends at the first zero byte.
    return lm_push_string(s, l, lm_strdup(text.c_str()));
}

static int lmp_expect_routine(lm_interpreter_t* s, void** l, const lm_value_t* out) {
    if (out->type == LM_TYPE_ROUTINE) return LM_FUNC_OK;
    return lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR);
}

int lmp_pop_routine(lm_interpreter_t* s, void** l, lm_value_t* out) {
    if (!out) return LM_FUNC_ERR;
    int result = lm_pop_value(s, l, out);
    // Checked before the pop's result, so a failed pop that left no routine in out is reported as
    // a missing routine. Callers should set out beforehand. A popped value of the wrong type stays
    // there for them to release.
    if (int expected = lmp_expect_routine(s, l, out)) return expected;
    return result;
}

// A name is looked up in upper case, as the script's own names are stored;
// the caller's text is left as it was.
static int lmp_lookup_routine(lm_interpreter_t* s, void** l, const char* name, lm_value_t* out) {
    // Works on a copy and changes ASCII letters alone: "onData" is looked up as "ONDATA".
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return lm_get_routine(s, l, upper.c_str(), out);
}

// Accepts a routine, a routine's name as text, or no argument when there is a default name. With
// neither an argument nor a default, out stays nil and the routine-expected error is raised.
int lmp_pop_routine(lm_interpreter_t* s, void** l, lm_value_t* out, const char* default_name) {
    if (!out) return LM_FUNC_ERR;
    *out = lmp_nil();
    if (lm_has_arg(s, l)) {
        if (int result = lm_pop_value(s, l, out)) return result;
        if (out->type == LM_TYPE_STRING) {
            // out supplies the name and also receives the routine. This works because the lookup
            // copies the name before it writes to out.
            if (int result = lmp_lookup_routine(s, l, out->value.string, out)) return result;
        }
    } else if (default_name) {
        // The default name is not converted, so callers must pass it in upper case.
        if (int result = lm_get_routine(s, l, default_name, out)) return result;
    }
    return lmp_expect_routine(s, l, out);
}

static int lmp_eval_with(lm_interpreter_t* s, void** l, lm_value_t routine, lm_value_t* ret,
                         const std::vector<lm_value_t>* args) {
    if (routine.type != LM_TYPE_ROUTINE) return LM_FUNC_ERR;
    lm_value_t nil = lmp_nil();
    if (!args || args->empty()) return lm_eval_routine(s, l, routine, &nil, 1, ret);
    // The core takes a pointer to writable values, so it gets a copy and the caller's list stays
    // unchanged.
    std::vector<lm_value_t> copies = *args;
    return lm_eval_routine(s, l, routine, copies.data(), (unsigned)copies.size(), ret);
}

int lmp_eval_routine(lm_interpreter_t* s, void** l, lm_value_t routine) {
    return lmp_eval_with(s, l, routine, nullptr, nullptr);
}

int lmp_eval_routine(lm_interpreter_t* s, void** l, lm_value_t routine, const std::vector<lm_value_t>& args) {
    return lmp_eval_with(s, l, routine, nullptr, &args);
}

int lmp_eval_routine_with_return(lm_interpreter_t* s, void** l, lm_value_t routine, lm_value_t* ret) {
    return lmp_eval_with(s, l, routine, ret, nullptr);
}

int lmp_eval_routine_with_return(lm_interpreter_t* s, void** l, lm_value_t routine, lm_value_t* ret,
                                 const std::vector<lm_value_t>& args) {
    return lmp_eval_with(s, l, routine, ret, &args);
}

LMPRoutine::LMPRoutine() : interpreter_(nullptr), value_(lmp_nil()) {}

LMPRoutine::LMPRoutine(lm_interpreter_t* s, const lm_value_t& v) : interpreter_(s), value_(lmp_nil()) {
    // Anything but a routine leaves the holder empty, and no reference is taken.
    if (v.type != LM_TYPE_ROUTINE) return;
    value_ = v;
    if (lmp_is_ref(value_)) lm_ref_value(interpreter_, nullptr, value_);
}

LMPRoutine::LMPRoutine(LMPRoutine&& other) noexcept : interpreter_(other.interpreter_), value_(other.value_) {
    // The reference moves over without a change in the count. Emptying the other holder keeps its
    // destructor from giving the same reference back a second time.
    other.interpreter_ = nullptr;
    other.value_ = lmp_nil();
}

LMPRoutine& LMPRoutine::operator=(LMPRoutine&& other) noexcept {
    // Without this test a self-move would release the held lambda and then end up empty.
    if (this == &other) return *this;
    // Must come before the members are overwritten, because the old value is released through the
    // old interpreter.
    clear();
    interpreter_ = other.interpreter_;
    value_ = other.value_;
    other.interpreter_ = nullptr;
    other.value_ = lmp_nil();
    return *this;
}

LMPRoutine& LMPRoutine::operator=(std::nullptr_t) {
    clear();
    return *this;
}

LMPRoutine::~LMPRoutine() { clear(); }

bool LMPRoutine::empty() const { return value_.type != LM_TYPE_ROUTINE; }

void LMPRoutine::clear() {
    // The interpreter must still exist when a holder of a lambda is cleared or destroyed.
    if (lmp_is_ref(value_)) lm_unref_value(interpreter_, nullptr, value_);
    // Makes a repeated clear, such as the destructor's after an assignment of nullptr, release
    // nothing.
    value_ = lmp_nil();
}

// An empty holder gives LM_FUNC_ERR, and no error is raised in the interpreter.
int LMPRoutine::eval(void** l) { return lmp_eval_with(interpreter_, l, value_, nullptr, nullptr); }

int LMPRoutine::eval(void** l, const std::vector<lm_value_t>& args) {
    return lmp_eval_with(interpreter_, l, value_, nullptr, &args);
}

int LMPRoutine::eval(lm_value_t* ret, void** l) { return lmp_eval_with(interpreter_, l, value_, ret, nullptr); }

int LMPRoutine::eval(lm_value_t* ret, void** l, const std::vector<lm_value_t>& args) {
    return lmp_eval_with(interpreter_, l, value_, ret, &args);
}

// Keeps a copy of the caller's cursor, so the release cannot move the original. The value is held
// by reference: what v contains at the end of the scope is released, so v must be declared before
// the disposer.
LMPValueDisposer::LMPValueDisposer(lm_interpreter_t* s, void** l, lm_value_t& v)
    : interpreter_(s), cursor_(l ? *l : nullptr), value_(v) {}

LMPValueDisposer::~LMPValueDisposer() {
    if (lmp_is_ref(value_)) lm_unref_value(interpreter_, &cursor_, value_);
}

LMPAliveValueColl::LMPAliveValueColl() : values_(new std::vector<lm_value_t>()) {}

LMPAliveValueColl::~LMPAliveValueColl() { delete values_; }

void LMPAliveValueColl::add(const lm_value_t& v) { values_->push_back(v); }

void LMPAliveValueColl::mark(lm_interpreter_t* s, void* data, lm_alive_marker_t marker) {
    // A value added twice is marked twice, as nothing here removes duplicates.
    for (const lm_value_t& v : *values_) marker(s, data, v);
}
