#pragma once
// Opening the script libraries the way the host does: process-wide set-up
// once, then every library for each interpreter.
struct LMPInterpreter;

void runtime_open();
void runtime_use_libs(LMPInterpreter* p, bool first);
void runtime_close();
