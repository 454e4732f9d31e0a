#pragma once
// The io script library: paths, files and folders as the values FILE_INFO
// and DIRECTORY_INFO, the path functions, the READ_ALL, CREATE, COPY_TO and
// PARENT verbs, and TYPE, EXISTS and REMOVE on both kinds. Script paths go
// through the interpreter's file pather.
#include "file_info.h"
#include "lmp_interpreter.h"

constexpr long FILE_INFO_TYPE_CODE = 0x46494C49;       // 'FILI'
constexpr long DIRECTORY_INFO_TYPE_CODE = 0x44495249;  // 'DIRI'

void use_lib_io(LMPInterpreter* p, bool first);

// For other native code: a value that takes the object over (NIL for a null
// interpreter or object), and the object of a value of the type (null for
// anything else).
lm_value_t file_info_to_value(lm_interpreter_t* s, void** l, FileInfo* object);
FileInfo* file_info_from_value(lm_interpreter_t* s, void** l, lm_value_t* value);
lm_value_t directory_info_to_value(lm_interpreter_t* s, void** l, DirectoryInfo* object);
DirectoryInfo* directory_info_from_value(lm_interpreter_t* s, void** l, lm_value_t* value);
