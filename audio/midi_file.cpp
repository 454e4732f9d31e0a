/*
 * Decodes the header into a tick length, gathers each track's messages with absolute tick
 * positions, sorts them together and then converts ticks to milliseconds in one pass. The
 * conversion must come after the merge, because a tempo change in one track alters the timing of
 * all the others. Each track gets a reader bounded to its own bytes, so a damaged track cannot
 * read into the next chunk.
 */
#include "midi_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t DefaultTempo = 500000;  // 120 beats per minute

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    // Subtracting keeps a huge n from wrapping, which at + n could do. It relies on at never
    // passing size: byte and big do not check, so call this before them.
    bool has(std::size_t n) const { return n <= size - at; }
    std::uint8_t byte() { return data[at++]; }
    std::uint32_t big(int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; i++) value = value << 8 | data[at++];
        return value;
    }
    // A variable-length quantity of at most four bytes.
    bool quantity(std::uint32_t& value) {
        // Seven bits come from each byte, highest first: 0x81 0x00 is 1 << 7 | 0 = 128. A fourth
        // byte that still has its top bit set fails.
        value = 0;
        for (int i = 0; i < 4; i++) {
            if (!has(1)) return false;
            std::uint8_t b = byte();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
};

// A message with its position in ticks; the stable sort keeps simultaneous
// messages in file order.
struct Timed {
    std::uint64_t tick;
    MidiMessage message;
};

int data_bytes(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    default: return 2;
    }
}

// Reads one track's events until its end or the first damaged one.
void read_track(Reader track, std::vector<Timed>& out) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (track.has(1)) {
        std::uint32_t delta;
        if (!track.quantity(delta) || !track.has(1)) return;
        tick += delta;
        // Only looked at here: under running status this byte is already the first data byte and
        // must stay unread.
        std::uint8_t status = track.data[track.at];
        if (status & 0x80) {
            track.at++;
        } else if (running) {
            status = running;
        } else {
            return;
        }
        if (status == 0xFF) {
            if (!track.has(1)) return;
            std::uint8_t type = track.byte();
            std::uint32_t length;
            if (!track.quantity(length) || !track.has(length)) return;
            if (type == 0x2F) return;
            if (type == MidiMessage::SetTempo && length == 3) {
                MidiMessage message;
                message.type = MidiMessage::SetTempo;
                message.amount = track.big(3);
                // A tempo of zero would stop the clock and pile all later messages onto one
                // moment.
                if (message.amount == 0) message.amount = DefaultTempo;
                out.push_back({tick, message});
            } else {
                track.at += length;
            }
            // `running` is left alone here and after system exclusive data, so the next channel
            // message may still omit its status.
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!track.quantity(length) || !track.has(length)) return;
            track.at += length;
            continue;
        }
        if (status >= 0xF0) return;  // system messages have no place in a file
        running = status;
        int count = data_bytes(status);
        if (!track.has(std::size_t(count))) return;
        std::uint8_t first = track.byte() & 0x7F;
        std::uint8_t second = count == 2 ? track.byte() & 0x7F : 0;
        MidiMessage message;
        message.type = MidiMessage::Type(status & 0xF0);
        message.channel = status & 0x0F;
        message.key = first;
        message.value = second;
        // The low seven bits come first: bytes 0 and 64 give 8192, the centre of the range.
        if (message.type == MidiMessage::PitchBend) message.amount = std::uint32_t(first | second << 7);
        out.push_back({tick, message});
    }
}

}  // namespace

std::vector<MidiMessage> midi_file_read(const void* data, std::size_t size) {
    if (!data) return {};
    Reader file{static_cast<const std::uint8_t*>(data), size};
    // 14 bytes are the id, the length and the three 16-bit fields read below.
    if (!file.has(14) || std::memcmp(file.data, "MThd", 4) != 0) return {};
    file.at = 4;
    std::uint32_t headerLength = file.big(4);
    if (headerLength < 6 || !file.has(headerLength)) return {};
    std::size_t afterHeader = file.at + headerLength;
    file.big(2);  // the format: tracks are merged by time whatever it says
    std::uint32_t tracks = file.big(2);
    std::uint32_t division = file.big(2);
    file.at = afterHeader;

    // Milliseconds per tick are tempo / ticks per quarter / 1000 for a
    // metrical division, or fixed by frames per second for a time code one.
    double msPerTickPerTempo = 0, fixedMsPerTick = 0;
    if (division & 0x8000) {
        // The high byte is a negated frame rate: 0xE728 means 25 frames of 40 ticks, which is 1 ms
        // per tick.
        int framesPerSecond = -std::int8_t(division >> 8);
        int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return {};
        fixedMsPerTick = 1000.0 / (framesPerSecond * ticksPerFrame);
    } else {
        if (division == 0) return {};
        // With 480 ticks per quarter and the default tempo, a tick lasts 500000 / 480000 = 1.04
        // ms.
        msPerTickPerTempo = 1.0 / (1000.0 * division);
    }

    std::vector<Timed> timed;
    // Chunks of other kinds do not count as tracks: t steps back for them, and its wrap below zero
    // is undone by the increment. Each pass uses up at least eight bytes, so the loop still ends.
    for (std::uint32_t t = 0; t < tracks && file.has(8); t++) {
        bool isTrack = std::memcmp(file.data + file.at, "MTrk", 4) == 0;
        file.at += 4;
        std::uint32_t length = file.big(4);
        // A track cut short by the end of the file keeps what is there.
        std::size_t available = std::min<std::size_t>(length, file.size - file.at);
        if (isTrack)
            read_track(Reader{file.data + file.at, available}, timed);
        else
            t--;
        file.at += available;
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.tick < b.tick; });

    std::vector<MidiMessage> messages;
    messages.reserve(timed.size());
    double ms = 0;
    std::uint64_t lastTick = 0;
    std::uint32_t tempo = DefaultTempo;
    for (const Timed& t : timed) {
        // The sum stays fractional and is cut to whole milliseconds only in the message, so
        // rounding does not build up. The tempo changes after this line, so the ticks leading up
        // to a change still run at the old one.
        ms += double(t.tick - lastTick) * (fixedMsPerTick ? fixedMsPerTick : tempo * msPerTickPerTempo);
        lastTick = t.tick;
        MidiMessage message = t.message;
        message.time = ms >= 4294967295.0 ? 4294967295u : std::uint32_t(ms);
        if (message.type == MidiMessage::SetTempo) tempo = message.amount;
        messages.push_back(message);
    }
    return messages;
}
