#pragma once
// Script types of the libraries and the value helpers every native function
// uses: stacked values carried inside a USERTYPE value, referenced values
// behind a counted USERTYPE_REF, their display names, popping texts and
// routines, releasing popped values, keeping values alive for the collector,
// and holding and calling script routines.
#include <string>
#include <vector>

#include "lmp_interpreter.h"
#include "lmp_shared_types.h"

// Stacked values.
LMPStacked lmp_new_stk(lm_interpreter_t* s, lm_value_t* out, unsigned int type, LMPStackedData data);
bool lmp_is_stk(lm_value_t v);
unsigned int lmp_get_stk_type(lm_value_t v);
LMPStacked lmp_get_stk(lm_value_t v);
void lmp_get_stk_data(lm_value_t v, LMPStackedData* out);
void lmp_register_stk_type_name(lm_interpreter_t* s, unsigned int type, const char* name);
const char* lmp_get_stk_type_name(lm_interpreter_t* s, unsigned int type);
lm_meta_status_e lmp_push_stk_type(lm_interpreter_t* s, void** l, lm_value_t* v);

// Referenced values.
LMPReferenced* lmp_new_ref(lm_interpreter_t* s, lm_value_t* out, long type, void* data, lm_dtor_func_t destroy,
                           lm_clone_func_t clone, lm_hash_func_t hash, lm_cmp_func_t compare,
                           lmp_ref_fmt_func_t format);
bool lmp_is_ref(lm_value_t v);
int lmp_gc_ref(lm_interpreter_t* s, lm_value_t v);
void lmp_register_ref_type_name(lm_interpreter_t* s, long type, const char* name);
const char* lmp_get_ref_type_name(lm_interpreter_t* s, long type);
lm_meta_status_e lmp_push_ref_type(lm_interpreter_t* s, void** l, lm_value_t* v, const char* field,
                                   LMPReferenced* ref);
long lmp_get_ref_type(LMPReferenced* ref);
void* lmp_get_ref_ptr(LMPReferenced* ref, LMPBytes* out);

// What lmp_new_ref installs in the core; the core hands them the record.
void lmp_ref_dtor_func(lm_interpreter_t* s, void* record);
void* lmp_ref_clone_func(lm_interpreter_t* s, void* record);
unsigned lmp_ref_hash_func(lm_interpreter_t* s, void* record);
int lmp_ref_cmp_func(lm_interpreter_t* s, void* a, void* b);
int lmp_ref_fmt_func(lm_interpreter_t* s, void* record, char* buffer, unsigned size);

// The script function TYPEOF, registered by lmp_open.
int lmp_func_typeof(lm_interpreter_t* s, void** l);

// Making values: nothing is copied or counted; a text value points at the
// caller's text.
inline void lmp_make_value(lm_interpreter_t*, void**, lm_value_t& out, int n) {
    out = lm_value_t{};
    out.type = LM_TYPE_INTEGER;
    out.value.integer = n;
}

inline void lmp_make_value(lm_interpreter_t*, void**, lm_value_t& out, float f) {
    out = lm_value_t{};
    out.type = LM_TYPE_REAL;
    out.value.real = f;
}

inline void lmp_make_value(lm_interpreter_t*, void**, lm_value_t& out, const char* text) {
    out = lm_value_t{};
    out.type = LM_TYPE_STRING;
    out.value.string = (char*)text;
}

inline void lmp_make_value(lm_interpreter_t*, void**, lm_value_t& out, const std::string& text) {
    out = lm_value_t{};
    out.type = LM_TYPE_STRING;
    out.value.string = (char*)text.c_str();
}

inline void lmp_make_value(lm_interpreter_t*, void**, lm_value_t& out, const lm_value_t& v) { out = v; }

inline void lmp_make_values(lm_interpreter_t*, void**, lm_value_t*) {}

template <typename First, typename... Rest>
void lmp_make_values(lm_interpreter_t* s, void** l, lm_value_t* out, const First& first, const Rest&... rest) {
    lmp_make_value(s, l, out[0], first);
    lmp_make_values(s, l, out + 1, rest...);
}

const lm_value_t& lmp_nil(void);

// Popping and pushing texts; the pushed copy is the core's to free.
int lmp_pop_stdstring(lm_interpreter_t* s, void** l, std::string* out);
int lmp_push_stdstring(lm_interpreter_t* s, void** l, const std::string& text);
int lmp_pop_routine(lm_interpreter_t* s, void** l, lm_value_t* out);
int lmp_pop_routine(lm_interpreter_t* s, void** l, lm_value_t* out, const char* default_name);

// Calling script routines; a call without arguments passes one NIL.
int lmp_eval_routine(lm_interpreter_t* s, void** l, lm_value_t routine);
int lmp_eval_routine(lm_interpreter_t* s, void** l, lm_value_t routine, const std::vector<lm_value_t>& args);
int lmp_eval_routine_with_return(lm_interpreter_t* s, void** l, lm_value_t routine, lm_value_t* ret);
int lmp_eval_routine_with_return(lm_interpreter_t* s, void** l, lm_value_t routine, lm_value_t* ret,
                                 const std::vector<lm_value_t>& args);

// Holds one script routine; a held lambda keeps one reference.
class LMPRoutine {
public:
    LMPRoutine();
    LMPRoutine(lm_interpreter_t* s, const lm_value_t& v);
    LMPRoutine(LMPRoutine&& other) noexcept;
    LMPRoutine& operator=(LMPRoutine&& other) noexcept;
    LMPRoutine& operator=(std::nullptr_t);
    LMPRoutine(const LMPRoutine&) = delete;
    LMPRoutine& operator=(const LMPRoutine&) = delete;
    ~LMPRoutine();

    operator const lm_value_t&() const { return value_; }
    lm_interpreter_t* bas() const { return interpreter_; }
    bool empty() const;
    void clear();

    int eval(void** l);
    int eval(void** l, const std::vector<lm_value_t>& args);
    int eval(lm_value_t* ret, void** l);
    int eval(lm_value_t* ret, void** l, const std::vector<lm_value_t>& args);

private:
    lm_interpreter_t* interpreter_;
    lm_value_t value_;
};

// Releases a popped value when it goes out of scope, on every return path.
class LMPValueDisposer {
public:
    LMPValueDisposer(lm_interpreter_t* s, void** l, lm_value_t& v);
    LMPValueDisposer(const LMPValueDisposer&) = delete;
    LMPValueDisposer& operator=(const LMPValueDisposer&) = delete;
    ~LMPValueDisposer();

private:
    lm_interpreter_t* interpreter_;
    void* cursor_;
    lm_value_t& value_;
};

// Plain copies of values the collector must see as alive while its owner
// keeps them; it takes and gives back no references.
class LMPAliveValueColl {
public:
    LMPAliveValueColl();
    LMPAliveValueColl(const LMPAliveValueColl&) = delete;
    LMPAliveValueColl& operator=(const LMPAliveValueColl&) = delete;
    ~LMPAliveValueColl();

    void add(const lm_value_t& v);
    void mark(lm_interpreter_t* s, void* data, lm_alive_marker_t marker);

private:
    std::vector<lm_value_t>* values_;
};
