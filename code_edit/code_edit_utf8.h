#pragma once
// UTF-8 as the code editor reads it: every step takes at least one byte and
// never reads past the end, so any byte string comes back unchanged.

// The length a lead byte announces: 1 for ASCII, 2 to 4 for a lead byte, 0
// for a byte that cannot begin a sequence (and for a null pointer).
int expectUtf8Char(const char* text);

// The bytes one glyph takes from text (at least 1 when text < end): a lead
// byte takes at most the continuation bytes it announces, and only those.
int utf8GlyphLength(const char* text, const char* end);

// Decodes the glyph at text into out and answers its length (as
// utf8GlyphLength); U+FFFD for an invalid or short sequence. At a NUL byte
// or at end it answers 0 with out = 0. A null end means "up to the NUL".
int charFromUtf8(unsigned int* out, const char* text, const char* end);

// Packs up to four bytes, the first in the lowest 8 bits.
unsigned int packUtf8(const char* text, int length);

// The code point of a glyph's packed bytes.
unsigned int charFromPacked(unsigned int packed);
