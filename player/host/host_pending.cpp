#include "host_pending.h"

#include "lmp_interpreter.h"
#include "lmp_types.h"

// No network object kind exists yet, so a manager has nothing to poll.
struct NetworkManager {
    explicit NetworkManager(LMPInterpreter* p) : owner(p) {}
    LMPInterpreter* owner;
};

void use_lib_audio(LMPInterpreter*, bool) {}

void network_open() {}
void network_close() {}
void network_mongoose_open() {}
void network_mongoose_close() {}
NetworkManager* network_manager_create(LMPInterpreter* p) { return lmp_new<NetworkManager>(p); }
void network_manager_destroy(LMPInterpreter*, NetworkManager* manager) { lmp_delete(manager); }
void network_manager_update(NetworkManager*) {}
void use_lib_network(LMPInterpreter*, bool) {}
void use_lib_network_mongoose(LMPInterpreter*, bool) {}
lm_value_t network_to_value(lm_interpreter_t*, void**, Network*) { return lmp_nil(); }
Network* network_from_value(lm_interpreter_t*, void**, lm_value_t*) { return nullptr; }

void web_open() {}
void web_close() {}
void use_lib_web(LMPInterpreter*, bool) {}

DriverCodeEdit* driver_sdl_code_edit_open(Driver*) { return nullptr; }
void driver_sdl_code_edit_close(DriverCodeEdit*) {}
