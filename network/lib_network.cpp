// NET values and the verbs every network kind shares: "net", the reserved
// "socket", OPEN, CLOSE, SEND, BROADCAST, POLL and the members TYPE, GET
// and SET.
#include <cstring>
#include <string>

#include "lib_values.h"
#include "lmp_hooks.h"
#include "lmp_types.h"
#include "network.h"
#include "network_mongoose.h"
#include "network_verbs.h"

namespace {

NetworkManager* manager_of(lm_interpreter_t* s) {
    return static_cast<NetworkManager*>(lmp_get_network_manager(lmp_get_interpreter_plus(s)));
}

// NET values and the WEB values host code makes hold the same objects.
bool is_network_type(long code) { return code == (long)Net_Type || code == (long)WebSvr_Type; }

// Null for a value of any other type, so callers need no type test of their own.
Network* network_of(lm_interpreter_t* s, const lm_value_t& value) {
    Network* n = ref_object<Network>(s, value, (long)Net_Type);
    return n ? n : ref_object<Network>(s, value, (long)WebSvr_Type);
}

Network* network_of(CommonReferencedInfo* info) {
    LMPReferenced* ref = info ? info->pointer : nullptr;
    return ref && is_network_type(lmp_get_ref_type(ref)) ? static_cast<Network*>(ref->data) : nullptr;
}

int raise_common(lm_interpreter_t* s, void** l, CommonErrors error) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)error);
}

}  // namespace

// A network the manager has destroyed already (it closed before the
// values) is no longer in its live set: its value has nothing to do.
void network_value_dtor(lm_interpreter_t* s, void* object) {
    if (!s || !object) return;
    auto* n = static_cast<Network*>(object);
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    NetworkManager* manager = manager_of(s);
    if (!network_manager_has(manager, n)) return;
    // Taken off before the object goes, so that a later purge does not call a handler that no
    // longer exists.
    lmp_remove_purging_handler(p, n);
    // While it is polling, the network's own code is still on the call stack, for instance in a
    // script callback that dropped the last value. Destroying it now would free it beneath that
    // code, so the manager does it later.
    if (n->polling())
        network_manager_add_lazy_disposing(manager, n);
    else
        network_destroy(n);
    // The object may be freed already, so the manager may use this pointer as a key but must not
    // follow it.
    network_manager_remove(manager, n);
}

namespace {

// Shows the collector the routines a network holds. They live in the C++ object, where the
// collector cannot find them, and a lambda used just as a callback could be collected without
// this.
void alive_checker(lm_interpreter_t* s, void* data, lm_value_t value, lm_alive_marker_t marker) {
    if (lmp_purging(lmp_get_interpreter_plus(s))) return;
    Network* n = network_of(s, value);
    if (!n) return;
    for (const LMPRoutine* r : {&n->routineReceiving(), &n->routineEstablishing(), &n->routineDisconnecting()})
        if (!r->empty()) marker(s, data, *r);
}

int member_get(lm_interpreter_t* s, void** l, Network* n) {
    std::string key;
    if (lmp_pop_stdstring(s, l, &key) != LM_FUNC_OK) return LM_META_STATUS_HANDLED;
    std::string value = n->option(key);
    // Copies by length plus terminator, so zero bytes inside an option's value are copied too.
    lm_push_string(s, l, (char*)lm_memdup(value.c_str(), (unsigned)value.size() + 1));
    return LM_META_STATUS_HANDLED | LM_META_STATUS_PUSHED;
}

int member_set(lm_interpreter_t* s, void** l, Network* n) {
    std::string key, value;
    // The option is set once both texts have been popped; if either pop fails, it keeps its old
    // value.
    if (lmp_pop_stdstring(s, l, &key) == LM_FUNC_OK && lmp_pop_stdstring(s, l, &value) == LM_FUNC_OK)
        n->option(key, value);
    return LM_META_STATUS_HANDLED;
}

int net_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* member) {
    if (!value || !member || value->type != LM_TYPE_USERTYPE_REF) return LM_META_STATUS_NONE;
    // Keeps the value alive while members pop arguments, which may drop other references to it. It
    // is given back below on the single way out.
    lm_ref_value(s, l, *value);
    // An unknown member counts as handled and pushes nothing. TYPE is answered from the record,
    // while GET and SET need the network itself.
    int status = LM_META_STATUS_HANDLED;
    Network* n = network_of(s, *value);
    if (strcmp(member, "TYPE") == 0) {
        void* record = nullptr;
        lm_get_ref_value(s, l, *value, &record);
        status = lmp_push_ref_type(s, l, value, member, static_cast<LMPReferenced*>(record));
    } else if (n && strcmp(member, "GET") == 0) {
        status = member_get(s, l, n);
    } else if (n && strcmp(member, "SET") == 0) {
        status = member_set(s, l, n);
    }
    lm_unref_value(s, l, *value);
    return status;
}

int net(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // A network lives in its interpreter's manager: without one, none is made.
    Network* n = manager_of(s) ? network_create(Net_Type) : nullptr;
    // The script gets nil, not an error, when there is no manager or no network could be made.
    if (!n) return lm_push_value(s, l, lmp_nil());
    lm_value_t value = network_to_value(s, l, n);
    return lm_push_value(s, l, value);
}

int socket(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

// The popped routines: each holds one reference of a lambda, given back
// however OPEN ends; the network takes references of its own.
struct PoppedRoutines {
    lm_interpreter_t* s;
    // Slots that pop does not fill stay nil, so the destructor has nothing to release for them and
    // the network gets nil for a missing routine.
    lm_value_t values[3] = {lmp_nil(), lmp_nil(), lmp_nil()};
    explicit PoppedRoutines(lm_interpreter_t* i) : s(i) {}
    ~PoppedRoutines() {
        for (lm_value_t& v : values) release_popped(s, nullptr, v, LM_FUNC_OK);
    }
    // The first routine is required; later ones are taken while arguments remain, up to the given
    // number. After a failure the routines already popped are released by the destructor.
    int pop(void** l, int most) {
        if (int result = lmp_pop_routine(s, l, &values[0])) return result;
        for (int i = 1; i < most && lm_has_arg(s, l); ++i)
            if (int result = lmp_pop_routine(s, l, &values[i])) return result;
        return LM_FUNC_OK;
    }
};

std::string script_folder(lm_interpreter_t* s) {
    FilePather* pather = script_pather(s);
    // Without a usable pather, paths start from the current directory.
    return pather && *pather ? (*pather)(nullptr) : std::string(".");
}

bool failed(int* result, CommonReferencedInfo* info, int code) {
    *result = code;
    // An object that is no network also makes a verb return false. This flag tells a raised error
    // apart from that case.
    info->error_raised = true;
    return false;
}

}  // namespace

// Opens the network a verb was called on: it pops the address and the routines, opens, installs
// the callbacks and waits for the connection. A failed connection is reported as 0, whereas bad
// arguments or a refused open raise an error.
bool network_open_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info,
                       NetworkProtocols allowed, int routineCount) {
    *result = LM_FUNC_OK;
    Network* n = network_of(info);
    if (!s || !n) return false;
    std::string address;
    if (int code = lmp_pop_stdstring(s, l, &address)) return failed(result, info, code);
    if (address.empty()) return failed(result, info, raise_common(s, l, COMMON_ERROR_INVALID_DATA));
    PoppedRoutines routines(s);
    if (int code = routines.pop(l, routineCount)) return failed(result, info, code);
    void* main = nullptr;
    std::string path = script_folder(s);
    if (!n->open(&main, s, l, allowed, address.c_str(), path.c_str()))
        return failed(result, info, raise_common(s, l, COMMON_ERROR_INVALID_OPERATION));
    // Installed after open has succeeded and before the wait, so that events arriving during
    // establish find their routines.
    n->callback(routines.values[0], routines.values[1], routines.values[2]);
    n->establish();
    // A connection that failed or was given up during the wait is no
    // working endpoint.
    if (auto* endpoint = dynamic_cast<NetworkMongoose*>(n)) main = endpoint->mainConnection();
    *result = lm_push_int(s, l, main ? 1 : 0);
    return true;
}

bool network_close_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    Network* n = network_of(info);
    if (!s || !n) return false;
    *result = lm_push_int(s, l, n->close() ? 1 : 0);
    return true;
}

bool network_send_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    Network* n = network_of(info);
    if (!s || !n) return false;
    // The network pops its own arguments and writes result itself; a zero return is passed on as
    // false.
    return n->send(result, s, l, info) != 0;
}

namespace {

bool open_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    // Permits the protocol bits 1, 2 and 4, with one required routine and up to two optional ones.
    return network_open_verb(result, s, l, info, NetworkProtocols(7), 3);
}

bool broadcast_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *result = LM_FUNC_OK;
    Network* n = network_of(info);
    if (!s || !n) return false;
    return n->broadcast(result, s, l, info) != 0;
}

bool poll_verb(int* result, lm_interpreter_t* s, void**, CommonStackedInfo*) {
    *result = LM_FUNC_OK;
    // Updates the interpreter's whole manager, not one network, which is why POLL is registered
    // for stacked arguments and not for the NET type.
    network_manager_update(manager_of(s));
    return true;
}

}  // namespace

lm_value_t network_to_value(lm_interpreter_t* s, void** l, Network* n) {
    return network_to_value_of(s, l, n, Net_Type);
}

// Hands the network over to a new script value and to the manager. If the record cannot be made,
// the network is destroyed here and must not be used again. Without a manager the result is also
// nil, but the network is left to the caller; net tests for a manager beforehand.
lm_value_t network_to_value_of(lm_interpreter_t* s, void** l, Network* n, unsigned type) {
    lm_value_t value = lmp_nil();
    if (!s || !n || !manager_of(s)) return value;
    void* nowhere = nullptr;
    // The calls below need a cursor, and host code may have none, so a local empty one stands in.
    if (!l) l = &nowhere;
    // Must be registered before the value can die, because network_value_dtor ignores a network
    // the manager does not know.
    network_manager_add(manager_of(s), n);
    if (!lmp_new_ref(s, &value, (long)type, n, network_value_dtor, nullptr, lmp_hash_func<Network>,
                     lmp_cmp_func<Network>, common_fmt)) {
        network_manager_remove(manager_of(s), n);
        network_destroy(n);
        return lmp_nil();
    }
    lmp_add_purging_handler(lmp_get_interpreter_plus(s), n);
    lm_set_alive_checker_of_value(s, l, value, alive_checker);
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)net_member);
    return value;
}

Network* network_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    // Accepts NET values alone; a WEB value gives null here, unlike in the verbs.
    return v ? ref_object<Network>(s, *v, (long)Net_Type) : nullptr;
}

void use_lib_network(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, (long)Net_Type, "NET");
    // The verb handlers are registered without an interpreter, so they are added once, while names
    // and functions are set up again for each interpreter.
    if (first) {
        common_add_ref_handler(COMMON_OPEN, (long)Net_Type, open_verb);
        common_add_ref_handler(COMMON_CLOSE, (long)Net_Type, network_close_verb);
        common_add_ref_handler(COMMON_SEND, (long)Net_Type, network_send_verb);
        common_add_ref_handler(COMMON_BROADCAST, (long)Net_Type, broadcast_verb);
        common_add_stk_handler(COMMON_POLL, COMMON_ANY_ARGUMENT, poll_verb);
    }
    lm_register_func(s, "net", net);
    lm_register_func(s, "socket", socket);
}
