#pragma once
// Stand-ins for the services and script libraries of subsystems that are not
// built yet: the audio script library, networking and the web client, and
// the code-edit control. Each keeps the name and the contract the
// host calls; the subsystem that builds the real thing moves the
// declaration into its own header and removes the stand-in here.
#include "lmp_interpreter.h"

class Driver;
class DriverCodeEdit;
class Network;
struct NetworkManager;

// The audio script library: none yet, so scripts reach no sound.
void use_lib_audio(LMPInterpreter* p, bool first);

// The network creator registry and the networking kit's start and end.
void network_open();
void network_close();
void network_mongoose_open();
void network_mongoose_close();
// The interpreter's live network objects, polled once per script frame.
NetworkManager* network_manager_create(LMPInterpreter* p);
void network_manager_destroy(LMPInterpreter* p, NetworkManager* manager);
void network_manager_update(NetworkManager* manager);
void use_lib_network(LMPInterpreter* p, bool first);
void use_lib_network_mongoose(LMPInterpreter* p, bool first);
// Network objects as script values: none exist, so every value is NIL and
// no value holds one.
lm_value_t network_to_value(lm_interpreter_t* s, void** l, Network* network);
Network* network_from_value(lm_interpreter_t* s, void** l, lm_value_t* value);

// The web client library: web_close waits for running requests.
void web_open();
void web_close();
void use_lib_web(LMPInterpreter* p, bool first);

// The driver's code-edit control: none opens.
DriverCodeEdit* driver_sdl_code_edit_open(Driver* driver);
void driver_sdl_code_edit_close(DriverCodeEdit* edit);
