/*
 * Turns a timed message list into samples by alternating two steps for each block: apply what has
 * come due, then render. The list is walked once from the front, so it must already be in time
 * order.
 */
#include "midi_bake.h"

#include <algorithm>

std::size_t midi_bake_sample_count(std::uint32_t milliseconds) {
    // 1 ms gives 23049 / 1000 = 23 samples for an exact 22.05. The product needs 64 bits: 32 would
    // overflow from 194784 ms on.
    return std::size_t((std::uint64_t(milliseconds) * MIDI_BAKE_SAMPLE_RATE + 999) / 1000);
}

static void apply(SoundFontSynth& synth, const MidiMessage& message) {
    switch (message.type) {
    case MidiMessage::NoteOff: synth.channelNoteOff(message.channel, message.key); break;
    case MidiMessage::NoteOn:
        // A note-on with velocity 0 is MIDI's other way to write a note-off.
        if (message.value)
            synth.channelNoteOn(message.channel, message.key, float(message.value) / 127.0f);
        else
            synth.channelNoteOff(message.channel, message.key);
        break;
    case MidiMessage::ControlChange: synth.channelControl(message.channel, message.key, message.value); break;
    case MidiMessage::ProgramChange: synth.channelProgram(message.channel, message.key); break;
    case MidiMessage::PitchBend: synth.channelPitchBend(message.channel, int(message.amount)); break;
    default: break;
    }
}

void midi_bake(SoundFontSynth& synth, const std::vector<MidiMessage>& messages, std::int16_t* out,
               std::size_t count) {
    synth.output(SoundFontSynth::Mono, MIDI_BAKE_SAMPLE_RATE, 0.0f);
    auto next = messages.begin();
    std::size_t done = 0;
    while (done < count) {
        int block = int(std::min<std::size_t>(MIDI_BAKE_BLOCK, count - done));
        // The clock in whole samples, so that it never drifts from the
        // samples rendered: a message at t ms applies once
        // (done + block) * 1000 / rate >= t.
        std::uint64_t clockTimesRate = std::uint64_t(done + std::size_t(block)) * 1000;
        // The first full block has 64000 on the right, so messages at 0 to 2 ms precede its first
        // sample and 3 ms (66150) waits.
        for (; next != messages.end() && std::uint64_t(next->time) * MIDI_BAKE_SAMPLE_RATE <= clockTimesRate; ++next)
            apply(synth, *next);
        synth.render(out + done, block, false);
        done += std::size_t(block);
    }
}
