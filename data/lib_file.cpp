// A FILE value owns one File object; its file stays open from a successful
// OPEN to CLOSE, a later OPEN or the value's end. Numbers go to and from the
// file in binary, little-endian. File errors are never raised: reads give
// 0, -1 or an empty string and writes to a closed FILE do nothing.
#include "lib_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "lib_common.h"
#include "file.h"
#include "lmp_types.h"
#include "lib_values.h"

namespace {

void file_dtor(lm_interpreter_t*, void* data) {
    if (data) file_destroy(static_cast<File*>(data));
}

// A FILE is never copied into a second file object.
void* file_clone(lm_interpreter_t*, void*) { return nullptr; }

File* file_of(lm_interpreter_t* s, const lm_value_t& value) { return ref_object<File>(s, value, FILE_TYPE_CODE); }

int as_int(long number) { return number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : (int)number); }

// TYPE and LEN answer; every other built-in does its own work.
int common_overridden_func(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    File* file = value ? file_of(s, *value) : nullptr;
    if (!file || !name) return LM_META_STATUS_NONE;
    lm_ref_value(s, l, *value);
    int status = LM_META_STATUS_HANDLED;
    if (std::strcmp(name, "TYPE") == 0) {
        status = lmp_push_ref_type(s, l, value, nullptr, ref_record(s, *value, FILE_TYPE_CODE));
    } else if (std::strcmp(name, "LEN") == 0) {
        lm_push_int(s, l, as_int(file->length()));
        status = LM_META_STATUS_ANSWERED;
    }
    lm_unref_value(s, l, *value);
    return status;
}

lm_value_t file_to_value(lm_interpreter_t* s, void** l, File* file) {
    lm_value_t value = lmp_nil();
    if (!lmp_new_ref(s, &value, FILE_TYPE_CODE, file, file_dtor, file_clone, lmp_hash_func<File>,
                     lmp_cmp_func<File>, common_fmt)) {
        file_destroy(file);
        return lmp_nil();
    }
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)common_overridden_func);
    return value;
}

int file(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    File* object = file_create();
    lm_value_t value = object ? file_to_value(s, l, object) : lmp_nil();
    if (value.type == LM_TYPE_NIL) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    return lm_push_value(s, l, value);
}

int read_line(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        File* file = file_of(s, arg);
        if (!file) {
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        } else {
            char* line = nullptr;
            file->readLine(&line, nullptr);
            result = push_text(s, l, line);
            if (line) lmp_push_mem(line);
        }
    }
    return release_popped(s, l, arg, result);
}

// One value of `write`: a number as its low byte, a text without its zero,
// another library's object through the writing handlers. Any other type
// writes nothing and fails the call without an error of its own.
int write_one(File* file, lm_interpreter_t* s, const lm_value_t& value) {
    switch (value.type) {
    case LM_TYPE_INTEGER: file->writeU8(value.value.integer); return LM_FUNC_OK;
    case LM_TYPE_REAL: file->writeU8(value.value.real); return LM_FUNC_OK;
    case LM_TYPE_STRING: file->write(value.value.string ? value.value.string : ""); return LM_FUNC_OK;
    case LM_TYPE_USERTYPE_REF: {
        void* record = nullptr;
        // A closed FILE has no stream to offer a handler.
        if (file->ptr() && lm_get_ref_value(s, nullptr, value, &record) == LM_FUNC_OK && record)
            file_write_with_handlers(file->ptr(), static_cast<LMPReferenced*>(record));
        return LM_FUNC_OK;
    }
    default: return LM_FUNC_ERR;
    }
}

// write(f, values...): every value is popped and released, and written when
// f is a FILE; the first failure is the call's result.
int write(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    File* file = result == LM_FUNC_OK ? file_of(s, arg) : nullptr;
    int written = LM_FUNC_OK;
    while (result == LM_FUNC_OK && lm_has_arg(s, l)) {
        lm_value_t value = lmp_nil();
        result = lm_pop_value(s, l, &value);
        if (result == LM_FUNC_OK && file) {
            int one = write_one(file, s, value);
            if (written == LM_FUNC_OK) written = one;
        }
        result = release_popped(s, l, value, result);
    }
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK && !file) result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    if (result == LM_FUNC_OK) result = written;
    return release_popped(s, l, arg, result);
}

// write_line(f [, value]): at most one value, then a line feed.
int write_line(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil(), value = lmp_nil();
    bool given = false;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) {
        given = true;
        result = lm_pop_value(s, l, &value);
    }
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    File* file = result == LM_FUNC_OK ? file_of(s, arg) : nullptr;
    if (result == LM_FUNC_OK && !file) result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    if (result == LM_FUNC_OK) {
        if (!given)
            file->writeLine();
        else if (value.type == LM_TYPE_INTEGER)
            file->writeLine(value.value.integer);
        else if (value.type == LM_TYPE_REAL)
            file->writeLine(value.value.real);
        else if (value.type == LM_TYPE_STRING)
            file->writeLine(value.value.string ? value.value.string : "");
        else
            result = LM_FUNC_ERR;
    }
    result = release_popped(s, l, value, result);
    return release_popped(s, l, arg, result);
}

int pop_number(lm_interpreter_t* s, void** l, int* out) { return lm_pop_int(s, l, out); }
int pop_number(lm_interpreter_t* s, void** l, float* out) { return lm_pop_real(s, l, out); }

// The low bytes of the value, little-endian.
template <std::size_t Bytes>
void put_bytes(File* file, int value) {
    unsigned char buffer[Bytes];
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < Bytes; ++i) buffer[i] = static_cast<unsigned char>(bits >> (8 * i));
    file->write(reinterpret_cast<const char*>(buffer), Bytes);
}
void put_int(File* file, int value) { file->writeInt(value); }
void put_real(File* file, float value) { file->writeReal(value); }

// write_u8 … write_real: f and one number; the FILE is checked once the
// bracket is closed.
template <typename Number, void (*Put)(File*, Number)>
int write_number(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    Number number{};
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = pop_number(s, l, &number);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        if (File* file = file_of(s, arg))
            Put(file, number);
        else
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    return release_popped(s, l, arg, result);
}

bool file_lib_open(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    std::string path;
    lm_value_t mode = lmp_nil();
    int result = lmp_pop_stdstring(s, l, &path);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &mode);
    // The mode text lives on the popped value until it is released below.
    const char* how = "";
    if (result == LM_FUNC_OK) {
        if (mode.type == LM_TYPE_INTEGER)
            how = mode.value.integer ? "wb" : "rb";
        else if (mode.type == LM_TYPE_REAL)
            how = mode.value.real != 0.0f ? "wb" : "rb";
        else if (mode.type == LM_TYPE_STRING && mode.value.string)
            how = mode.value.string;
        if (!*how || path.empty())
            result = lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA);
    }
    if (result == LM_FUNC_OK) result = lm_push_int(s, l, file->open(path.c_str(), how, script_pather(s)) ? 1 : 0);
    return verb_pushed(ret, info, release_popped(s, l, mode, result));
}

bool file_lib_close(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    return verb_pushed(ret, info, lm_push_int(s, l, file->close() ? 1 : 0));
}

// READ(f): the next byte or -1. READ(f, count): a text of at most count
// bytes, never more than the file has left, ending at a zero byte; a
// negative count reads nothing.
bool read(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    int count = 0;
    if (lm_has_arg(s, l)) {
        int result = lm_pop_int(s, l, &count);
        if (result != LM_FUNC_OK) return verb_pushed(ret, info, result);
    }
    if (count == 0) {
        int byte = -1;
        file->readU8(byte);
        return verb_pushed(ret, info, lm_push_int(s, l, byte));
    }
    long left = file->length() - file->peek();
    std::size_t wanted = count < 0 || left <= 0 ? 0 : static_cast<std::size_t>(std::min<long>(count, left));
    std::string bytes(wanted, '\0');
    bytes.resize(file->read(bytes.data(), wanted));
    return verb_pushed(ret, info, push_text(s, l, bytes.c_str()));
}

// The typed reads take their bytes into a zeroed value, so bytes missing at
// the end, or a closed FILE, read as zero.
template <typename Stored>
bool read_typed(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    Stored value{};
    file->read(reinterpret_cast<char*>(&value), sizeof value);
    if constexpr (std::is_same_v<Stored, float>)
        return verb_pushed(ret, info, lm_push_real(s, l, value));
    else
        return verb_pushed(ret, info, lm_push_int(s, l, static_cast<int>(value)));
}

bool end_of_stream(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    return verb_pushed(ret, info, lm_push_int(s, l, file->endOfStream() ? 1 : 0));
}

bool peek(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    return verb_pushed(ret, info, lm_push_int(s, l, as_int(file->peek())));
}

bool poke(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    File* file = file_of(s, info->value);
    if (!file) return false;
    int position = 0;
    int result = lm_pop_int(s, l, &position);
    if (result == LM_FUNC_OK) file->poke(position);
    return verb_pushed(ret, info, result);
}

}  // namespace

void use_lib_file(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, FILE_TYPE_CODE, "FILE");
    if (first) {
        common_add_ref_handler(COMMON_OPEN, FILE_TYPE_CODE, file_lib_open);
        common_add_ref_handler(COMMON_CLOSE, FILE_TYPE_CODE, file_lib_close);
        common_add_ref_handler(COMMON_READ, FILE_TYPE_CODE, read);
        common_add_ref_handler(COMMON_READ_U8, FILE_TYPE_CODE, read_typed<std::uint8_t>);
        common_add_ref_handler(COMMON_READ_S8, FILE_TYPE_CODE, read_typed<std::int8_t>);
        common_add_ref_handler(COMMON_READ_U16, FILE_TYPE_CODE, read_typed<std::uint16_t>);
        common_add_ref_handler(COMMON_READ_S16, FILE_TYPE_CODE, read_typed<std::int16_t>);
        common_add_ref_handler(COMMON_READ_INT, FILE_TYPE_CODE, read_typed<std::int32_t>);
        common_add_ref_handler(COMMON_READ_REAL, FILE_TYPE_CODE, read_typed<float>);
        common_add_ref_handler(COMMON_END_OF_STREAM, FILE_TYPE_CODE, end_of_stream);
        common_add_ref_handler(COMMON_PEEK, FILE_TYPE_CODE, peek);
        common_add_ref_handler(COMMON_POKE, FILE_TYPE_CODE, poke);
    }
    lm_register_func(s, "file", file);
    lm_register_func(s, "read_line", read_line);
    lm_register_func(s, "write", write);
    lm_register_func(s, "write_u8", write_number<int, put_bytes<1>>);
    lm_register_func(s, "write_s8", write_number<int, put_bytes<1>>);
    lm_register_func(s, "write_u16", write_number<int, put_bytes<2>>);
    lm_register_func(s, "write_s16", write_number<int, put_bytes<2>>);
    lm_register_func(s, "write_int", write_number<int, put_int>);
    lm_register_func(s, "write_real", write_number<float, put_real>);
    lm_register_func(s, "write_line", write_line);
}
