#pragma once
// The SDL driver's resources made from a disk's asset files ("*.palette",
// "*.tiles", "*.sprite", "*.map", "*.quantized"), as blanks of a given size,
// as copies of other resources and as true-colour pictures decoded from
// image files. Pictures reach the screen through renderable requests the
// render side builds later.
//
// Asset files hold typed JSON: an int is an integer literal within 32 bits
// and a float a literal with a fraction or an exponent; the other kind is
// refused, and so is a file that lacks what its kind needs.
#include <string>
#include <vector>

#include "driver.h"
#include "driver_records.h"

// Reading asset files. underContent takes the path inside the disk's
// "content" folder, through the driver's interpreter's file pather: the
// path a reader opens.
std::string driver_sdl_asset_path(Driver* driver, const char* path, bool underContent);

// A new colour array, or null; *count, when given, is written when the
// "colors" array was found.
Color4B* driver_sdl_palette_load(Driver* driver, const char* path, int* count, bool underContent);
// A new tile set of 8 × 30 tiles whose surface is made with the palette
// (an empty surface without one), or null.
DriverTiles* driver_sdl_tiles_load(Driver* driver, const DriverPalette* palette, const char* path,
                                   bool underContent);
// Appends the file's frames; frames added before a failure stay.
bool driver_sdl_sprite_append(Driver* driver, DriverSprite* sprite, const char* path, int paletteIndex,
                              bool underContent);
// The layers read before the first one that fails.
std::vector<DriverLayer*> driver_sdl_map_load(Driver* driver, const char* path, int tilesIndex, bool underContent);
bool driver_sdl_quantized_load(Driver* driver, DriverQuantized* quantized, const char* path, int paletteIndex,
                               bool underContent);

// Blanks of the given size and bits per pixel.
// A sprite's frames all have the sprite's size: a frame of another size is
// refused.
bool driver_sdl_sprite_append_blank(Driver* driver, DriverSprite* sprite, int bits, int width, int height,
                                    int paletteIndex);
std::vector<DriverLayer*> driver_sdl_map_load_blank(Driver* driver, int count, int bits, int width, int height,
                                                    int overlapX, int overlapY, int tilesIndex);
bool driver_sdl_quantized_load_blank(Driver* driver, DriverQuantized* quantized, int bits, int width, int height,
                                     int paletteIndex);

// True-colour pictures decoded from an encoded image. The two outputs get
// the record's destroyer and its destroy hook even when decoding fails.
typedef void (*DriverTrueColorDestroyer)(Driver*, DriverTrueColor*, DriverTrueColorDtor);
DriverTrueColor* driver_sdl_true_color_load_from_bytes(Driver* driver, const unsigned char* bytes, int size,
                                                       DriverTrueColorDestroyer* destroy,
                                                       DriverTrueColorDtor* hook);
DriverTrueColor* driver_sdl_true_color_load_from_file(Driver* driver, const char* path, bool underContent,
                                                      DriverTrueColorDestroyer* destroy, DriverTrueColorDtor* hook);

// A surface decoded from an encoded image, its pixels in its GL texture;
// compact, the surface keeps only that texture. False, with nothing made,
// for data that do not decode or a driver without a GL context. Runs on
// the render thread.
bool driver_sdl_surface_load_from_file(Driver* driver, DriverSurface* out, const char* path, bool underContent,
                                       bool compact);
bool driver_sdl_surface_load_from_bytes(Driver* driver, DriverSurface* out, const unsigned char* bytes, int size,
                                        bool compact);

// The clone hooks of the resources made here: each copies the picture and
// requests a renderable of the copy with the palette or tile set at
// `index`. Their destroy hooks are the renderables' (driver_sdl_renderables.h).
void driver_sdl_sprite_clone(Driver* driver, DriverFrame* frame, int index, Image** image, unsigned* id);
void driver_sdl_layer_clone(Driver* driver, DriverLayer* layer, int index, Image** image, unsigned* id);
void driver_sdl_quantized_clone(Driver* driver, DriverQuantized* quantized, int index, Image** image, unsigned* id);
void driver_sdl_true_color_clone(Driver* driver, DriverTrueColor* picture, Image** image, unsigned* id);
