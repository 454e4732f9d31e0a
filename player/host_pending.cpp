#include "host_pending.h"

#include "lmp_interpreter.h"

// No network object kind exists yet, so a manager has nothing to poll.
struct NetworkManager {
    explicit NetworkManager(LMPInterpreter* p) : owner(p) {}
    LMPInterpreter* owner;
};

Synth* audio_create() { return nullptr; }
void audio_destroy(Synth*) {}
void use_lib_audio(LMPInterpreter*, bool) {}
void audio_reset(void*) {}
void audio_pause(void*, bool) {}

void network_open() {}
void network_close() {}
void network_mongoose_open() {}
void network_mongoose_close() {}
NetworkManager* network_manager_create(LMPInterpreter* p) { return lmp_new<NetworkManager>(p); }
void network_manager_destroy(LMPInterpreter*, NetworkManager* manager) { lmp_delete(manager); }
void network_manager_update(NetworkManager*) {}
void use_lib_network(LMPInterpreter*, bool) {}
void use_lib_network_mongoose(LMPInterpreter*, bool) {}

void web_open() {}
void web_close() {}
void use_lib_web(LMPInterpreter*, bool) {}

void use_lib_plugin(LMPInterpreter*, bool) {}
