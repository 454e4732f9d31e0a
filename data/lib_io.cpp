// A FILE_INFO or DIRECTORY_INFO value owns one description of a path and
// holds nothing open. Two values are equal only when they hold the same
// object, even when they name the same path.
#include "lib_io.h"

#include <cstring>
#include <string>

#include "auto_release.h"
#include "lib_common.h"
#include "file.h"
#include "lib_values.h"
#include "lmp_types.h"
#include "path.h"

namespace {

// Besides serving as the reference's destructor, this is called directly by info_to_value when no
// reference could be made.
void file_info_dtor(lm_interpreter_t*, void* data) {
    if (data) file_info_destroy(static_cast<FileInfo*>(data));
}

void directory_info_dtor(lm_interpreter_t*, void* data) {
    if (data) directory_info_destroy(static_cast<DirectoryInfo*>(data));
}

// The cloned value needs a FileInfo of its own, because each value ends in file_info_dtor and a
// shared object would be destroyed twice.
void* file_info_clone(lm_interpreter_t*, void* data) {
    return data ? file_info_copy(static_cast<FileInfo*>(data)) : nullptr;
}

void* directory_info_clone(lm_interpreter_t*, void* data) {
    return data ? directory_info_copy(static_cast<DirectoryInfo*>(data)) : nullptr;
}

// Null for a value of another type, which makes this the type test as well: the path functions try
// one kind and then the other by checking for null.
FileInfo* file_info_of(lm_interpreter_t* s, const lm_value_t& value) {
    return ref_object<FileInfo>(s, value, FILE_INFO_TYPE_CODE);
}

DirectoryInfo* directory_info_of(lm_interpreter_t* s, const lm_value_t& value) {
    return ref_object<DirectoryInfo>(s, value, DIRECTORY_INFO_TYPE_CODE);
}

// What one of the two kinds offers the hooks and the verbs: its type code
// and the calls it answers; Info is FileInfo or DirectoryInfo.
template <typename Info>
struct Kind;

// The general template has no body, so using the hooks or verbs with a type that has no
// specialization fails to compile.
template <>
struct Kind<FileInfo> {
    static constexpr long code = FILE_INFO_TYPE_CODE;
    static FileInfo* of(lm_interpreter_t* s, const lm_value_t& v) { return file_info_of(s, v); }
};

template <>
struct Kind<DirectoryInfo> {
    static constexpr long code = DIRECTORY_INFO_TYPE_CODE;
    static DirectoryInfo* of(lm_interpreter_t* s, const lm_value_t& v) { return directory_info_of(s, v); }
};

// The hooks hold the value while they answer. The member hook answers TYPE;
// the collection hook answers EXISTS and REMOVE (deleted outright, never to
// the trash); every other name is left to the built-in.
template <typename Info>
int member_hook(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    // A null value or one of another kind ends here with HANDLED and nothing pushed, before a hold
    // is taken.
    Info* info = value ? Kind<Info>::of(s, *value) : nullptr;
    if (!info || !name) return LM_META_STATUS_HANDLED;
    // Every path from here must reach the unref below; returning early would leave the value with
    // one holder too many.
    lm_ref_value(s, l, *value);
    int status = LM_META_STATUS_HANDLED;
    // Needs the reference's record as well as the value, so the record is looked up again under
    // this kind's type code.
    if (std::strcmp(name, "TYPE") == 0)
        status = lmp_push_ref_type(s, l, value, nullptr, ref_record(s, *value, Kind<Info>::code));
    lm_unref_value(s, l, *value);
    return status;
}

// Works like member_hook, with the same hold around the answer, but for names that arrive as
// collection requests. Both answers are integers, 1 or 0.
template <typename Info>
int collection_hook(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    Info* info = value ? Kind<Info>::of(s, *value) : nullptr;
    if (!info || !name) return LM_META_STATUS_HANDLED;
    lm_ref_value(s, l, *value);
    int status = LM_META_STATUS_HANDLED;
    if (std::strcmp(name, "EXISTS") == 0) {
        lm_push_int(s, l, info->exists() ? 1 : 0);
        status = LM_META_STATUS_ANSWERED;
    } else if (std::strcmp(name, "REMOVE") == 0) {
        // A removal that fails is answered with 0 and raises no error, so a script must look at
        // the result.
        lm_push_int(s, l, info->remove(false) ? 1 : 0);
        status = LM_META_STATUS_ANSWERED;
    }
    lm_unref_value(s, l, *value);
    return status;
}

// The single place where both kinds become script values. Past the null check it owns `object`:
// either the new reference takes it or `destroy` frees it, so callers must not touch it after the
// call. With a null interpreter it returns NIL before taking the object.
template <typename Info>
lm_value_t info_to_value(lm_interpreter_t* s, void** l, Info* object, lm_dtor_func_t destroy,
                         lm_clone_func_t clone) {
    lm_value_t value = lmp_nil();
    if (!s || !object) return value;
    if (!lmp_new_ref(s, &value, Kind<Info>::code, object, destroy, clone, lmp_hash_func<Info>, lmp_cmp_func<Info>,
                     common_fmt)) {
        destroy(s, object);
        return lmp_nil();
    }
    // The hooks are set on each value as it is made, not on the type, so a value built without
    // this function would not answer EXISTS, REMOVE or TYPE through them.
    lm_override_value(s, l, value, LM_META_FUNC_COLL, (void*)collection_hook<Info>);
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)member_hook<Info>);
    return value;
}

// The two overloads supply the matching destructor and clone function, so templates such as
// push_listing and info_lib_parent can wrap either kind with the same call.
lm_value_t make_value(lm_interpreter_t* s, void** l, FileInfo* object) {
    return info_to_value(s, l, object, file_info_dtor, file_info_clone);
}

lm_value_t make_value(lm_interpreter_t* s, void** l, DirectoryInfo* object) {
    return info_to_value(s, l, object, directory_info_dtor, directory_info_clone);
}

// Path::uniform edits in place; taking the path by value leaves the caller's string as it was.
std::string uniformed(std::string path) {
    Path::uniform(path);
    return path;
}

int get_document_path(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // The temporary string lives until the whole expression ends, so its characters remain valid
    // throughout the push_text call.
    return push_text(s, l, uniformed(Path::documentPath()).c_str());
}

// Each step runs only while `result` is LM_FUNC_OK, so the first failure is the one returned and
// nothing is pushed after it. The two parts are joined as given, without the file pather.
int combine_path(lm_interpreter_t* s, void** l) {
    std::string a, b;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &a);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &b);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) result = push_text(s, l, uniformed(Path::combine(a.c_str(), b.c_str())).c_str());
    return result;
}

// file_info(path) and directory_info(path): the path after the file pather;
// the file system is not asked.
template <typename Info, Info* (*Create)(const char*)>
int info_function(lm_interpreter_t* s, void** l) {
    std::string path;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lmp_pop_stdstring(s, l, &path);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    // Both the pointer and the function it points to may be empty; in either case the path is used
    // as the script wrote it.
    FilePather* pather = script_pather(s);
    if (pather && *pather) path = (*pather)(path.c_str());
    Info* object = Create(path.c_str());
    // A description that cannot be created gives the script NIL, not an error.
    return lm_push_value(s, l, object ? make_value(s, l, object) : lmp_nil());
}

// Moves every item of a listing into a new LIST of values, in order; the
// values own the items afterwards.
template <typename Infos>
int push_listing(lm_interpreter_t* s, void** l, Infos* items) {
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    // If the LIST cannot be set up, no item has been moved yet, so all of them still belong to
    // `items` and the caller's auto release deals with them.
    int result = lm_init_coll(s, l, &list);
    if (result != LM_FUNC_OK) return result;
    // Every item passes to a value; after a failure the rest are disposed of
    // as values, so nothing is freed twice or kept.
    for (int i = 0; i < items->count(); ++i) {
        // Runs even after an earlier failure, because wrapping is what takes the item out of the
        // listing's ownership. Were the loop to stop early, the clear below would lose the items
        // not yet wrapped.
        lm_value_t key, value = make_value(s, l, items->at(i));
        // Keys are the positions from 0, so three items land at 0, 1 and 2 in the order of the
        // listing.
        lmp_make_value(s, l, key, i);
        if (result == LM_FUNC_OK) result = lm_set_coll(s, l, list, key, value);
        // The list holds the value it stored.
        if (result == LM_FUNC_OK)
            result = lm_ref_value(s, l, value);
        else
            lm_dispose_value(s, value);
    }
    // By now every object belongs to a value or is already gone, so the listing must forget its
    // pointers without destroying them; `false` asks for that. It has to happen before the
    // caller's auto release destroys the listing.
    items->clear(false);
    int pushed = lm_push_value(s, l, list);
    // A failure while filling the list outranks the result of the push.
    return result != LM_FUNC_OK ? result : pushed;
}

// get_files(folder [, pattern [, recursive]]) and get_directories(folder
// [, recursive]); a folder that cannot be opened gives an empty LIST.
template <bool Files>
int listing_function(lm_interpreter_t* s, void** l) {
    // Starts as NIL because release_popped at the end receives it even when the pop never took
    // place.
    lm_value_t folder = lmp_nil();
    std::string pattern;
    int recursive = 0;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &folder);
    // For get_files the second argument is always read as the pattern, so `recursive` can only
    // follow one: get_files(f, "", 1) searches subfolders without a pattern. get_directories skips
    // this step, so there get_directories(f, 1) is recursive.
    if (Files && result == LM_FUNC_OK && lm_has_arg(s, l)) result = lmp_pop_stdstring(s, l, &pattern);
    if (result == LM_FUNC_OK && lm_has_arg(s, l)) result = lm_pop_int(s, l, &recursive);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        // Only a DIRECTORY_INFO value is accepted; a path given as text raises LM_UNEXPECTED_TYPE.
        DirectoryInfo* dir = directory_info_of(s, folder);
        if (!dir) {
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        } else if constexpr (Files) {
            // An empty pattern is passed on as null, the same as leaving it out. The auto release
            // destroys the listing itself once push_listing has moved the items out. A null
            // listing is reported as out of memory.
            LMPAutoRelease<FileInfos> files(dir->getFiles(pattern.empty() ? nullptr : pattern.c_str(), recursive != 0),
                                            file_infos_destroy);
            result = files ? push_listing(s, l, files.get()) : lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
        } else {
            LMPAutoRelease<DirectoryInfos> dirs(dir->getDirectories(recursive != 0), directory_infos_destroy);
            result = dirs ? push_listing(s, l, dirs.get()) : lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
        }
    }
    // Must come last: `dir` points at the object held by `folder`, so releasing it earlier could
    // free the directory while it is being listed.
    return release_popped(s, l, folder, result);
}

// The path functions: which kinds they take, the field they push and
// whether backslashes become slashes.
enum class Takes { file, folder, either };

// One body for all the path functions. The field readers are template arguments, so each
// registered name gets its own plain function that the interpreter can call.
template <Takes Kinds, const std::string& (*FileField)(const FileInfo*),
          const std::string& (*FolderField)(const DirectoryInfo*), bool Uniform>
int field_function(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        // `Kinds` decides which lookups are made at all. With Takes::file a DIRECTORY_INFO leaves
        // both pointers null and raises the type error; with Takes::either the folder is tried
        // only when the value is no file.
        FileInfo* file = Kinds != Takes::folder ? file_info_of(s, arg) : nullptr;
        DirectoryInfo* dir = !file && Kinds != Takes::file ? directory_info_of(s, arg) : nullptr;
        if (file || dir) {
            std::string text = file ? FileField(file) : FolderField(dir);
            result = push_text(s, l, (Uniform ? uniformed(text) : text).c_str());
        } else {
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
        }
    }
    return release_popped(s, l, arg, result);
}

// Fills the reader slot of a kind that `Takes` shuts out, so it is not called by the functions
// registered below. The string is static because a reference to it is returned.
const std::string& no_field(const FileInfo*) { static const std::string none; return none; }
const std::string& no_field(const DirectoryInfo*) { static const std::string none; return none; }
// These readers come in pairs with one name; the parameter type in field_function selects the
// overload, which lets use_lib_io pass `full_path` for both slots.
const std::string& full_path(const FileInfo* f) { return f->fullPath(); }
const std::string& full_path(const DirectoryInfo* d) { return d->fullPath(); }
const std::string& parent_path(const FileInfo* f) { return f->parentPath(); }
const std::string& parent_path(const DirectoryInfo* d) { return d->parentPath(); }
const std::string& file_name(const FileInfo* f) { return f->fileName(); }
const std::string& ext_name(const FileInfo* f) { return f->extName(); }
const std::string& dir_name(const DirectoryInfo* d) { return d->dirName(); }

int is_blank(lm_interpreter_t* s, void** l) {
    lm_value_t arg = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &arg);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result == LM_FUNC_OK) {
        // Accepts either kind, and the folder lookup is skipped once the value has proved to be a
        // file.
        FileInfo* file = file_info_of(s, arg);
        DirectoryInfo* dir = file ? nullptr : directory_info_of(s, arg);
        if (file || dir)
            result = lm_push_int(s, l, (file ? file->blank() : dir->blank()) ? 1 : 0);
        else
            result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    return release_popped(s, l, arg, result);
}

// Like the other verbs here, returns false with `*ret` still LM_FUNC_OK when the value is not of
// its kind. Otherwise verb_pushed reports the outcome of the push through `ret` and `info`.
bool file_lib_read_all(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    FileInfo* file = file_info_of(s, info->value);
    if (!file) return false;
    return verb_pushed(ret, info, push_text(s, l, file->readAll().c_str()));
}

template <typename Info>
bool info_lib_create(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Info* object = Kind<Info>::of(s, info->value);
    if (!object) return false;
    // A file or folder that cannot be created answers 0 and raises no error.
    return verb_pushed(ret, info, lm_push_int(s, l, object->create() ? 1 : 0));
}

template <typename Info>
bool info_lib_parent(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Info* object = Kind<Info>::of(s, info->value);
    if (!object) return false;
    // The parent comes as an object of its own, which the new value takes over; without a parent
    // the script gets NIL.
    DirectoryInfo* up = object->parent();
    return verb_pushed(ret, info, lm_push_value(s, l, up ? make_value(s, l, up) : lmp_nil()));
}

// A copy that fails raises nothing: the record is marked and the verb ends
// with no value.
bool file_lib_copy_to(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    FileInfo* file = file_info_of(s, info->value);
    if (!file) return false;
    std::string destination;
    int result = lmp_pop_stdstring(s, l, &destination);
    // A missing or unusable destination is a real error and keeps the code of the failed pop,
    // unlike a copy that fails further down.
    if (result != LM_FUNC_OK) return verb_pushed(ret, info, result);
    // Success pushes nothing, so the verb gives a script no value to test.
    if (file->copyTo(destination.c_str())) return true;
    info->error_raised = true;
    return false;
}

}  // namespace

lm_value_t file_info_to_value(lm_interpreter_t* s, void** l, FileInfo* object) { return make_value(s, l, object); }

FileInfo* file_info_from_value(lm_interpreter_t* s, void**, lm_value_t* value) {
    return s && value ? file_info_of(s, *value) : nullptr;
}

lm_value_t directory_info_to_value(lm_interpreter_t* s, void** l, DirectoryInfo* object) {
    return make_value(s, l, object);
}

DirectoryInfo* directory_info_from_value(lm_interpreter_t* s, void**, lm_value_t* value) {
    return s && value ? directory_info_of(s, *value) : nullptr;
}

void use_lib_io(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, DIRECTORY_INFO_TYPE_CODE, "DIRECTORY_INFO");
    lmp_register_ref_type_name(s, FILE_INFO_TYPE_CODE, "FILE_INFO");
    // The handlers are added without an interpreter and so only on the first call; the type names
    // and functions are registered with `s` on each call.
    if (first) {
        common_add_ref_handler(COMMON_READ_ALL, FILE_INFO_TYPE_CODE, file_lib_read_all);
        common_add_ref_handler(COMMON_CREATE, FILE_INFO_TYPE_CODE, info_lib_create<FileInfo>);
        common_add_ref_handler(COMMON_COPY_TO, FILE_INFO_TYPE_CODE, file_lib_copy_to);
        common_add_ref_handler(COMMON_PARENT, FILE_INFO_TYPE_CODE, info_lib_parent<FileInfo>);
        common_add_ref_handler(COMMON_CREATE, DIRECTORY_INFO_TYPE_CODE, info_lib_create<DirectoryInfo>);
        common_add_ref_handler(COMMON_PARENT, DIRECTORY_INFO_TYPE_CODE, info_lib_parent<DirectoryInfo>);
    }
    lm_register_func(s, "get_document_path", get_document_path);
    lm_register_func(s, "combine_path", combine_path);
    lm_register_func(s, "file_info", info_function<FileInfo, file_info_create>);
    lm_register_func(s, "directory_info", info_function<DirectoryInfo, directory_info_create>);
    lm_register_func(s, "get_files", listing_function<true>);
    lm_register_func(s, "get_directories", listing_function<false>);
    // The last argument turns slashes uniform. It is set for the two functions that return whole
    // paths and not for those that return a single name or extension.
    lm_register_func(s, "get_full_path", field_function<Takes::either, full_path, full_path, true>);
    lm_register_func(s, "get_parent_path", field_function<Takes::either, parent_path, parent_path, true>);
    lm_register_func(s, "get_file_name", field_function<Takes::file, file_name, no_field, false>);
    lm_register_func(s, "get_ext_name", field_function<Takes::file, ext_name, no_field, false>);
    lm_register_func(s, "get_dir_name", field_function<Takes::folder, no_field, dir_name, false>);
    lm_register_func(s, "is_blank", is_blank);
}
