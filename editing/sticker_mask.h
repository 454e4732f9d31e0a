#pragma once
// The sticker mask: a 160 x 128 RGBA PNG, white, opaque inside the 128 x 128
// square from column 16 to column 143 with its corners rounded, transparent
// elsewhere. A sticker of that size takes its alpha.
extern const unsigned char RES_IMAGE_EDITOR_STICKER_MASK_IMAGE[];
extern const unsigned int RES_IMAGE_EDITOR_STICKER_MASK_IMAGE_SIZE;
