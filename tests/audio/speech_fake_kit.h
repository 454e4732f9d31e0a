#pragma once
// A speech kit that records what say hands it: the settings' bytes, each
// piece of text as it reaches the letter-to-sound step (up to its NUL), and
// each rendering. Its renderings hold `samples` samples numbered 0, 1, 2 …
// (mod 251), or fail when `succeeds` is false.
#include <cstring>
#include <string>
#include <vector>

#include "speech_say.h"

namespace fake_kit {

inline std::vector<std::string> calls;
inline std::vector<std::string> pieces;
inline int samples = 2000;
inline bool succeeds = true;
inline std::vector<char> buffer;

inline void reset(int count = 2000, bool success = true) {
    calls.clear();
    pieces.clear();
    samples = count;
    succeeds = success;
}

inline void setSpeed(unsigned char v) { calls.push_back("speed " + std::to_string(v)); }
inline void setPitch(unsigned char v) { calls.push_back("pitch " + std::to_string(v)); }
inline void setThroat(unsigned char v) { calls.push_back("throat " + std::to_string(v)); }
inline void setMouth(unsigned char v) { calls.push_back("mouth " + std::to_string(v)); }
inline int textToPhonemes(unsigned char* text) {
    pieces.emplace_back(reinterpret_cast<char*>(text), strnlen(reinterpret_cast<char*>(text), 256));
    calls.push_back("phonemes");
    return 1;
}
inline void setInput(unsigned char*) { calls.push_back("input"); }
inline int samMain() {
    calls.push_back("render");
    buffer.resize(std::size_t(samples));
    for (int i = 0; i < samples; i++) buffer[std::size_t(i)] = char(i % 251);
    return succeeds ? 1 : 0;
}
inline char* getBuffer() { return buffer.data(); }
inline int getBufferLength() { return samples * 50; }
inline void closeSam() { calls.push_back("close"); }

inline const SpeechKitCalls KIT = {setSpeed, setPitch, setThroat, setMouth,        textToPhonemes,
                                   setInput, samMain,  getBuffer, getBufferLength, closeSam};

// The samples one rendering of the fake kit hands on.
inline std::vector<unsigned char> one_rendering() {
    std::vector<unsigned char> out;
    for (int i = int(SPEECH_LEAD_IN); i < samples; i++) out.push_back((unsigned char)(i % 251));
    return out;
}

}  // namespace fake_kit
