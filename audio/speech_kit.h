#pragma once
// The phoneme speech kit: upper-case English text becomes phoneme codes by
// letter-to-sound rules, and phoneme codes become unsigned 8-bit mono
// samples at 22050 Hz. One process-wide instance with no lock: callers
// render one at a time.
//
// Phoneme codes are one or two printable characters (speech_phonemes.h),
// a vowel may carry a stress digit ("0" none, "1" primary, "2" secondary),
// and the codes end with the byte 155 (or a NUL).

extern "C" {

// Voice settings, each held until set again.
void SetSpeed(unsigned char speed);    // frame length: 72 is normal, larger is slower, 0 acts as 1
void SetPitch(unsigned char pitch);    // glottal period: 64 is about 120 Hz, smaller is higher
void SetMouth(unsigned char mouth);    // scales the first formant by mouth / 128
void SetThroat(unsigned char throat);  // scales the second formant by throat / 128

// Replaces the text in the 256 bytes at `buffer` (it ends at the first "["
// or NUL) with its phoneme codes and the byte 155, never writing past the
// 256th byte. 1 when every word fitted; 0 when the codes were cut after the
// last whole word that fits.
int TextToPhonemes(unsigned char* buffer);

// Copies at most 254 bytes of `phonemes`, up to the first NUL, as the input
// of the next rendering.
void SetInput(unsigned char* phonemes);

// Renders the input with the current settings into the output buffer:
// 1 on success, 0 when a code is unknown or a stress digit stands alone.
// Every rendering starts with at least 1162 samples of silence (128).
int SAMMain();

// The output buffer, valid until the next rendering or CloseSam.
char* GetBuffer();
// The rendering's end in fiftieths of a sample.
int GetBufferLength();

// Frees the output buffer; the next rendering allocates a new one.
void CloseSam();
}
