/*
 * Answers whether one tile blocks, from a layer's picture or from a script routine, so that
 * callers need not know which. The two factories fill only their own fields, and blocks picks the
 * source by looking at the layer first.
 */
#include "algorithm_tiles.h"

#include <cmath>

#include "driver_records.h"
#include "image.h"

int algorithm_call_cell(lm_interpreter_t* s, void** l, const lm_value_t& routine, int x, int y,
                        lm_value_t* answer) {
    lm_value_t args[2];
    lmp_make_values(s, l, args, x, y);
    *answer = lmp_nil();
    int result = lm_eval_routine(s, l, routine, args, 2, answer);
    // The type outlives this release, but a counted result must not be followed through *answer
    // afterwards.
    if (lmp_is_ref(*answer)) lm_dispose_value(s, *answer);
    return result;
}

TileTest TileTest::layer(DriverLayer* layer, unsigned mask) {
    TileTest test;
    test.layer_ = layer;
    test.mask_ = mask;
    return test;
}

// The interpreter and cursor are borrowed pointers, so the test must not outlive them.
TileTest TileTest::routine(lm_interpreter_t* s, void** l, const lm_value_t& routine) {
    TileTest test;
    test.interpreter_ = s;
    test.cursor_ = l;
    test.routine_ = routine;
    return test;
}

static bool blocking_answer(const lm_value_t& answer) {
    switch (answer.type) {
        case LM_TYPE_NIL:
        case LM_TYPE_UNKNOWN:
            return false;
        case LM_TYPE_INTEGER:
            return answer.value.integer != 0;
        case LM_TYPE_REAL:
            // -0.0 blocks: only the bits of +0.0 pass.
            return answer.value.real != 0.0f || std::signbit(answer.value.real);
        // Only the type counts here, so an empty string blocks too.
        default:
            return true;
    }
}

bool TileTest::blocks(int x, int y) const {
    if (layer_) {
        Image* image = layer_->image();
        int value = 0;
        return image && image->get(x, y, value) && ((unsigned)value & mask_) != 0;
    }
    if (routine_.type != LM_TYPE_ROUTINE) return false;
    lm_value_t answer;
    // A failed call counts as a free tile, so the caller's search carries on.
    if (algorithm_call_cell(interpreter_, cursor_, routine_, x, y, &answer) != LM_FUNC_OK) return false;
    return blocking_answer(answer);
}
