#pragma once
// The walker of WALKER values: how far an 8 × 8 box may move in one frame
// over 8 × 8 tiles, stopped by blocking tiles, sliding along a wall when
// the motion is diagonal and nudged round a corner when only part of its
// leading edge is blocked. Plugins call the object through its virtual
// table: never reorder, insert or remove a member.
#include "complex_values.h"
#include "lmp_types.h"

class DriverLayer;

class WalkResolver {
public:
    virtual ~WalkResolver() = default;
    virtual unsigned mask() const = 0;
    virtual void mask(unsigned value) = 0;
    // The sizes are stored and must be at least 1 for any result; the
    // geometry itself stays 8 × 8.
    virtual Vec2I objectSize() const = 0;
    virtual void objectSize(const Vec2I& value) = 0;
    virtual Vec2I tileSize() const = 0;
    virtual void tileSize(const Vec2I& value) = 0;
    virtual Vec2F offset() const = 0;
    virtual void offset(const Vec2F& value) = 0;
    // True with the motion the box may make from `from` (its top-left
    // corner) in out; false when it may not move 0.1 pixel or more.
    virtual bool solve(const Vec2F& from, const Vec2F& motion, DriverLayer* layer, Vec2F& out, int slideLimit) = 0;
    // The same asking routine, called through the cursor; no routine, no
    // result.
    virtual bool solve(const Vec2F& from, const Vec2F& motion, void* cursor, LMPRoutine& routine, Vec2F& out,
                       int slideLimit) = 0;
};

// Null when the memory cannot be had.
WalkResolver* algorithm_walk_resolver_create(void);
void algorithm_walk_resolver_destroy(WalkResolver* walker);
