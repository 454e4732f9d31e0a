#pragma once
// The verbs NET and WEB values share, for the libraries that register them.
#include "network.h"

// OPEN value, address, routine [, routine ...]: the first routine is
// required, at most routineCount are taken; allowed limits the schemes.
bool network_open_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info,
                       NetworkProtocols allowed, int routineCount);
bool network_close_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info);
bool network_send_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info);

// A value of the given kind (Net_Type or WebSvr_Type) as network_to_value
// makes it, and the destroy callback such values carry.
lm_value_t network_to_value_of(lm_interpreter_t* s, void** l, Network* n, unsigned type);
void network_value_dtor(lm_interpreter_t* s, void* object);
