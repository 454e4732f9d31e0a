// ZIP values hold one Zip each; the archive stays open from a successful
// OPEN to CLOSE, another OPEN or the value's end. compress and decompress
// speak the zlib format, so any zlib reader takes what compress makes.
#include "lib_zip.h"

#include <string>

#include <zlib.h>

#include "archive.h"
#include "lib_common.h"
#include "file_replace.h"
#include "lib_bytes.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "script_refs.h"
#include "zip_archive.h"
#include "zip_crypto.h"

namespace {

void zip_dtor(lm_interpreter_t*, void* data) { zip_destroy(static_cast<Zip*>(data)); }

Zip* zip_of(lm_interpreter_t* s, const lm_value_t& value) {
    return static_cast<Zip*>(script_ref_data(s, value, ZIP_TYPE_CODE));
}

void* pather_of(lm_interpreter_t* s) { return lmp_get_file_pather(lmp_get_interpreter_plus(s)); }

int zip_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    if (!value || !name) return LM_META_STATUS_NONE;
    lm_ref_value(s, l, *value);
    lm_meta_status_e status = LM_META_STATUS_HANDLED;
    if (std::string(name) == "TYPE") status = script_push_ref_type(s, l, value);
    lm_unref_value(s, l, *value);
    return status;
}

// What every verb handler ends with: the answer pushed, or the error of a
// failed step marked as the handler's own.
bool finish_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info, bool answer) {
    if (*ret == LM_FUNC_OK) *ret = lm_push_int(s, l, answer ? 1 : 0);
    info->error_raised = *ret != LM_FUNC_OK;
    return !info->error_raised;
}

bool open_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Zip* zip = zip_of(s, info->value);
    if (!zip) return false;
    std::string path;
    int mode = 0;
    *ret = lmp_pop_stdstring(s, l, &path);
    int popped = *ret == LM_FUNC_OK ? lm_pop_int(s, l, &mode) : *ret;
    if (popped != LM_FUNC_OK || path.empty()) {
        *ret = script_raise_invalid_data(s, l);
        return finish_verb(ret, s, l, info, false);
    }
    std::string mapped = file_pather_apply(pather_of(s), path.c_str());
    return finish_verb(ret, s, l, info, zip->open(mapped.c_str(), mode != 0, true));
}

bool close_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Zip* zip = zip_of(s, info->value);
    if (!zip) return false;
    return finish_verb(ret, s, l, info, zip->close());
}

// PACK and UNPACK take an entry name and a file path or a BYTES value.
enum class Transfer { pack, unpack };

template <Transfer T>
bool transfer_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Zip* zip = zip_of(s, info->value);
    if (!zip) return false;
    std::string entry;
    lm_value_t other = lmp_nil();
    *ret = lmp_pop_stdstring(s, l, &entry);
    if (*ret == LM_FUNC_OK) *ret = lm_pop_value(s, l, &other);
    bool answer = false;
    Bytes* bytes = other.type == LM_TYPE_USERTYPE_REF ? bytes_from_value(s, l, &other) : nullptr;
    if (*ret != LM_FUNC_OK) return finish_verb(ret, s, l, info, false);
    if (other.type == LM_TYPE_STRING) {
        answer = T == Transfer::pack ? zip->packFromFile(entry.c_str(), other.value.string, pather_of(s))
                                     : zip->unpackToFile(entry.c_str(), other.value.string, pather_of(s));
    } else if (bytes) {
        answer = T == Transfer::pack ? zip->packFromBytes(entry.c_str(), bytes)
                                     : zip->unpackToBytes(entry.c_str(), bytes);
    } else {
        *ret = script_raise_invalid_data(s, l);
    }
    *ret = script_release(s, l, other, *ret);
    return finish_verb(ret, s, l, info, answer);
}

int zip_function(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    Zip* zip = lmp_new<Zip>();
    if (!zip) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    lm_value_t value = lmp_nil();
    if (!lmp_new_ref(s, &value, ZIP_TYPE_CODE, zip, zip_dtor, nullptr, script_address_hash,
                     script_address_compare, common_fmt)) {
        zip_destroy(zip);
        return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    }
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)zip_member);
    return lm_push_value(s, l, value);
}

int unpack_all(lm_interpreter_t* s, void** l) {
    lm_value_t value = lmp_nil();
    std::string folder;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &folder);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        Zip* zip = zip_of(s, value);
        if (zip)
            result = lm_push_int(s, l, zip->unpackToDir(folder.c_str(), pather_of(s)) ? 1 : 0);
        else
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    return script_release(s, l, value, result);
}

// Runs `make` on the buffer of the single BYTES argument and pushes the
// new buffer it answers; null from `make` means the input was unusable.
template <Bytes* (*Make)(Bytes*)>
int bytes_function(lm_interpreter_t* s, void** l) {
    lm_value_t value = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        Bytes* input = bytes_from_value(s, l, &value);
        Bytes* output = input ? Make(input) : nullptr;
        if (!input)
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        else if (!output)
            result = script_raise_invalid_data(s, l);
        else
            result = lm_push_value(s, l, bytes_to_value(s, l, output));
    }
    return script_release(s, l, value, result);
}

Bytes* compressed(Bytes* input) {
    uLong size = input->getSize();
    uLongf length = compressBound(size);
    Bytes* output = bytes_create();
    if (!output) return nullptr;
    output->resize(length);
    if (compress(output->data(), &length, input->data(), size) != Z_OK) {
        bytes_destroy(output);
        return nullptr;
    }
    output->resize(length);
    return output;
}

// Inflates one zlib stream, ignoring bytes after its end; null for data
// that are no whole stream or would inflate past the cap.
Bytes* decompressed(Bytes* input) {
    Bytes* output = bytes_create();
    if (output && !zip_inflate(input->data(), input->getSize(), MAX_WBITS, DECOMPRESS_MAX_SIZE, output)) {
        bytes_destroy(output);
        return nullptr;
    }
    return output;
}

}  // namespace

void use_lib_zip(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    lmp_register_ref_type_name(s, ZIP_TYPE_CODE, "ZIP");
    if (first) {
        common_add_ref_handler(COMMON_OPEN, ZIP_TYPE_CODE, open_verb);
        common_add_ref_handler(COMMON_CLOSE, ZIP_TYPE_CODE, close_verb);
        common_add_ref_handler(COMMON_PACK, ZIP_TYPE_CODE, transfer_verb<Transfer::pack>);
        common_add_ref_handler(COMMON_UNPACK, ZIP_TYPE_CODE, transfer_verb<Transfer::unpack>);
        archive_add_creator(ZIP_ARCHIVE_TYPE, zip_create, zip_destroy, zip_clone);
    }
    lm_register_func(s, "zip", zip_function);
    lm_register_func(s, "unpack_all", unpack_all);
    lm_register_func(s, "compress", bytes_function<compressed>);
    lm_register_func(s, "decompress", bytes_function<decompressed>);
}
