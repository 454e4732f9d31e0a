#pragma once
// The ray caster of RAYCASTER values: a ray in pixel space stepped from
// tile border to tile border (two-dimensional digital differential
// analysis) until it meets a blocking tile. Plugins call the object through
// its virtual table: never reorder, insert or remove a member.
#include "complex_values.h"
#include "lmp_types.h"

class DriverLayer;

class RayCaster {
public:
    virtual ~RayCaster() = default;
    virtual unsigned mask() const = 0;
    virtual void mask(unsigned value) = 0;
    virtual Vec2I tileSize() const = 0;
    virtual void tileSize(const Vec2I& value) = 0;
    virtual Vec2F offset() const = 0;
    virtual void offset(const Vec2F& value) = 0;
    // True when a blocking tile lies within the ray, which is as long as
    // direction and at most 512 pixels; hit is then in the grid's own
    // coordinates (the offset taken off) and tile the blocking tile.
    virtual bool solve(const Vec2F& from, const Vec2F& direction, DriverLayer* layer, Vec2F& hit, Vec2I& tile) = 0;
    // The same asking routine, called through the cursor; no routine, no hit.
    virtual bool solve(const Vec2F& from, const Vec2F& direction, void* cursor, LMPRoutine& routine, Vec2F& hit,
                       Vec2I& tile) = 0;
};

// Null when the memory cannot be had.
RayCaster* algorithm_ray_caster_create(void);
void algorithm_ray_caster_destroy(RayCaster* caster);
