#include "speech_say.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "speech_kit.h"

const SpeechKitCalls SPEECH_KIT = {SetSpeed, SetPitch, SetThroat, SetMouth,        TextToPhonemes,
                                   SetInput, SAMMain,  GetBuffer, GetBufferLength, CloseSam};

namespace {

constexpr std::size_t KIT_BUFFER = 256;

// One piece of text: "[" after it, NULs up to 256 bytes, then phonemes,
// input and rendering. The samples after the lead-in are appended.
bool render_piece(const SpeechKitCalls& kit, const std::string& piece, std::vector<unsigned char>& samples) {
    unsigned char buffer[KIT_BUFFER] = {};
    std::size_t length = std::min(piece.size(), KIT_BUFFER - 2);
    std::memcpy(buffer, piece.data(), length);
    buffer[length] = '[';
    kit.textToPhonemes(buffer);
    kit.setInput(buffer);
    if (kit.samMain() == 0) return false;
    int end = kit.getBufferLength();
    std::size_t count = end > 0 ? std::size_t(end / 50) : 0;
    // A rendering no longer than its lead-in leaves nothing to hand on.
    if (count <= SPEECH_LEAD_IN) return true;
    const auto* from = reinterpret_cast<const unsigned char*>(kit.getBuffer()) + SPEECH_LEAD_IN;
    samples.insert(samples.end(), from, from + (count - SPEECH_LEAD_IN));
    return true;
}

// Runs of bytes other than the space; a word longer than a chunk is cut
// into chunk-sized pieces, so that every piece fits one.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t begin = text.find_first_not_of(' ', at);
        if (begin == std::string::npos) break;
        std::size_t end = std::min(text.find(' ', begin), text.size());
        for (std::size_t piece = begin; piece < end; piece += SPEECH_CHUNK_BYTES)
            words.push_back(text.substr(piece, std::min(SPEECH_CHUNK_BYTES, end - piece)));
        at = end;
    }
    return words;
}

bool render_chunks(const SpeechKitCalls& kit, const std::string& text, std::vector<unsigned char>& samples) {
    std::vector<std::string> words = words_of(text);
    for (std::size_t next = 0; next < words.size();) {
        std::string chunk;
        while (next < words.size() && chunk.size() + words[next].size() <= SPEECH_CHUNK_BYTES)
            chunk += words[next++] + " ";
        if (!render_piece(kit, chunk, samples)) return false;
    }
    return true;
}

}  // namespace

bool speech_say_render(const SpeechKitCalls& kit, const std::string& text, const SpeechSettings& settings,
                       std::vector<unsigned char>& samples) {
    samples.clear();
    std::string upper = text.substr(0, SPEECH_MOST_BYTES);
    kit.setSpeed((unsigned char)settings.speed);
    kit.setPitch((unsigned char)settings.pitch);
    kit.setThroat((unsigned char)settings.throat);
    kit.setMouth((unsigned char)settings.mouth);
    for (char& c : upper) c = (char)std::toupper((unsigned char)c);
    bool rendered =
        upper.size() <= SPEECH_CHUNK_BYTES ? render_piece(kit, upper, samples) : render_chunks(kit, upper, samples);
    if (!rendered) samples.clear();
    return rendered;
}

float speech_duration(std::size_t samples) { return float(samples) / float(SPEECH_RATE) + 0.05f; }
