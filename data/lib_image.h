#pragma once
// The image script library: pictures as the referenced type IMAGE, the
// verbs LOAD, SAVE and RESIZE, size and pixels through TYPE, LEN, GET and
// SET, and the quantizer settings the boot program may change.
#include "image.h"
#include "lm_api.h"

struct LMPInterpreter;

constexpr long IMAGE_TYPE_CODE = 0x494D4147;  // 'IMAG'

// An IMAGE value owning `image` from now on, made as image() makes one; not
// pushed. NIL for a null interpreter or image.
lm_value_t image_to_value(lm_interpreter_t* s, void** l, Image* image);
// The image of an IMAGE value; null for anything else.
Image* image_from_value(lm_interpreter_t* s, void** l, lm_value_t* value);

void use_lib_image(LMPInterpreter* p, bool first);
// Removes the boot-only quantizer setters.
void booted_lib_image(LMPInterpreter* p);
