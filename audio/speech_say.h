#pragma once
// What say does with a text between its arguments and the Synth: cuts it to
// 1024 bytes, hands the voice settings to the speech kit, upper-cases it and
// renders it whole (at most 96 bytes) or in chunks of whole words, each
// rendering without the kit's leading silence.
#include <string>
#include <vector>

// The speech kit's operations as say calls them, so that tests and fuzzers
// can hand in a kit of their own.
struct SpeechKitCalls {
    void (*setSpeed)(unsigned char);
    void (*setPitch)(unsigned char);
    void (*setThroat)(unsigned char);
    void (*setMouth)(unsigned char);
    int (*textToPhonemes)(unsigned char*);
    void (*setInput)(unsigned char*);
    int (*samMain)();
    char* (*getBuffer)();
    int (*getBufferLength)();
    void (*closeSam)();
};

// The phoneme speech kit of speech_kit.h.
extern const SpeechKitCalls SPEECH_KIT;

// Speed, pitch, throat and mouth; only their low bytes reach the kit.
struct SpeechSettings {
    int speed = 72;
    int pitch = 64;
    int throat = 128;
    int mouth = 128;
};

constexpr int SPEECH_RATE = 22050;
constexpr std::size_t SPEECH_MOST_BYTES = 1024;
constexpr std::size_t SPEECH_CHUNK_BYTES = 96;
// Every rendering starts with this much silence, which is dropped.
constexpr std::size_t SPEECH_LEAD_IN = 1162;

// The unsigned 8-bit mono samples at 22050 Hz of the text; false (and no
// samples) when the kit could not render a piece of it. Not thread-safe:
// the kit is one process-wide state.
bool speech_say_render(const SpeechKitCalls& kit, const std::string& text, const SpeechSettings& settings,
                       std::vector<unsigned char>& samples);

// Seconds of speech the samples hold, with the 50 ms the kit's lead-in
// leaves over.
float speech_duration(std::size_t samples);
