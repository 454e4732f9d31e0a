#pragma once
// The display surfaces a front end shows an asset's pictures with: records
// of the wrapper's memory that the main driver fills and empties.
#include "driver_types.h"

class Image;
struct DriverTiles;

// Refills record (made when null) from an indexed picture coloured through
// palette, or a map layer drawn with tiles; false without a main driver.
bool asset_surface_rebuild(DriverSurface*& record, Image* image, const DriverPalette* palette);
bool asset_surface_rebuild(DriverSurface*& record, Image* layer, const DriverTiles* tiles);
// Empties and frees record, leaving it null.
void asset_surface_drop(DriverSurface*& record);
// A zeroed record, or null when memory cannot be had.
DriverSurface* asset_surface_make();
