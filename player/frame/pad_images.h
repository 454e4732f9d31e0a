#pragma once
// The handheld case the player draws around a fixed-ratio canvas: PNG
// pictures of its parts, cut in thirds and stretched (portrait top 144 x 72,
// the others 144 x 144).
extern const unsigned char RES_IMAGE_PAD_PORTRAIT_TOP[];
extern const unsigned RES_IMAGE_PAD_PORTRAIT_TOP_SIZE;
extern const unsigned char RES_IMAGE_PAD_PORTRAIT_BOTTOM[];
extern const unsigned RES_IMAGE_PAD_PORTRAIT_BOTTOM_SIZE;
extern const unsigned char RES_IMAGE_PAD_LANDSCAPE_LEFT[];
extern const unsigned RES_IMAGE_PAD_LANDSCAPE_LEFT_SIZE;
extern const unsigned char RES_IMAGE_PAD_LANDSCAPE_RIGHT[];
extern const unsigned RES_IMAGE_PAD_LANDSCAPE_RIGHT_SIZE;
extern const unsigned char RES_IMAGE_PAD_KEYBOARD[];
extern const unsigned RES_IMAGE_PAD_KEYBOARD_SIZE;
