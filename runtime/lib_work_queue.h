#pragma once
// The work queue's script library: the TASK type and sleep.
#include "lmp_interpreter.h"
#include "task.h"
#include "work_queue.h"

void use_lib_work_queue(LMPInterpreter* p, bool first);
