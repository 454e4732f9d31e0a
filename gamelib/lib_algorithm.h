#pragma once
// The algorithm library: PATHER, RAYCASTER and WALKER values over tile
// maps, their constructors and setters, and the verbs FIND, CAST and SOLVE.
#include "algorithm_pather.h"
#include "algorithm_raycaster.h"
#include "algorithm_walker.h"
#include "lmp_interpreter.h"

constexpr long ALGORITHM_PATHER_TYPE = 0x50544852;     // 'PTHR'
constexpr long ALGORITHM_RAYCASTER_TYPE = 0x52435452;  // 'RCTR'
constexpr long ALGORITHM_WALKER_TYPE = 0x574C4B52;     // 'WLKR'

// Registers the type names and functions on p; the first interpreter also
// installs the process-wide verb handlers.
void use_lib_algorithm(LMPInterpreter* p, bool first);
