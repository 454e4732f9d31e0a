#pragma once
// The memory library: PEEK and POKE without an object read and write the
// running interpreter's memory block; set_gc_interval is for the boot
// program only.
#include "lmp_interpreter.h"
#include "memory_block.h"

constexpr unsigned int MEMORY_TYPE = 0x4D4D;  // 'MM'

// The host gives every interpreter it opens a fresh, empty block (then hands
// it to the main driver's allocate) and takes it away when it closes the
// interpreter. memory_attach answers null when no block could be made.
MemoryBlock* memory_attach(LMPInterpreter* p);
void memory_detach(LMPInterpreter* p);

void use_lib_memory(LMPInterpreter* p, bool first);
// Once the boot program has run: scripts may no longer set the interval.
void booted_lib_memory(LMPInterpreter* p);
