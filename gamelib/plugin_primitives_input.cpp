// The gamepad buttons and the keyboard as the script frame's input snapshot
// has them. Each may be called with or without brackets; each tells the
// driver that the program reads that kind of input.
#include "plugin_primitives_call.h"

namespace primitives {

namespace {

// Button (default -1, any) first, then player (default 0); the driver takes
// the player first.
template <bool (Driver::*Query)(int, int)>
int button_body(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    int button = -1, player = 0;
    if (int result = call.popOptional(button, player)) return result;
    Driver* driver = call.mainDriver();
    if (!driver) return call.invalidData();
    return _api.lm_push_int(s, l, (driver->*Query)(player, button) ? 1 : 0);
}

// A key code (default -1, any key).
template <bool (Driver::*Query)(int)>
int key_body(lm_interpreter_t* s, void** l) {
    Call call(s, l);
    int code = -1;
    if (int result = call.popOptional(code)) return result;
    Driver* driver = call.mainDriver();
    if (!driver) return call.invalidData();
    return _api.lm_push_int(s, l, (driver->*Query)(code) ? 1 : 0);
}

}  // namespace

int btn(lm_interpreter_t* s, void** l) {
    return common_invoke_OptionalBracketsAnyType(s, l, button_body<&Driver::btn>);
}
int btnp(lm_interpreter_t* s, void** l) {
    return common_invoke_OptionalBracketsAnyType(s, l, button_body<&Driver::btnp>);
}
int key(lm_interpreter_t* s, void** l) { return common_invoke_OptionalBracketsAnyType(s, l, key_body<&Driver::key>); }
int keyp(lm_interpreter_t* s, void** l) { return common_invoke_OptionalBracketsAnyType(s, l, key_body<&Driver::keyp>); }

}  // namespace primitives
