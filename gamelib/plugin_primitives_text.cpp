// A line of text on the canvas, in the current font. The driver keeps its
// own copy of the text with the frame's commands.
#include <cstdio>
#include <string>

#include "plugin_primitives_call.h"

namespace primitives {

namespace {

// What a value prints as: texts as they are, numbers as a standard output
// stream writes them, NIL as "NIL"; false for any other value.
bool printed(const lm_value_t& value, std::string& out) {
    switch (value.type) {
    case LM_TYPE_STRING: out = value.value.string ? value.value.string : ""; return true;
    case LM_TYPE_INTEGER: out = std::to_string(value.value.integer); return true;
    case LM_TYPE_REAL: {
        char number[32];
        snprintf(number, sizeof number, "%g", (double)value.value.real);
        out = number;
        return true;
    }
    case LM_TYPE_NIL: out = "NIL"; return true;
    default: return false;
    }
}

}  // namespace

int text(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    float x = 0, y = 0;
    lm_value_t value;
    std::string label;
    OptionalColour colour;
    if (int result = call.begin()) return result;
    if (int result = call.pop(x, y, value)) return result;
    if (!printed(value, label)) return call.raise(LM_STRING_EXPECTED);
    if (int result = colour.pop(call)) return result;
    return call.finish([&](Driver& driver) { driver.text(call.identity(), x, y, label, colour.get()); });
}

}  // namespace primitives
