#pragma once
// Native helpers for plugins: a byte string packed into a square RGBA PNG
// (byte b as the grey pixel (b, b, b, 255), then opaque red filler), read
// back again, and MD5 digests.
#include <cstddef>

struct LMPInterpreter;

bool crypt_to_png(const char* path, const unsigned char* data, std::size_t size);
// A new malloc'ed buffer of side × side bytes whose first bytes are the
// data; null, with *size 0, for a file that is missing, no PNG, too large
// or not square.
unsigned char* crypt_from_png(const char* path, std::size_t* size);
void crypt_destroy_from_png(unsigned char* data);
// Writes the 16 bytes of the digest.
void crypt_to_md5(unsigned char* digest, const unsigned char* data, std::size_t size);

void use_lib_encryption(LMPInterpreter* p, bool first);
