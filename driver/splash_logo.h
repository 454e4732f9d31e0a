#pragma once
// The built-in boot logo that the splash shows: a 512 x 512 PNG.
extern const unsigned char SPLASH_LOGO[];
extern const unsigned SPLASH_LOGO_SIZE;
