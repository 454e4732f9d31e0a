#pragma once
// The json script library: JSON documents as values (JSON, PARSE,
// SERIALIZE, GET, SET, TYPE) and JSON booleans (JSON_BOOL, UNPACK).
#include "json.h"
#include "lmp_interpreter.h"

void use_lib_json(LMPInterpreter* p, bool first);
