// Bakes a MIDI file as load_resource does and writes the samples as they
// are kept: midi_to_pcm IN.mid OUT.pcm [FONT.sf2]. Prints the duration in
// milliseconds and the sample count.
#include <cstdio>
#include <string>

#include "bytes.h"
#include "driver_records.h"
#include "driver_sdl_midi.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN.mid OUT.pcm [FONT.sf2]\n", argv[0]);
        return 2;
    }
    DriverMidi* midi = driver_midi_create();
    if (!driver_sdl_midi_bake_with(midi, argv[1], argc > 3 ? argv[3] : "")) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    Bytes* samples = midi->bytes();
    std::size_t size = samples ? samples->getSize() : 0;
    std::FILE* out = std::fopen(argv[2], "wb");
    bool written = out && (size == 0 || std::fwrite(samples->data(), 1, size, out) == size);
    if (out && std::fclose(out) != 0) written = false;
    std::printf("%u %zu\n", midi->duration(), size / 2);
    driver_midi_destroy(nullptr, midi, driver_sdl_midi_dtor);
    return written ? 0 : 1;
}
