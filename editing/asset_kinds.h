#pragma once
// The six asset kinds, by type code: code 0, palette 1, sprite 2, tiles 3,
// map 4, quantized 5.
#include "asset_code.h"
#include "asset_map.h"
#include "asset_palette.h"
#include "asset_quantized.h"
#include "asset_sprite.h"
#include "asset_tiles.h"
