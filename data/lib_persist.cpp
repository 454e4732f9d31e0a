// The PERSIST statement: global variables whose values are kept across
// runs in "persistence_basic.json", beside the current disk's player
// settings. The first PERSIST of a run loads the file into a store held in
// the interpreter's persist words; the host saves it at a pause and after
// the run (persist_touch_down).
#include "lib_persist.h"

#include <string>

#include "auto_release.h"
#include "file_info.h"
#include "host_services.h"
#include "json.h"
#include "lib_common.h"
#include "lmp_hooks.h"
#include "lmp_types.h"
#include "path.h"
#include "persist.h"

namespace {

typedef void (*PersistDestroy)(void*);

int global_scope_only(lm_interpreter_t* s, void** l) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_GLOBAL_SCOPE_ONLY);
}

// The statement's store, made and loaded by the first PERSIST of a run.
Persist* statement_store(LMPInterpreter* p) {
    if (auto* store = static_cast<Persist*>(lmp_get_persist(p, nullptr))) return store;
    Persist* store = persist_create(true);
    if (!store) return nullptr;
    store->load(nullptr, persist_basic_file_path().c_str());
    PersistDestroy destroy = persist_destroy;
    lmp_set_persist(p, store, (void*)destroy);
    return store;
}

// One name of the list: marked, then given its stored value or 0.
int persist_variable(lm_interpreter_t* s, void** l, Persist* store, Json* json) {
    void* var = nullptr;
    char* name = nullptr;
    if (int result = lm_get_var(s, l, &var, false)) return result;
    if (!var) return lm_raise_error(s, l, LM_VAR_EXPECTED, LM_FUNC_ERR);
    if (int result = lm_get_var_name(s, var, &name)) return result;
    if (!name) return lm_raise_error(s, l, LM_INVALID_ID_USAGE, LM_FUNC_ERR);
    if (std::string(name).find('.') != std::string::npos) return global_scope_only(s, l);
    store->touch(name);
    lm_value_t value = lmp_nil();
    store->get(name, value, json);
    // The variable copies a text into the interpreter's memory, so the
    // conversion's own texts may go with it.
    return lm_set_var_value(s, var, value);
}

int persist_statement(lm_interpreter_t* s, void** l) {
    char* frames[2] = {nullptr, nullptr};
    if (int result = lm_debug_get_stack_trace(s, l, frames, 2)) return result;
    if (!frames[0] || frames[1]) return global_scope_only(s, l);
    Persist* store = statement_store(lmp_get_interpreter_plus(s));
    if (!store) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    Json* json = json_create(s);
    if (!json) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    int result = lm_attempt_func_begin(s, l);
    while (result == LM_FUNC_OK && lm_has_arg(s, l)) result = persist_variable(s, l, store, json);
    if (result == LM_FUNC_OK) result = lm_attempt_func_end(s, l);
    json_destroy(json);
    return result;
}

}  // namespace

std::string persist_basic_file_path() {
    FileInfo* settings = nullptr;
    LMPAutoRelease<FileInfo> guard([] { return file_info_create(host_services().settingsPath().c_str()); },
                                   file_info_destroy, &settings);
    std::string folder = settings ? settings->parentPath() : std::string();
    if (folder.empty()) return "persistence_basic.json";
    return Path::combine(folder.c_str(), "persistence_basic.json");
}

bool persist_touch_down(LMPInterpreter* p, bool stay) {
    void* second = nullptr;
    auto* store = static_cast<Persist*>(lmp_get_persist(p, &second));
    if (!store) return true;
    bool saved = store->save(p, true);
    if (!stay) {
        reinterpret_cast<PersistDestroy>(second)(store);
        lmp_set_persist(p, nullptr, nullptr);
    }
    return saved;
}

void use_lib_persist(LMPInterpreter* p, bool) { lm_register_func(lmp_get_interpreter(p), "persist", persist_statement); }
