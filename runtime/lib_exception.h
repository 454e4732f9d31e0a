#pragma once
// TRY: runs a routine in a fork of the interpreter and hands a failure to a
// catch routine instead of ending the program; a finally routine runs in
// both cases.
#include "lmp_interpreter.h"

void use_lib_exception(LMPInterpreter* p, bool first);
