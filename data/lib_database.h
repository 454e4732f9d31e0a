#pragma once
// The database library: SQLite databases as DATABASE values (database,
// OPEN, CLOSE, has_table, query, exec) and the statements DATA, READ and
// RESTORE over one data sequence per interpreter.
#include "lmp_interpreter.h"

void use_lib_database(LMPInterpreter* p, bool first);

// The host's side of the data sequence: made when it opens an interpreter
// (attach it with lmp_set_data_sequence), emptied after each program run,
// destroyed before the interpreter closes. Null is accepted by the last two.
void* database_data_sequence_create(LMPInterpreter* p);
void database_data_sequence_clear(LMPInterpreter* p, void* sequence);
void database_data_sequence_destroy(LMPInterpreter* p, void* sequence);
