#pragma once
// The web library: the HTTP client "web_request", the reserved "web", and
// the verbs of WEB values.
#include "lmp_interpreter.h"

void use_lib_web(LMPInterpreter* p, bool first);
