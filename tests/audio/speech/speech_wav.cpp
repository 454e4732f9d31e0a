// Renders one text (or phoneme codes) with the speech kit into a WAV file,
// lead-in included, for the measurements made from outside.
//   speech_wav OUT.wav TEXT [--phonemes] [--speed N] [--pitch N] [--mouth N] [--throat N]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "speech_kit.h"

namespace {

// Shifting instead of copying memory gives the low byte first on any host, which is the order WAV
// fields need: 22050 (0x5622) in four bytes goes out as 22 56 00 00.
void put(std::FILE* f, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) std::fputc(int(value >> (8 * i)) & 0xFF, f);
}

bool write_wav(const char* path, const unsigned char* samples, std::uint32_t count) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make the 36.
    put(f, 36 + count, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put(f, 16, 4);
    put(f, 1, 2);      // PCM
    put(f, 1, 2);      // mono
    put(f, 22050, 4);  // rate
    put(f, 22050, 4);  // bytes a second
    put(f, 1, 2);      // block
    put(f, 8, 2);      // bits
    std::fwrite("data", 1, 4, f);
    put(f, count, 4);
    std::fwrite(samples, 1, count, f);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: speech_wav OUT.wav TEXT [--phonemes] [--speed N] [--pitch N] [--mouth N] [--throat N]\n");
        return 2;
    }
    bool phonemes = false;
    for (int i = 3; i < argc; i++) {
        std::string option = argv[i];
        if (option == "--phonemes") {
            phonemes = true;
            continue;
        }
        if (i + 1 >= argc) return 2;
        // The cast keeps the low eight bits, so 300 becomes 44, and text that is no number becomes
        // 0.
        auto value = static_cast<unsigned char>(std::atoi(argv[++i]));
        if (option == "--speed") SetSpeed(value);
        else if (option == "--pitch") SetPitch(value);
        else if (option == "--mouth") SetMouth(value);
        else if (option == "--throat") SetThroat(value);
        else return 2;
    }
    // At most 254 characters are copied into the zeroed buffer, so longer text is cut, and after
    // the end mark takes the first zero's place at least one zero still follows.
    unsigned char buffer[256] = {};
    std::strncpy(reinterpret_cast<char*>(buffer), argv[2], 254);
    if (phonemes) {
        buffer[std::strlen(reinterpret_cast<char*>(buffer))] = 155;
    } else {
        buffer[std::strlen(reinterpret_cast<char*>(buffer))] = '[';
        TextToPhonemes(buffer);
    }
    SetInput(buffer);
    if (!SAMMain()) {
        std::fprintf(stderr, "speech_wav: cannot render %s\n", argv[2]);
        return 1;
    }
    // The reported length counts 50 for each one-byte sample: 100000 means 2000 bytes.
    if (!write_wav(argv[1], reinterpret_cast<unsigned char*>(GetBuffer()), std::uint32_t(GetBufferLength() / 50))) {
        std::fprintf(stderr, "speech_wav: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
