// ZIP values hold one Zip each; the archive stays open from a successful
// OPEN to CLOSE, another OPEN or the value's end. compress and decompress
// speak the zlib format, so any zlib reader takes what compress makes.
// With the async flag set, PACK, UNPACK, unpack_all, compress and
// decompress answer a TASK and do their work on the worker.
#include "lib_zip.h"

#include <memory>
#include <mutex>
#include <string>

#include <zlib.h>

#include "archive.h"
#include "lib_common.h"
#include "file_replace.h"
#include "lib_bytes.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "script_refs.h"
#include "task_forms.h"
#include "zip_archive.h"
#include "zip_crypto.h"

namespace {

// A ZIP value's archive, shared with the tasks that work on it.
struct ScriptZip : Zip, TaskShared {};

void destroy_script_zip(ScriptZip* zip) { lmp_delete(zip); }

void zip_dtor(lm_interpreter_t*, void* data) { task_let_go(static_cast<ScriptZip*>(data), destroy_script_zip); }

ScriptZip* zip_of(lm_interpreter_t* s, const lm_value_t& value) {
    return static_cast<ScriptZip*>(script_ref_data(s, value, ZIP_TYPE_CODE));
}

typedef std::lock_guard<std::mutex> ZipUse;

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
    ScriptZip* zip = zip_of(s, info->value);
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
    ZipUse use(zip->busy);
    return finish_verb(ret, s, l, info, zip->open(mapped.c_str(), mode != 0, true));
}

bool close_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    ScriptZip* zip = zip_of(s, info->value);
    if (!zip) return false;
    ZipUse use(zip->busy);
    return finish_verb(ret, s, l, info, zip->close());
}

// The task's answer as a script value: INTEGER 1 or 0.
void integer_result(lm_interpreter_t* s, lm_value_t& out, long answer) {
    lmp_make_value(s, nullptr, out, answer ? 1 : 0);
}

// PACK and UNPACK take an entry name and a file path or a BYTES value.
enum class Transfer { pack, unpack };

template <Transfer T>
bool transfer_now(ScriptZip* zip, lm_interpreter_t* s, const std::string& entry, const char* path, Bytes* bytes) {
    ZipUse use(zip->busy);
    if (path)
        return T == Transfer::pack ? zip->packFromFile(entry.c_str(), path, pather_of(s))
                                   : zip->unpackToFile(entry.c_str(), path, pather_of(s));
    return T == Transfer::pack ? zip->packFromBytes(entry.c_str(), bytes) : zip->unpackToBytes(entry.c_str(), bytes);
}

// UNPACK into a BYTES value as a task: the worker unpacks into a buffer of
// its own, which reaches the script's buffer on the interpreter thread,
// and only while the task still holds that buffer's value.
struct UnpackedBytes {
    std::shared_ptr<TaskBuffer> buffer = std::make_shared<TaskBuffer>();
    std::shared_ptr<bool> reading = std::make_shared<bool>(false);
    std::shared_ptr<Task*> task = std::make_shared<Task*>(nullptr);

    void deliver(lm_interpreter_t* s) const {
        const std::vector<lm_value_t>* kept = *task ? (*task)->referencing() : nullptr;
        if (!*reading || !kept || !buffer->bytes) return;
        for (lm_value_t value : *kept) {
            Bytes* destination = value.type == LM_TYPE_USERTYPE_REF ? bytes_from_value(s, nullptr, &value) : nullptr;
            if (!destination) continue;
            destination->clear();
            destination->pushBack(buffer->bytes, buffer->bytes->getSize());
        }
    }
};

template <Transfer T>
int transfer_task(lm_interpreter_t* s, void** l, ScriptZip* zip, const CommonReferencedInfo* info,
                  const std::string& entry, const lm_value_t& other, Bytes* bytes) {
    std::shared_ptr<ScriptZip> held = task_share(zip, destroy_script_zip);
    auto answered = [s](lm_value_t& out, long answer) { integer_result(s, out, answer); };
    if (other.type == LM_TYPE_STRING) {
        std::string path = other.value.string;
        return task_form_push(
            s, l,
            [held, s, entry, path](Task*) -> long {
                return transfer_now<T>(held.get(), s, entry, path.c_str(), nullptr);
            },
            answered, {info->value});
    }
    if (T == Transfer::pack) {
        std::shared_ptr<TaskBuffer> copy = task_buffer_copy(bytes);
        return task_form_push(
            s, l,
            [held, s, entry, copy](Task*) -> long {
                return transfer_now<T>(held.get(), s, entry, nullptr, copy->bytes);
            },
            answered, {info->value, other});
    }
    UnpackedBytes unpacked;
    return task_form_push(
        s, l,
        [held, entry, unpacked](Task* task) -> long {
            *unpacked.task = task;
            ZipUse use(held->busy);
            *unpacked.reading = held->openForReading();
            return held->unpackToBytes(entry.c_str(), unpacked.buffer->bytes);
        },
        [s, unpacked](lm_value_t& out, long answer) {
            unpacked.deliver(s);
            integer_result(s, out, answer);
        },
        {info->value, other});
}

template <Transfer T>
bool transfer_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    ScriptZip* zip = zip_of(s, info->value);
    if (!zip) return false;
    std::string entry;
    lm_value_t other = lmp_nil();
    *ret = lmp_pop_stdstring(s, l, &entry);
    if (*ret == LM_FUNC_OK) *ret = lm_pop_value(s, l, &other);
    bool answer = false;
    Bytes* bytes = other.type == LM_TYPE_USERTYPE_REF ? bytes_from_value(s, l, &other) : nullptr;
    if (*ret != LM_FUNC_OK) return finish_verb(ret, s, l, info, false);
    if (other.type != LM_TYPE_STRING && !bytes) {
        *ret = script_raise_invalid_data(s, l);
    } else if (task_form_wanted(s)) {
        *ret = transfer_task<T>(s, l, zip, info, entry, other, bytes);
        *ret = script_release(s, l, other, *ret);
        info->error_raised = *ret != LM_FUNC_OK;
        return !info->error_raised;
    } else {
        answer = transfer_now<T>(zip, s, entry, other.type == LM_TYPE_STRING ? other.value.string : nullptr, bytes);
    }
    *ret = script_release(s, l, other, *ret);
    return finish_verb(ret, s, l, info, answer);
}

int zip_function(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    ScriptZip* zip = lmp_new<ScriptZip>();
    if (!zip) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    lm_value_t value = lmp_nil();
    if (!lmp_new_ref(s, &value, ZIP_TYPE_CODE, zip, zip_dtor, nullptr, script_address_hash,
                     script_address_compare, common_fmt)) {
        destroy_script_zip(zip);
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
    ScriptZip* zip = result == LM_FUNC_OK ? zip_of(s, value) : nullptr;
    if (result == LM_FUNC_OK && !zip) {
        result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    } else if (result == LM_FUNC_OK && task_form_wanted(s)) {
        std::shared_ptr<ScriptZip> held = task_share(zip, destroy_script_zip);
        result = task_form_push(
            s, l,
            [held, s, folder](Task*) -> long {
                ZipUse use(held->busy);
                return held->unpackToDir(folder.c_str(), pather_of(s));
            },
            [s](lm_value_t& out, long answer) { integer_result(s, out, answer); }, {value});
    } else if (result == LM_FUNC_OK) {
        ZipUse use(zip->busy);
        result = lm_push_int(s, l, zip->unpackToDir(folder.c_str(), pather_of(s)) ? 1 : 0);
    }
    return script_release(s, l, value, result);
}

// The task form of a BYTES function: the worker runs `make` on a copy of
// the input; the task's result is the new BYTES, or nil where `make` found
// the input unusable.
template <Bytes* (*Make)(Bytes*)>
int bytes_task(lm_interpreter_t* s, void** l, Bytes* input, const lm_value_t& value) {
    std::shared_ptr<TaskBuffer> copy = task_buffer_copy(input);
    auto made = std::make_shared<TaskBuffer>(nullptr);
    return task_form_push(
        s, l,
        [copy, made](Task*) -> long {
            made->bytes = copy->bytes ? Make(copy->bytes) : nullptr;
            return made->bytes != nullptr;
        },
        [s, made](lm_value_t& out, long) {
            // Outside a call there is no argument cursor, and making the
            // value reads none; the core only asks that there be one.
            void* no_cursor = nullptr;
            if (made->bytes) out = bytes_to_value(s, &no_cursor, made->release());
        },
        {value});
}

// Runs `make` on the buffer of the single BYTES argument and pushes the
// new buffer it answers; null from `make` means the input was unusable.
template <Bytes* (*Make)(Bytes*)>
int bytes_function(lm_interpreter_t* s, void** l) {
    lm_value_t value = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    Bytes* input = result == LM_FUNC_OK ? bytes_from_value(s, l, &value) : nullptr;
    if (result == LM_FUNC_OK && !input) {
        result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    } else if (result == LM_FUNC_OK && task_form_wanted(s)) {
        result = bytes_task<Make>(s, l, input, value);
    } else if (result == LM_FUNC_OK) {
        Bytes* output = Make(input);
        result = output ? lm_push_value(s, l, bytes_to_value(s, l, output)) : script_raise_invalid_data(s, l);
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
