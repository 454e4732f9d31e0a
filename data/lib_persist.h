#pragma once
// The persistence library: the PERSIST statement and the host's saving of
// the declared variables at a pause and after each run.
#include <string>

#include "lmp_interpreter.h"

void use_lib_persist(LMPInterpreter* p, bool first);

// Saves the statement's store, if a PERSIST of this run made one, with the
// current values of the declared names; without stay it is also destroyed
// and detached. False only when the file could not be written.
bool persist_touch_down(LMPInterpreter* p, bool stay);

// "persistence_basic.json" in the folder of the current disk's settings
// file, or alone (the working directory) when that path has no folder.
std::string persist_basic_file_path();
