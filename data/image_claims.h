#pragma once
// What a colour picture's header claims, checked against the bytes that
// follow it before the decoder allocates anything. stb_image reads past
// the end of a short file as zeros (or leaves its buffer unset), so a
// few bytes could otherwise claim millions of pixels.
#include <cstddef>

// False when `data` is a picture stored without compression (BMP, TGA of
// the plain kinds, binary PNM, raw PSD, flat Radiance HDR) whose bytes are
// fewer than its claimed pixels need, a run-length TGA shorter than its
// fewest packets, a run-length Radiance HDR whose scanlines end before its
// last pixel (stb would wait for them forever), a JPEG whose Huffman table
// lists more than 256 codes (stb would write past its tables), or a PNM of
// 16-bit samples (stb would read past its own buffer) or with a header number
// past 2^31 - 1 (stb's int would overflow).
// True for everything else: other compressed formats are bounded by the
// pixel cap alone, and what is no picture is left for the decoder to refuse.
bool image_bytes_hold_pixels(const unsigned char* data, std::size_t size);
