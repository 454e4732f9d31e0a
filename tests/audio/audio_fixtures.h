#pragma once
// Small helpers the audio tests share: measuring a rendered tone and
// writing Standard MIDI Files byte by byte.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Upward zero crossings per second over the samples, a pitch measure that
// suits the built-in font's ramp (one crossing per cycle).
inline double crossings_per_second(const std::vector<std::int16_t>& samples, int rate) {
    std::vector<double> at;
    for (std::size_t i = 1; i < samples.size(); i++)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            at.push_back(double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]));
    if (at.size() < 2) return 0;
    return double(at.size() - 1) * rate / (at.back() - at.front());
}

inline int peak(const std::vector<std::int16_t>& samples) {
    int top = 0;
    for (std::int16_t s : samples) top = std::max(top, s < 0 ? -int(s) : int(s));
    return top;
}

using MidiBytes = std::vector<std::uint8_t>;

inline void put_be(MidiBytes& out, std::uint32_t value, int width) {
    for (int i = width - 1; i >= 0; i--) out.push_back(std::uint8_t(value >> (8 * i)));
}

inline MidiBytes midi_track(const MidiBytes& events) {
    MidiBytes out = {'M', 'T', 'r', 'k'};
    put_be(out, std::uint32_t(events.size()), 4);
    for (std::uint8_t byte : events) out.push_back(byte);
    return out;
}

// A file of the given format and division holding the tracks' events
// (each without its "MTrk" header).
inline MidiBytes midi_file(int format, int division, std::initializer_list<MidiBytes> tracks) {
    MidiBytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    put_be(out, std::uint32_t(format), 2);
    put_be(out, std::uint32_t(tracks.size()), 2);
    put_be(out, std::uint32_t(division), 2);
    for (const MidiBytes& t : tracks) {
        MidiBytes chunk = midi_track(t);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}
