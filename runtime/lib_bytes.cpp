// A BYTES value is a counted reference whose record holds one Bytes. Two
// values are equal only when they are the same buffer: contents never make
// them equal, so each is its own dictionary key.
#include "lib_bytes.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "lib_common.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

namespace {

void bytes_dtor(lm_interpreter_t*, void* data) {
    if (data) bytes_destroy(static_cast<Bytes*>(data));
}

// The clone has the same bytes and cursor and lives on its own.
void* bytes_clone(lm_interpreter_t*, void* data) {
    auto* source = static_cast<Bytes*>(data);
    Bytes* copy = bytes_create();
    if (!copy || !source) return copy;
    copy->pushBack(source, source->getSize());
    copy->poke(source->peek());
    return copy;
}

unsigned bytes_hash(lm_interpreter_t*, void* data) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data));
}

int bytes_compare(lm_interpreter_t*, void* a, void* b) {
    auto x = reinterpret_cast<std::uintptr_t>(a);
    auto y = reinterpret_cast<std::uintptr_t>(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

// The record of a BYTES value, or null for anything else (no error raised).
LMPReferenced* bytes_record(lm_interpreter_t* s, lm_value_t value) {
    if (value.type != LM_TYPE_USERTYPE_REF || !value.value.usertype_ref) return nullptr;
    void* record = nullptr;
    if (lm_get_ref_value(s, nullptr, value, &record) != LM_FUNC_OK) return nullptr;
    auto* ref = static_cast<LMPReferenced*>(record);
    return ref && lmp_get_ref_type(ref) == BYTES_TYPE_CODE && ref->data ? ref : nullptr;
}

Bytes* buffer_of(lm_interpreter_t* s, lm_value_t value) {
    LMPReferenced* ref = bytes_record(s, value);
    return ref ? static_cast<Bytes*>(ref->data) : nullptr;
}

int size_as_int(const Bytes* buffer) {
    std::size_t size = buffer->getSize();
    return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

// Index checks of GET and SET: an index the script gives is below 0 or at
// or beyond the size when it names no byte.
bool names_byte(const Bytes* buffer, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < buffer->getSize();
}

// Member requests of TYPE, LEN, GET and SET; the value has been popped by
// the built-in, further arguments are popped here. The value is held for
// the whole request.
lm_meta_status_e member_request(lm_interpreter_t* s, void** l, lm_value_t* value, Bytes* buffer,
                                const std::string& name) {
    if (name == "TYPE") return lmp_push_ref_type(s, l, value, nullptr, bytes_record(s, *value));
    if (name == "LEN") {
        lm_push_int(s, l, size_as_int(buffer));
        return LM_META_STATUS_ANSWERED;
    }
    if (name == "GET") {
        int index = 0, byte = 0;
        if (lm_pop_int(s, l, &index) == LM_FUNC_OK) {
            if (names_byte(buffer, index))
                byte = buffer->get(static_cast<std::size_t>(index));
            else
                lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
        }
        lm_push_int(s, l, byte);
        return LM_META_STATUS_ANSWERED;
    }
    if (name == "SET") {
        int index = 0, byte = 0;
        if (lm_pop_int(s, l, &index) == LM_FUNC_OK && lm_pop_int(s, l, &byte) == LM_FUNC_OK) {
            if (names_byte(buffer, index))
                buffer->get(static_cast<std::size_t>(index)) = static_cast<std::uint8_t>(byte);
            else
                lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
        }
        return LM_META_STATUS_HANDLED;
    }
    return LM_META_STATUS_ANSWERED;
}

// Collection requests: PUSH appends a byte, POP takes the last one, CLEAR
// empties and rewinds; every other request is answered with nothing, so a
// ranged FOR over a BYTES value has no element to visit.
lm_meta_status_e collection_request(lm_interpreter_t* s, void** l, lm_value_t*, Bytes* buffer,
                                    const std::string& name) {
    if (name == "PUSH") {
        int byte = 0;
        if (lm_pop_int(s, l, &byte) == LM_FUNC_OK) buffer->pushBack(static_cast<std::uint8_t>(byte));
        return LM_META_STATUS_HANDLED;
    }
    if (name == "POP") {
        if (buffer->isEmpty()) {
            lm_raise_error(s, l, LM_EMPTY_COLLECTION, LM_FUNC_ERR);
            return LM_META_STATUS_HANDLED;
        }
        int byte = buffer->getBack();
        buffer->popBack();
        lm_push_int(s, l, byte);
        return LM_META_STATUS_ANSWERED;
    }
    if (name == "CLEAR") buffer->clear();
    return LM_META_STATUS_ANSWERED;
}

template <lm_meta_status_e (*Answer)(lm_interpreter_t*, void**, lm_value_t*, Bytes*, const std::string&)>
int held_request(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    Bytes* buffer = value ? buffer_of(s, *value) : nullptr;
    if (!buffer || !name) return LM_META_STATUS_NONE;
    lm_ref_value(s, l, *value);
    lm_meta_status_e status = Answer(s, l, value, buffer, name);
    lm_unref_value(s, l, *value);
    return status;
}

int common_overridden_func(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    return held_request<member_request>(s, l, value, name);
}

int common_overridden_coll(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    return held_request<collection_request>(s, l, value, name);
}

// Pops the BYTES argument and, for a push, the number; the bracket is then
// closed. The value is released by the caller on every path.
int pop_number(lm_interpreter_t* s, void** l, int* out) { return lm_pop_int(s, l, out); }
int pop_number(lm_interpreter_t* s, void** l, float* out) { return lm_pop_real(s, l, out); }
int push_number(lm_interpreter_t* s, void** l, int n) { return lm_push_int(s, l, n); }
int push_number(lm_interpreter_t* s, void** l, float f) { return lm_push_real(s, l, f); }

int release(lm_interpreter_t* s, void** l, lm_value_t value, int result) {
    if (!lmp_is_ref(value)) return result;
    int released = lm_unref_value(s, l, value);
    return released != LM_FUNC_OK ? released : result;
}

// Script is the number type a script passes (int or float), Stored the
// width the buffer appends.
template <typename Script, typename Stored, void (Bytes::*Append)(Stored)>
int push_function(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    Script number{};
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = pop_number(s, l, &number);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        Bytes* buffer = buffer_of(s, arg);
        if (buffer)
            (buffer->*Append)(static_cast<Stored>(number));
        else
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    return release(s, l, arg, result);
}

// A buffer shorter than the value gives "Empty collection" and loses
// nothing.
template <typename Stored, typename Script>
int pop_function(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        Bytes* buffer = buffer_of(s, arg);
        std::optional<Stored> taken = buffer ? buffer->tryPopBack<Stored>() : std::nullopt;
        if (!buffer)
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        else if (!taken)
            result = lm_raise_error(s, l, LM_EMPTY_COLLECTION, LM_FUNC_ERR);
        else
            result = push_number(s, l, static_cast<Script>(*taken));
    }
    return release(s, l, arg, result);
}

int bytes(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    lm_value_t value = bytes_to_value(s, l, nullptr);
    if (value.type == LM_TYPE_NIL) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    return lm_push_value(s, l, value);
}

// The read verbs take a value at the cursor and move it on. With too few
// bytes left, or the cursor outside the buffer, the cursor stays and the
// verb answers NIL, so it never shows an earlier intermediate value.
template <typename Stored, typename Script>
bool read_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Bytes* buffer = buffer_of(s, info->value);
    if (!buffer) return false;
    std::optional<Stored> value = buffer->tryRead<Stored>();
    *ret = value ? push_number(s, l, static_cast<Script>(*value)) : lm_push_value(s, l, lmp_nil());
    info->error_raised = *ret != LM_FUNC_OK;
    return !info->error_raised;
}

bool end_of_stream(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Bytes* buffer = buffer_of(s, info->value);
    if (!buffer) return false;
    *ret = lm_push_int(s, l, buffer->endOfStream() ? 1 : 0);
    info->error_raised = *ret != LM_FUNC_OK;
    return !info->error_raised;
}

// POKE(b, position) sets the cursor to any position; the reads check it.
bool poke(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Bytes* buffer = buffer_of(s, info->value);
    if (!buffer) return false;
    int position = 0;
    *ret = lm_pop_int(s, l, &position);
    info->error_raised = *ret != LM_FUNC_OK;
    if (!info->error_raised) buffer->poke(position);
    return !info->error_raised;
}

}  // namespace

lm_value_t bytes_to_value(lm_interpreter_t* s, void** l, Bytes* buffer) {
    lm_value_t value = lmp_nil();
    if (!buffer) buffer = bytes_create();
    if (!buffer) return value;
    if (!lmp_new_ref(s, &value, BYTES_TYPE_CODE, buffer, bytes_dtor, bytes_clone, bytes_hash, bytes_compare,
                     common_fmt)) {
        bytes_destroy(buffer);
        return lmp_nil();
    }
    lm_override_value(s, l, value, LM_META_FUNC_COLL, (void*)common_overridden_coll);
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)common_overridden_func);
    return value;
}

Bytes* bytes_from_value(lm_interpreter_t* s, void**, lm_value_t* value) {
    return value ? buffer_of(s, *value) : nullptr;
}

void use_lib_bytes(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, BYTES_TYPE_CODE, "BYTES");
    if (first) {
        common_add_ref_handler(COMMON_READ, BYTES_TYPE_CODE, read_verb<std::uint8_t, int>);
        common_add_ref_handler(COMMON_READ_U8, BYTES_TYPE_CODE, read_verb<std::uint8_t, int>);
        common_add_ref_handler(COMMON_READ_S8, BYTES_TYPE_CODE, read_verb<std::int8_t, int>);
        common_add_ref_handler(COMMON_READ_U16, BYTES_TYPE_CODE, read_verb<std::uint16_t, int>);
        common_add_ref_handler(COMMON_READ_S16, BYTES_TYPE_CODE, read_verb<std::int16_t, int>);
        common_add_ref_handler(COMMON_READ_INT, BYTES_TYPE_CODE, read_verb<std::int32_t, int>);
        common_add_ref_handler(COMMON_READ_REAL, BYTES_TYPE_CODE, read_verb<float, float>);
        common_add_ref_handler(COMMON_END_OF_STREAM, BYTES_TYPE_CODE, end_of_stream);
        common_add_ref_handler(COMMON_POKE, BYTES_TYPE_CODE, poke);
    }
    lm_register_func(s, "bytes", bytes);
    lm_register_func(s, "push_u8", push_function<int, std::uint8_t, &Bytes::pushU8>);
    lm_register_func(s, "push_s8", push_function<int, std::int8_t, &Bytes::pushS8>);
    lm_register_func(s, "push_u16", push_function<int, std::uint16_t, &Bytes::pushU16>);
    lm_register_func(s, "push_s16", push_function<int, std::int16_t, &Bytes::pushS16>);
    lm_register_func(s, "push_int", push_function<int, std::int32_t, &Bytes::pushS32>);
    lm_register_func(s, "push_real", push_function<float, float, &Bytes::pushSingle>);
    lm_register_func(s, "pop_u8", pop_function<std::uint8_t, int>);
    lm_register_func(s, "pop_s8", pop_function<std::int8_t, int>);
    lm_register_func(s, "pop_u16", pop_function<std::uint16_t, int>);
    lm_register_func(s, "pop_s16", pop_function<std::int16_t, int>);
    lm_register_func(s, "pop_int", pop_function<std::int32_t, int>);
    lm_register_func(s, "pop_real", pop_function<float, float>);
}
