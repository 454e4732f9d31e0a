// The standard library: number functions, the random source, text functions,
// the element functions LEN, GET and SET, and the table that registers them
// together with PRINT and INPUT (lm_print.cpp). Every function reads its
// arguments between brackets (RND may go without), pushes at most one result
// and releases every value it popped on every path.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lm_internal.h"

// What an override answers: it handled the call (or failed trying), and it
// pushed the result.
enum { _STD_HANDLED = _OVERRIDE_HANDLED | _OVERRIDE_FAILED, _STD_PUSHED = _OVERRIDE_PUSHED };

enum { _STD_REAL_TEXT_SIZE = 318, _STD_INT_TEXT_SIZE = 16 };

// The position of a dictionary iterator before its first entry, as the
// iterators of lm_collection_records.cpp mark it.
static _ls_node_t* const _STD_DICT_IT_START = (_ls_node_t*)~(uintptr_t)0;

// A fault met while another is pending is not recorded, and the function
// lets evaluation go on.
static int _std_raise(lm_interpreter_t* s, void** l, lm_error_e err) {
    if (s->last_error != LM_SUCCESS) return LM_FUNC_OK;
    return lm_raise_error(s, l, err, LM_FUNC_ERR);
}

static lm_value_t _std_nil(void) {
    lm_value_t v;
    memset(&v, 0, sizeof v);
    return v;
}

// A fresh iterator that nobody locks belongs to whoever popped it.
static void _std_release(lm_value_t* v) { _assign_public_value_purge(v, true); }

static bool _std_is_number(const lm_value_t* v) { return v->type == LM_TYPE_INTEGER || v->type == LM_TYPE_REAL; }

static bool _std_is_iterator(const lm_value_t* v) {
    return v->type == LM_TYPE_LIST_ITERATOR || v->type == LM_TYPE_DICT_ITERATOR;
}

static float _std_real_of(const lm_value_t* v) {
    return v->type == LM_TYPE_INTEGER ? _int_to_real(v->value.integer) : v->value.real;
}

// The bracketed one-argument form; on failure nothing is left to release.
static int _std_pop_single(lm_interpreter_t* s, void** l, lm_value_t* arg) {
    *arg = _std_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) _std_release(arg);
    return result;
}

// A popped text lives until the next owned text is popped, and a later
// argument may evaluate one; functions that pop more after a text keep a
// copy of it.
static int _std_pop_text_copy(lm_interpreter_t* s, void** l, char** out) {
    char* text = nullptr;
    int result = lm_pop_string(s, l, &text);
    *out = result == LM_FUNC_OK ? lm_strdup(text ? text : "") : nullptr;
    return result;
}

// Pushes a value that a collection or a class still owns: a text is copied,
// since the owner may be released before the evaluator takes the result.
static int _std_push_shown(lm_interpreter_t* s, void** l, lm_value_t* v) {
    if (v->type == LM_TYPE_STRING) return lm_push_string(s, l, lm_strdup(v->value.string ? v->value.string : ""));
    return lm_push_value(s, l, *v);
}

static int _std_push_object(lm_interpreter_t* s, void** l, _object_t* obj) {
    lm_value_t v = _std_nil();
    if (obj) _internal_object_to_public_value(obj, &v);
    return _std_push_shown(s, l, &v);
}

// UTF-8: the lead byte gives the width, 0 for a byte that cannot lead.
static int _std_lead_width(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Members of a class or instance: its own table first, then its bases depth
// first.
static _object_t* _std_find_member(lm_interpreter_t* s, _class_t* c, const char* name) {
    _ls_node_t* hit = _search_identifier_in_class(s, c, name, nullptr, nullptr);
    return hit ? (_object_t*)hit->data : nullptr;
}

static void _std_upper_ascii(char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
}

// A referenced value may answer VAL, LEN, GET and SET itself through its
// function override, an instance through its "_VAL", "_LEN", "_GET" or
// "_SET" method.
static int _std_try_overridden(lm_interpreter_t* s, void** l, lm_value_t* val, const char* name) {
    return _try_overridden(s, l, val, name, _OVERRIDE_FUNCTION);
}

// A handled call closes the bracket; unless the override pushed a result,
// the function's own answer for that case stands in.
static int _std_finish_overridden(lm_interpreter_t* s, void** l, int answer, lm_value_t* arg, lm_value_t fallback) {
    if (answer & _OVERRIDE_FAILED) {
        _std_release(arg);
        return LM_FUNC_ERR;
    }
    int result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && !(answer & _STD_PUSHED)) result = lm_push_value(s, l, fallback);
    _std_release(arg);
    return result;
}

// An iterator is read only while its collection lives and has not changed
// since a locking holder was made: a change may have freed the node it
// stands on, or filled the range it counts through.
static bool _std_list_it_readable(_list_it_t* it) {
    return it && it->list && !_collection_gone(&it->weak_ref) && it->list->lock > 0;
}

static bool _std_dict_it_entry(_dict_it_t* it, _ls_node_t** entry) {
    if (!it || !it->dict || _collection_gone(&it->weak_ref) || it->dict->lock <= 0) return false;
    if (!it->curr_node || it->curr_node == _STD_DICT_IT_START || !it->curr_node->extra) return false;
    *entry = it->curr_node;
    return true;
}

// The distance from the first value of a range, in its direction, tells
// whether the iterator stands on one of its values.
static bool _std_range_position(_list_t* coll, int value) {
    uint32_t first = (uint32_t)*coll->range;
    uint32_t distance = coll->count > 0 ? (uint32_t)value - first : first - (uint32_t)value;
    int64_t extent = coll->count < 0 ? -(int64_t)coll->count : (int64_t)coll->count;
    int64_t steps = (int64_t)(int32_t)distance;
    return steps >= 0 && steps < extent;
}

// Numbers.

typedef float (*_std_real_op_t)(float x);
typedef int (*_std_int_op_t)(const lm_value_t* v);

// Anything that is not a number comes back as the result with error 16
// recorded, so evaluation goes on with the argument itself.
static int _std_echo_not_number(lm_interpreter_t* s, void** l, lm_value_t* arg) {
    _std_raise(s, l, LM_NUMBER_EXPECTED);
    int result = lm_push_value(s, l, *arg);
    _assign_public_value(arg, nullptr);
    return result;
}

static int _std_real_function(lm_interpreter_t* s, void** l, _std_real_op_t op) {
    lm_value_t arg;
    int result = _std_pop_single(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    if (!_std_is_number(&arg)) return _std_echo_not_number(s, l, &arg);
    return lm_push_real(s, l, op(_std_real_of(&arg)));
}

// Integers pass through; reals become 32-bit integers by truncation, with
// -2147483648 for what lies outside the range. Not a number: error 16 and
// no result.
static int _std_integer_function(lm_interpreter_t* s, void** l, _std_int_op_t op) {
    lm_value_t arg;
    int result = _std_pop_single(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    if (!_std_is_number(&arg)) {
        _std_raise(s, l, LM_NUMBER_EXPECTED);
        _std_release(&arg);
        return LM_FUNC_OK;
    }
    return lm_push_int(s, l, op(&arg));
}

// The absolute value wraps at -2147483648; a real only loses its sign bit,
// so NaN and -0 lose theirs too.
static int _std_abs(lm_interpreter_t* s, void** l) {
    lm_value_t arg;
    int result = _std_pop_single(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    if (!_std_is_number(&arg)) return _std_echo_not_number(s, l, &arg);
    if (arg.type == LM_TYPE_INTEGER) {
        if (arg.value.integer < 0) arg.value.integer = (int)(0u - (unsigned)arg.value.integer);
    } else {
        uint32_t bits;
        memcpy(&bits, &arg.value.real, sizeof bits);
        bits &= 0x7FFFFFFFu;
        memcpy(&arg.value.real, &bits, sizeof bits);
    }
    return lm_push_value(s, l, arg);
}

static float _std_sqrt(float x) { return sqrtf(x); }
static float _std_sine(float x) { return (float)sin((double)x); }
static float _std_cosine(float x) { return (float)cos((double)x); }
static float _std_tangent(float x) { return (float)tan((double)x); }
static float _std_arcsine(float x) { return (float)asin((double)x); }
static float _std_arccosine(float x) { return (float)acos((double)x); }
static float _std_arctangent(float x) { return (float)atan((double)x); }
static float _std_exponential(float x) { return (float)exp((double)x); }
static float _std_logarithm(float x) { return (float)log((double)x); }

static int _std_sqr(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_sqrt); }
static int _std_sin(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_sine); }
static int _std_cos(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_cosine); }
static int _std_tan(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_tangent); }
static int _std_asin(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_arcsine); }
static int _std_acos(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_arccosine); }
static int _std_atan(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_arctangent); }
static int _std_exp(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_exponential); }
static int _std_log(lm_interpreter_t* s, void** l) { return _std_real_function(s, l, _std_logarithm); }

// NaN counts as negative.
static int _std_sign_of(const lm_value_t* v) {
    if (v->type == LM_TYPE_INTEGER) return (v->value.integer > 0) - (v->value.integer < 0);
    if (v->value.real > 0.0f) return 1;
    return v->value.real == 0.0f ? 0 : -1;
}

static int _std_floor_of(const lm_value_t* v) {
    return v->type == LM_TYPE_INTEGER ? v->value.integer : _real_to_int(floorf(v->value.real));
}

static int _std_ceil_of(const lm_value_t* v) {
    return v->type == LM_TYPE_INTEGER ? v->value.integer : _real_to_int(ceilf(v->value.real));
}

static int _std_fix_of(const lm_value_t* v) {
    return v->type == LM_TYPE_INTEGER ? v->value.integer : _real_to_int(v->value.real);
}

// Half is added in 32-bit arithmetic and the sum truncated toward zero, so
// ROUND(-2.5) is -2.
static int _std_round_of(const lm_value_t* v) {
    return v->type == LM_TYPE_INTEGER ? v->value.integer : _real_to_int(v->value.real + 0.5f);
}

static int _std_sgn(lm_interpreter_t* s, void** l) { return _std_integer_function(s, l, _std_sign_of); }
static int _std_floor(lm_interpreter_t* s, void** l) { return _std_integer_function(s, l, _std_floor_of); }
static int _std_ceil(lm_interpreter_t* s, void** l) { return _std_integer_function(s, l, _std_ceil_of); }
static int _std_fix(lm_interpreter_t* s, void** l) { return _std_integer_function(s, l, _std_fix_of); }
static int _std_round(lm_interpreter_t* s, void** l) { return _std_integer_function(s, l, _std_round_of); }

// The C library's generator is the source, so one seed repeats the sequence
// for every interpreter of the process.
static int _std_srnd(lm_interpreter_t* s, void** l) {
    int seed = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, l, &seed);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) srand((unsigned)seed);
    return result;
}

// Bare RND draws one of 0, 0.01, ..., 1.
static int _std_rnd_fraction(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_func_begin(s, l);
    if (result == LM_FUNC_OK) result = lm_attempt_func_end(s, l);
    if (result != LM_FUNC_OK) return result;
    return lm_push_real(s, l, (float)(rand() % 101) / 100.0f);
}

// RND(high) and RND(low, high) draw an integer from low to high. The span is
// counted in 64 bits, and the draw goes through a 32-bit real as the text
// rules, held inside the bounds where that real rounds past them.
static int _std_rnd(lm_interpreter_t* s, void** l) {
    _ls_node_t* at = l ? (_ls_node_t*)*l : nullptr;
    if (!at || !_is_func(_node_object(at->next), _core_open_bracket)) return _std_rnd_fraction(s, l);
    int low = 0, high = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &high);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) {
        low = high;
        result = lm_pop_int(s, l, &high);
    }
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    if (low >= high) return _std_raise(s, l, LM_INDEX_OUT_OF_BOUND);
    int64_t span = (int64_t)high - low + 1;
    int64_t drawn = (int64_t)low + (int64_t)rand() % span;
    int64_t through = (int64_t)(float)drawn;
    if (through > high) through = high;
    if (through < low) through = low;
    return lm_push_int(s, l, (int)through);
}

// Text.

// The bytes of the first character, first byte lowest.
static int _std_asc(lm_interpreter_t* s, void** l) {
    char* text = nullptr;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_string(s, l, &text);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    const unsigned char* p = (const unsigned char*)(text ? text : "");
    if (!*p) return LM_FUNC_ERR;
    int width = _std_lead_width(*p);
    uint32_t code = 0;
    for (int i = 0; i < width && p[i]; ++i) code |= (uint32_t)p[i] << (8 * i);
    return lm_push_int(s, l, (int)code);
}

// The integer's four bytes, lowest first, up to the first zero byte.
static int _std_chr(lm_interpreter_t* s, void** l) {
    int code = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_int(s, l, &code);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    char* text = (char*)lm_malloc(5);
    for (int i = 0; i < 4; ++i) text[i] = (char)(((uint32_t)code >> (8 * i)) & 0xFFu);
    text[4] = '\0';
    return lm_push_string(s, l, text);
}

// The answer of the substring decides: a text is pushed, 0 (a byte that
// cannot lead a character) is error 14, and anything else error 19. No
// function pads or clips.
static int _std_push_part(lm_interpreter_t* s, void** l, int64_t length, char* part) {
    if (length > 0) return lm_push_string(s, l, part);
    return _std_raise(s, l, length == 0 ? LM_INVALID_STRING : LM_INDEX_OUT_OF_BOUND);
}

// LEFT, MID and RIGHT read a text and one or two counts between brackets;
// the text is copied before the counts are popped, since a later pop may
// free a popped text.
static int _std_pop_text_and_counts(lm_interpreter_t* s, void** l, char** text, int* counts, int n) {
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = _std_pop_text_copy(s, l, text);
    for (int i = 0; i < n && result == LM_FUNC_OK; ++i) result = lm_pop_int(s, l, &counts[i]);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    return result;
}

static int _std_left(lm_interpreter_t* s, void** l) {
    char* text = nullptr;
    int count = 0;
    int result = _std_pop_text_and_counts(s, l, &text, &count, 1);
    if (result == LM_FUNC_OK) {
        char* part = nullptr;
        int64_t length = count > 0 ? _uu_substr(text, 0, count, &part) : -1;
        result = _std_push_part(s, l, length, part);
    }
    lm_free(text);
    return result;
}

// The start counts characters from 0 but is checked against the byte
// length.
static int _std_mid(lm_interpreter_t* s, void** l) {
    char* text = nullptr;
    int counts[2] = {0, 0};
    int result = _std_pop_text_and_counts(s, l, &text, counts, 2);
    int start = counts[0], count = counts[1];
    if (result == LM_FUNC_OK) {
        char* part = nullptr;
        int64_t length = -1;
        if (count > 0 && start >= 0 && (size_t)start < strlen(text)) {
            length = _uu_substr(text, start, count, &part);
        }
        result = _std_push_part(s, l, length, part);
    }
    lm_free(text);
    return result;
}

// An invalid text counts 0 characters, so asking it for any is out of bound.
static int _std_right(lm_interpreter_t* s, void** l) {
    char* text = nullptr;
    int count = 0;
    int result = _std_pop_text_and_counts(s, l, &text, &count, 1);
    if (result == LM_FUNC_OK) {
        char* part = nullptr;
        int64_t length = count > 0 ? _uu_substr(text, _uu_length(text) - count, count, &part) : -1;
        result = _std_push_part(s, l, length, part);
    }
    lm_free(text);
    return result;
}

// Reals are written as PRINT writes them; a decimal comma from the locale
// becomes a point, so scripts read the text back the same everywhere.
static char* _std_real_text(float f) {
    char buffer[_STD_REAL_TEXT_SIZE];
    snprintf(buffer, sizeof buffer, "%g", (double)f);
    char* comma = strchr(buffer, ',');
    if (comma) *comma = '.';
    return lm_strdup(buffer);
}

// Kinds without a text (nil, strings, collections, references) fail without
// an error of their own; the evaluator reports the calculation. An instance
// reads as its TO_STRING method answers, or "CLASS" without one; a method
// that fails, or answers no text, fails STR.
static int _std_str(lm_interpreter_t* s, void** l) {
    _object_t* at = _node_object((_ls_node_t*)*l);
    lm_value_t arg;
    int result = _std_pop_single(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    char* text = nullptr;
    if (arg.type == LM_TYPE_CLASS) {
        result = _class_to_string(s, arg.value.instance, at, &text);
        if (result == LM_FUNC_OK && !text) text = lm_strdup("CLASS");
        _std_release(&arg);
        return result == LM_FUNC_OK ? lm_push_string(s, l, text) : result;
    }
    switch (arg.type) {
    case LM_TYPE_INTEGER: {
        char buffer[_STD_INT_TEXT_SIZE];
        snprintf(buffer, sizeof buffer, "%d", arg.value.integer);
        text = lm_strdup(buffer);
        break;
    }
    case LM_TYPE_REAL: text = _std_real_text(arg.value.real); break;
    case LM_TYPE_TYPE: text = lm_strdup(lm_get_type_string(arg.value.type)); break;
    default: break;
    }
    _std_release(&arg);
    if (!text) return LM_FUNC_ERR;
    return lm_push_string(s, l, text);
}

// ITERATOR as VAL's argument would make an iterator that stands on no entry.
static bool _std_is_iterator_call(_object_t* obj) {
    if (!obj || obj->type != _KIND_FUNC) return false;
    for (size_t i = 0; i < _coll_libs_count; ++i) {
        if (_coll_libs[i].name && strcmp(_coll_libs[i].name, "ITERATOR") == 0)
            return obj->data.func->pointer == _coll_libs[i].pointer;
    }
    return false;
}

// A whole text read as an integer (hexadecimal and octal prefixes included,
// 2147483648 to 4294967295 wrapping to negative), else as a real that is not
// made an integer. Anything left unread fails without an error of its own.
static bool _std_read_number(const char* text, lm_value_t* out) {
    char* end = (char*)text;
    int64_t whole = lm_str_to_long(text, &end, 0);
    if (end && *end == '\0') {
        out->type = LM_TYPE_INTEGER;
        out->value.integer = (int)(uint32_t)(uint64_t)whole;
        return true;
    }
    end = (char*)text;
    double real = lm_str_to_double(text, &end);
    if (!end || end == text || *end != '\0') return false;
    out->type = LM_TYPE_REAL;
    out->value.real = (float)real;
    return true;
}

// Fills value, or gives the failure's code: 3 without an error of its own
// for an unreadable text.
static bool _std_val_of(lm_interpreter_t* s, void** l, lm_value_t* arg, lm_value_t* value, int* failure) {
    _ls_node_t* entry = nullptr;
    switch (arg->type) {
    case LM_TYPE_STRING:
        if (_std_read_number(arg->value.string ? arg->value.string : "", value)) return true;
        *failure = LM_FUNC_ERR;
        return false;
    case LM_TYPE_DICT_ITERATOR:
        if (_std_dict_it_entry(arg->value.dict_it, &entry)) {
            _internal_object_to_public_value((_object_t*)entry->data, value);
            return true;
        }
        *failure = _std_raise(s, l, LM_INVALID_ITERATOR);
        return false;
    default: *failure = _std_raise(s, l, LM_UNEXPECTED_TYPE); return false;
    }
}

static int _std_val(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    if (_std_is_iterator_call(_node_object((_ls_node_t*)*l))) return _std_raise(s, l, LM_INVALID_ITERATOR);
    lm_value_t arg = _std_nil();
    result = lm_pop_value(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    int answer = _std_try_overridden(s, l, &arg, "VAL");
    if (answer & _STD_HANDLED) return _std_finish_overridden(s, l, answer, &arg, _std_nil());
    lm_value_t value = _std_nil();
    if (_std_val_of(s, l, &arg, &value, &result)) {
        result = lm_attempt_close_bracket(s, l);
        if (result == LM_FUNC_OK) result = _std_push_shown(s, l, &value);
    }
    _std_release(&arg);
    return result;
}

// Elements.

static bool _std_len_of(const lm_value_t* arg, int64_t* count) {
    switch (arg->type) {
    case LM_TYPE_STRING: *count = _uu_length(arg->value.string); return true;
    case LM_TYPE_ARRAY: *count = arg->value.array->count; return true;
    case LM_TYPE_LIST: {
        int64_t n = arg->value.list->count;
        *count = n < 0 ? -n : n;
        return true;
    }
    case LM_TYPE_DICT: *count = _ht_count(arg->value.dict->dict); return true;
    default: return false;
    }
}

// A count past the integers is answered as the real nearest to it.
static int _std_push_count(lm_interpreter_t* s, void** l, int64_t count) {
    if (count > INT32_MAX) return lm_push_real(s, l, (float)count);
    return lm_push_int(s, l, (int)count);
}

// LEN(...) counts what is left of the running routine's variadic
// arguments; outside a routine there are none.
static int _std_len(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    _ls_node_t* at = (_ls_node_t*)*l;
    if (at && _is_func(_node_object(at), _core_args)) {
        int count = s->var_args ? (int)_ls_count(s->var_args) : 0;
        *l = at->next;
        result = lm_attempt_close_bracket(s, l);
        return result == LM_FUNC_OK ? lm_push_int(s, l, count) : result;
    }
    lm_value_t arg = _std_nil();
    result = lm_pop_value(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    int answer = _std_try_overridden(s, l, &arg, "LEN");
    if (answer & _STD_HANDLED) {
        lm_value_t zero = _std_nil();
        zero.type = LM_TYPE_INTEGER;
        return _std_finish_overridden(s, l, answer, &arg, zero);
    }
    int64_t count = 0;
    bool counted = _std_len_of(&arg, &count);
    _std_release(&arg);
    if (!counted) return _std_raise(s, l, LM_NOT_SUPPORTED);
    result = lm_attempt_close_bracket(s, l);
    return result == LM_FUNC_OK ? _std_push_count(s, l, count) : result;
}

static int _std_get_list(lm_interpreter_t* s, void** l, _list_t* coll) {
    int index = 0;
    int result = lm_pop_int(s, l, &index);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    _ls_node_t* node = _node_at_list(coll, index);
    if (!node || !node->data) return _std_raise(s, l, LM_CANNOT_FIND_WITH_INDEX);
    return _std_push_object(s, l, (_object_t*)node->data);
}

// On a range that is not filled the iterator counts the numbers itself.
static int _std_get_list_it(lm_interpreter_t* s, void** l, _list_it_t* it) {
    int result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    if (_std_list_it_readable(it)) {
        _list_t* coll = it->list;
        if (coll->range) {
            if (_std_range_position(coll, it->curr.ranging)) return lm_push_int(s, l, it->curr.ranging);
        } else if (it->curr.node && it->curr.node != coll->list && it->curr.node->data) {
            return _std_push_object(s, l, (_object_t*)it->curr.node->data);
        }
    }
    return _std_raise(s, l, LM_INVALID_ITERATOR);
}

// A missing key reads as the unknown value; the look-up takes over the
// key's holder.
static int _std_get_dict(lm_interpreter_t* s, void** l, _dict_t* coll) {
    lm_value_t key = _std_nil();
    int result = lm_pop_value(s, l, &key);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && _std_is_iterator(&key)) result = _std_raise(s, l, LM_CANNOT_FIND_WITH_INDEX);
    if (result != LM_FUNC_OK || _std_is_iterator(&key)) {
        _std_release(&key);
        return result;
    }
    lm_value_t found = _std_nil();
    if (_find_dict(coll, &key, &found) == _DICT_CHANGED) return _std_raise(s, l, LM_INVALID_ITERATOR);
    return _std_push_shown(s, l, &found);
}

static int _std_get_dict_it(lm_interpreter_t* s, void** l, _dict_it_t* it) {
    int result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    _ls_node_t* entry = nullptr;
    if (!_std_dict_it_entry(it, &entry)) return _std_raise(s, l, LM_INVALID_ITERATOR);
    return _std_push_object(s, l, (_object_t*)entry->extra);
}

// A field name is matched in upper case, as the program's names are stored.
static int _std_pop_member_name(lm_interpreter_t* s, void** l, char** name) {
    int result = _std_pop_text_copy(s, l, name);
    if (result == LM_FUNC_OK) _std_upper_ascii(*name);
    return result;
}

static int _std_get_member(lm_interpreter_t* s, void** l, _class_t* instance) {
    char* name = nullptr;
    int result = _std_pop_member_name(s, l, &name);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) result = _std_push_object(s, l, _std_find_member(s, instance, name));
    lm_free(name);
    return result;
}

static int _std_get(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    lm_value_t arg = _std_nil();
    result = lm_pop_value(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    int answer = _std_try_overridden(s, l, &arg, "GET");
    if (answer & _STD_HANDLED) return _std_finish_overridden(s, l, answer, &arg, _std_nil());
    switch (arg.type) {
    case LM_TYPE_LIST: result = _std_get_list(s, l, arg.value.list); break;
    case LM_TYPE_LIST_ITERATOR: result = _std_get_list_it(s, l, arg.value.list_it); break;
    case LM_TYPE_DICT: result = _std_get_dict(s, l, arg.value.dict); break;
    case LM_TYPE_DICT_ITERATOR: result = _std_get_dict_it(s, l, arg.value.dict_it); break;
    case LM_TYPE_CLASS: result = _std_get_member(s, l, arg.value.instance); break;
    default: result = _std_raise(s, l, LM_COLLECTION_OR_ITERATOR_EXPECTED); break;
    }
    _std_release(&arg);
    return result;
}

// The result is the collection or instance itself, so SET calls chain.
static int _std_push_target(lm_interpreter_t* s, void** l, lm_value_t* target) {
    int result = lm_attempt_close_bracket(s, l);
    return result == LM_FUNC_OK ? lm_push_value(s, l, *target) : result;
}

// The list takes over each stored value; a refused one is released here.
static int _std_set_list(lm_interpreter_t* s, void** l, lm_value_t* target) {
    while (lm_has_arg(s, l)) {
        int index = 0;
        lm_value_t value = _std_nil();
        int result = lm_pop_int(s, l, &index);
        if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
        if (result == LM_FUNC_OK && _set_list(target->value.list, index, &value, nullptr)) continue;
        _std_release(&value);
        return result != LM_FUNC_OK ? result : _std_raise(s, l, LM_CANNOT_FIND_WITH_INDEX);
    }
    return _std_push_target(s, l, target);
}

// The key becomes an object, with its own copy of a text, before the value
// is popped, since popping the value may free the popped key text.
static int _std_set_dict(lm_interpreter_t* s, void** l, lm_value_t* target) {
    while (lm_has_arg(s, l)) {
        lm_value_t key = _std_nil();
        lm_value_t value = _std_nil();
        _object_t* okey = nullptr;
        int result = lm_pop_value(s, l, &key);
        if (result == LM_FUNC_OK && !_std_is_iterator(&key)) {
            okey = _create_element_from_public_value(&key);
            key = _std_nil();
        }
        if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
        if (result == LM_FUNC_OK && okey && !_std_is_iterator(&value)) {
            if (_set_dict(target->value.dict, nullptr, &value, okey, nullptr) == _DICT_CHANGED)
                return _std_raise(s, l, LM_INVALID_ITERATOR);
            continue;
        }
        _std_release(&key);
        _std_release(&value);
        if (okey) _destroy_object(okey, nullptr);
        return result != LM_FUNC_OK ? result : _std_raise(s, l, LM_INVALID_EXPRESSION);
    }
    return _std_push_target(s, l, target);
}

// Only a variable member takes a value, and never ME, whose value the
// instance itself owns. An iterator is stored the way assignment stores one.
static int _std_set_member(lm_interpreter_t* s, void** l, lm_value_t* target) {
    char* name = nullptr;
    lm_value_t value = _std_nil();
    int result = _std_pop_member_name(s, l, &name);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    _object_t* member = result == LM_FUNC_OK ? _std_find_member(s, target->value.instance, name) : nullptr;
    lm_free(name);
    if (result != LM_FUNC_OK || !member || member->type != _KIND_VAR || member->data.variable->is_me) {
        _std_release(&value);
        return result != LM_FUNC_OK ? result : _std_raise(s, l, LM_VAR_EXPECTED);
    }
    _object_t* copy = nullptr;
    if (_std_is_iterator(&value)) {
        _object_t shown;
        memset(&shown, 0, sizeof shown);
        _public_value_to_internal_object(&value, &shown);
        copy = _create_object();
        _assign_with_it(copy, &shown);
    } else {
        _create_internal_object_from_public_value(&value, &copy);
    }
    _var_t* var = member->data.variable;
    if (var->data) _destroy_object(var->data, nullptr);
    var->data = copy;
    return _std_push_target(s, l, target);
}

static int _std_set(lm_interpreter_t* s, void** l) {
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    lm_value_t arg = _std_nil();
    result = lm_pop_value(s, l, &arg);
    if (result != LM_FUNC_OK) return result;
    int answer = _std_try_overridden(s, l, &arg, "SET");
    if (answer & _STD_HANDLED) return _std_finish_overridden(s, l, answer, &arg, arg);
    switch (arg.type) {
    case LM_TYPE_LIST: result = _std_set_list(s, l, &arg); break;
    case LM_TYPE_DICT: result = _std_set_dict(s, l, &arg); break;
    case LM_TYPE_CLASS: result = _std_set_member(s, l, &arg); break;
    default: result = _std_raise(s, l, LM_COLLECTION_EXPECTED); break;
    }
    _std_release(&arg);
    return result;
}

const _func_row_t _std_libs[] = {
    {"ABS", _std_abs},     {"SGN", _std_sgn},     {"SQR", _std_sqr},     {"FLOOR", _std_floor},
    {"CEIL", _std_ceil},   {"FIX", _std_fix},     {"ROUND", _std_round}, {"SRND", _std_srnd},
    {"RND", _std_rnd},     {"SIN", _std_sin},     {"COS", _std_cos},     {"TAN", _std_tan},
    {"ASIN", _std_asin},   {"ACOS", _std_acos},   {"ATAN", _std_atan},   {"EXP", _std_exp},
    {"LOG", _std_log},     {"ASC", _std_asc},     {"CHR", _std_chr},     {"LEFT", _std_left},
    {"MID", _std_mid},     {"RIGHT", _std_right}, {"STR", _std_str},     {"VAL", _std_val},
    {"LEN", _std_len},     {"GET", _std_get},     {"SET", _std_set},     {"PRINT", _std_print},
    {"INPUT", _std_input},
};

static_assert(sizeof(_std_libs) / sizeof(_std_libs[0]) == 29, "the standard table has 29 rows");

const size_t _std_libs_count = sizeof(_std_libs) / sizeof(_std_libs[0]);
