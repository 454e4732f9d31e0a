// A JSON value is a counted reference over one JsonImpl, which holds the
// document's content as script values: its root keeps one holder, the
// collector sees it through the value's alive checker, and a purge of the
// interpreter drops it while the value stays usable.
#include "lib_json.h"

#include <cstring>
#include <string>

#include "lib_common.h"
#include "json_impl.h"
#include "lib_values.h"
#include "lmp_hooks.h"
#include "lmp_types.h"

namespace {

// The record's data is untyped, so the type code must match before the cast. The verbs and the
// member hook use this overload because they already have the record.
JsonImpl* impl_of(LMPReferenced* ref) {
    return ref && lmp_get_ref_type(ref) == JSON_TYPE_CODE ? static_cast<JsonImpl*>(ref->data) : nullptr;
}

JsonImpl* impl_of(lm_interpreter_t* s, const lm_value_t& value) {
    return ref_object<JsonImpl>(s, value, JSON_TYPE_CODE);
}

void json_dtor(lm_interpreter_t* s, void* data) {
    auto* impl = static_cast<JsonImpl*>(data);
    // The handler must go before the object does, or a later purge would reach a deleted JsonImpl.
    if (s) lmp_remove_purging_handler(lmp_get_interpreter_plus(s), impl);
    lmp_delete(impl);
}

// The clone is a separate tree with equal content, made through the text.
void* json_clone(lm_interpreter_t* s, void* data) {
    auto* source = static_cast<JsonImpl*>(data);
    JsonImpl* copy = lmp_new<JsonImpl>(s);
    if (!copy) return nullptr;
    std::string text;
    if (source && source->serialize(text)) copy->parse(text);
    // Registered here because a clone does not pass through json_to_value; json_dtor removes the
    // handler again.
    lmp_add_purging_handler(lmp_get_interpreter_plus(s), copy);
    return copy;
}

void json_alive_checker(lm_interpreter_t* s, void* data, lm_value_t value, lm_alive_marker_t marker) {
    // During a purge the root is being dropped, so nothing is reported to the collector.
    if (lmp_purging(lmp_get_interpreter_plus(s))) return;
    JsonImpl* impl = impl_of(s, value);
    // Only a root that is a counted reference is marked; any other root has nothing to keep alive.
    if (impl && lmp_is_ref(impl->root())) marker(s, data, impl->root());
}

// SET takes a dictionary only; its popped holder becomes the root's.
lm_meta_status_e set_root(lm_interpreter_t* s, void** l, JsonImpl* impl) {
    lm_value_t value = lmp_nil();
    if (lm_pop_value(s, l, &value) != LM_FUNC_OK) return LM_META_STATUS_HANDLED;
    if (value.type == LM_TYPE_DICT) {
        // No unref follows, because the root keeps the holder that the pop gave.
        impl->root(value);
        return LM_META_STATUS_HANDLED;
    }
    // A refused value has no new owner, so its popped holder is given back before the error is
    // raised.
    if (lmp_is_ref(value)) lm_unref_value(s, l, value);
    lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    return LM_META_STATUS_HANDLED;
}

int json_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    // This check comes before the hold is taken, so returning here leaves the count unchanged.
    if (!value || !name || value->type != LM_TYPE_USERTYPE_REF) return LM_META_STATUS_NONE;
    lm_ref_value(s, l, *value);
    void* record = nullptr;
    lm_get_ref_value(s, l, *value, &record);
    auto* ref = static_cast<LMPReferenced*>(record);
    JsonImpl* impl = impl_of(ref);
    lm_meta_status_e status = LM_META_STATUS_HANDLED;
    // Tested ahead of `impl`, so TYPE does not depend on the document being found, while GET and
    // SET do.
    if (strcmp(name, "TYPE") == 0) {
        status = lmp_push_ref_type(s, l, value, name, ref);
    } else if (impl && strcmp(name, "GET") == 0) {
        lm_push_value(s, l, impl->root());
        status = LM_META_STATUS_ANSWERED;
    } else if (impl && strcmp(name, "SET") == 0) {
        status = set_root(s, l, impl);
    }
    lm_unref_value(s, l, *value);
    return status;
}

int json_new(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // If the document cannot be created, json_to_value turns the null into NIL and that is what
    // the script receives.
    return lm_push_value(s, l, json_to_value(s, l, json_create(s)));
}

int json_bool_new(lm_interpreter_t* s, void** l) {
    int n = 0;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_pop_int(s, l, &n)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // Any non-zero integer counts as true, so json_bool(5) unpacks to 1.
    return lm_push_value(s, l, json_bool_to_value(s, l, n != 0));
}

bool unpack_verb(int* result, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    *result = LM_FUNC_OK;
    bool truth = false;
    // A value that is no JSON_BOOL returns false with `*result` still LM_FUNC_OK, which differs
    // from a failed push.
    if (!json_bool_from_value(s, l, info->value, &truth)) return false;
    if (lm_push_int(s, l, truth ? 1 : 0) != LM_FUNC_OK) {
        *result = LM_FUNC_ERR;
        return false;
    }
    return true;
}

// Always returns false, so that the verbs can raise the error, mark the record and leave in one
// statement.
bool invalid_data(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    info->error_raised = true;
    *result = lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA);
    return false;
}

bool parse_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    JsonImpl* impl = impl_of(info->pointer);
    if (!impl) return false;
    std::string text;
    // The text must be popped successfully before the document is touched; a failed pop keeps its
    // own error code.
    if ((*result = lmp_pop_stdstring(s, l, &text)) != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    // Text that does not parse raises invalid data; success pushes nothing.
    if (!impl->parse(text)) return invalid_data(result, s, l, info);
    return true;
}

bool serialize_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    JsonImpl* impl = impl_of(info->pointer);
    if (!impl) return false;
    std::string text;
    if (!impl->serialize(text)) return invalid_data(result, s, l, info);
    // The script needs its own copy, since `text` ends with this function. The extra byte carries
    // the terminator: for "{}" the size is 2 and 3 bytes are copied.
    if ((*result = lm_push_string(s, l, (char*)lm_memdup(text.c_str(), (unsigned)text.size() + 1))) != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    return true;
}

}  // namespace

lm_value_t json_to_value(lm_interpreter_t* s, void** l, Json* json) {
    lm_value_t value = lmp_nil();
    if (!s || !json) return value;
    // The cast relies on every Json handed in being a JsonImpl.
    auto* impl = static_cast<JsonImpl*>(json);
    // Overriding needs a cursor; callers outside a native call have none.
    void* nowhere = nullptr;
    // `nowhere` stands in as an empty cursor and lasts only for this call.
    if (!l) l = &nowhere;
    // On failure the document is destroyed here, so the caller has given it up whether or not a
    // value comes back.
    if (!lmp_new_ref(s, &value, JSON_TYPE_CODE, impl, json_dtor, json_clone, lmp_hash_func<JsonImpl>, lmp_cmp_func<JsonImpl>, common_fmt)) {
        json_destroy(json);
        return lmp_nil();
    }
    // Done only once the reference exists, because json_dtor is what takes the handler away again.
    lmp_add_purging_handler(lmp_get_interpreter_plus(s), impl);
    lm_set_alive_checker_of_value(s, l, value, json_alive_checker);
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)json_member);
    return value;
}

Json* json_from_value(lm_interpreter_t* s, void**, lm_value_t* value) { return value ? impl_of(s, *value) : nullptr; }

void use_lib_json(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    // JSON_BOOL is registered as a stack type and JSON as a reference type, which is why UNPACK is
    // added through a different call from PARSE and SERIALIZE.
    lmp_register_stk_type_name(s, JSON_BOOL_TYPE_CODE, "JSON_BOOL");
    lmp_register_ref_type_name(s, JSON_TYPE_CODE, "JSON");
    if (first) {
        common_add_stk_handler(COMMON_UNPACK, JSON_BOOL_TYPE_CODE, unpack_verb);
        common_add_ref_handler(COMMON_PARSE, JSON_TYPE_CODE, parse_verb);
        common_add_ref_handler(COMMON_SERIALIZE, JSON_TYPE_CODE, serialize_verb);
    }
    lm_register_func(s, "json", json_new);
    lm_register_func(s, "json_bool", json_bool_new);
}
