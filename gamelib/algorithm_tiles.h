#pragma once
// What the tile-map algorithms ask of a script routine for one cell, and
// the tile test of the ray caster and the walker: whether a tile blocks,
// by a map layer's cell value and a bit mask or by a script routine.
#include "lmp_types.h"

class DriverLayer;

// Calls routine with the INTEGER arguments x and y through the cursor l and
// answers the call's code; *answer keeps the result's type and number, its
// counted holder already given back.
int algorithm_call_cell(lm_interpreter_t* s, void** l, const lm_value_t& routine, int x, int y,
                        lm_value_t* answer);

class TileTest {
public:
    // A cell outside the layer's picture does not block; one inside blocks
    // when its value AND mask is not 0.
    static TileTest layer(DriverLayer* layer, unsigned mask);
    // The routine's answer blocks when the call succeeds and answers a
    // non-zero INTEGER, a REAL other than +0.0, a string or an object.
    static TileTest routine(lm_interpreter_t* s, void** l, const lm_value_t& routine);

    bool blocks(int x, int y) const;

private:
    DriverLayer* layer_ = nullptr;
    unsigned mask_ = 0;
    lm_interpreter_t* interpreter_ = nullptr;
    void** cursor_ = nullptr;
    lm_value_t routine_{};
};
