#pragma once
// The pixels a sticker is made of.

// A picture file decoded to 8-bit RGBA; a 160 x 128 picture takes the
// alpha of the sticker mask. Null when the file does not decode; the
// pixels are released with image_destroy_ptr.
unsigned char* disk_sticker_pixels(const char* path, int* width, int* height);
