#pragma once
// The graphics-pipeline choice the driver makes at power on, and the
// reserved script name "shader".
#include "lmp_interpreter.h"

// The shading-language version the pipeline may use; 0 means none.
struct Effects {
    int version = 0;

    // Below 300 the fixed-function OpenGL 2 backend draws; from 300 the
    // OpenGL 3 backend with shaders.
    bool fixedPipeline() const { return version < 300; }
};

// A record with version 0, or null when it cannot be allocated.
Effects* shader_open();
void shader_close(Effects* effects);
// A file that opens at path selects version 330; its content is never read.
// False, with the version unchanged, when it does not open.
bool shader_load(Effects* effects, const char* path);

void use_lib_shader(LMPInterpreter* p, bool first);
