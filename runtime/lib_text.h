#pragma once
// The text script library: case conversion, splitting, prefix and suffix
// tests, wildcard and regular-expression matching, and FIND on plain texts.
struct LMPInterpreter;

void use_lib_text(LMPInterpreter* p, bool first);
