#pragma once
// The file script library: the FILE type over a File object, the `file`
// constructor, the writers and `read_line`, and the OPEN, CLOSE, READ…,
// END_OF_STREAM, PEEK and POKE verbs on FILE values. Script paths go
// through the interpreter's file pather.
#include "lmp_interpreter.h"

constexpr long FILE_TYPE_CODE = 0x46494C45;  // 'FILE'

void use_lib_file(LMPInterpreter* p, bool first);
