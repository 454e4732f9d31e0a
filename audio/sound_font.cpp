/*
 * Reads a SoundFont 2 file front to back into presets whose regions are ready to play.
 * sound_font_read walks the RIFF chunks and collects the sample data and the raw record tables;
 * only when both are there does build_font resolve the tables. It first turns each instrument into
 * merged zones, then pairs every preset zone with the zones of the instrument it names, and
 * make_region computes one region per overlapping pair. Each nested chunk is checked against the
 * bytes its parent has left, and a structural error anywhere gives a null font.
 */
#include "sound_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

// The subtraction cannot wrap as long as position_ stays within size_, which both methods keep. A
// refused read leaves the position where it was.
bool SoundFontMemoryStream::read(void* buffer, std::size_t count) {
    if (count > size_ - position_) return false;
    if (count) std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    return true;
}

bool SoundFontMemoryStream::skip(std::size_t count) {
    if (count > size_ - position_) return false;
    position_ += count;
    return true;
}

// A short read reports failure, though the bytes it did get are gone from the stream.
bool SoundFontFileStream::read(void* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file_) == count;
}

bool SoundFontFileStream::skip(std::size_t count) {
    // Reading rather than seeking also works on pipes and reports a skip
    // past the end of the file.
    unsigned char scratch[4096];
    while (count) {
        std::size_t piece = std::min(count, sizeof scratch);
        if (!read(scratch, piece)) return false;
        count -= piece;
    }
    return true;
}

namespace {

// One more than the highest generator number accepted; it sizes the arrays in Zone, so any index
// from a file must be checked against it.
constexpr int GeneratorCount = 61;

// These are the numbers stored in the font's generator records and also the indices into Zone, so
// they cannot be reordered.
enum Generator : int {
    StartOffset = 0,
    EndOffset = 1,
    LoopStartOffset = 2,
    LoopEndOffset = 3,
    StartCoarseOffset = 4,
    EndCoarseOffset = 12,
    Pan = 17,
    DelayVolume = 33,
    AttackVolume = 34,
    HoldVolume = 35,
    DecayVolume = 36,
    SustainVolume = 37,
    ReleaseVolume = 38,
    KeyToHold = 39,
    KeyToDecay = 40,
    Instrument = 41,
    KeyRange = 43,
    VelocityRange = 44,
    LoopStartCoarseOffset = 45,
    Attenuation = 48,
    LoopEndCoarseOffset = 50,
    CoarseTune = 51,
    FineTune = 52,
    SampleId = 53,
    SampleModes = 54,
    ScaleTuning = 56,
    ExclusiveClass = 57,
    RootKeyOverride = 58,
};

// Packs the letters lowest byte first, the order u32 reads, so an id from the file compares
// directly.
constexpr std::uint32_t fourcc(const char (&id)[5]) {
    return std::uint32_t(std::uint8_t(id[0])) | std::uint32_t(std::uint8_t(id[1])) << 8 |
           std::uint32_t(std::uint8_t(id[2])) << 16 | std::uint32_t(std::uint8_t(id[3])) << 24;
}

// Assembling from single bytes makes the result independent of alignment and of the host's byte
// order.
std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) { return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16; }

// The generator amounts of one zone; ranges keep their low byte in the low
// half. `present` tells which ones the zone sets.
struct Zone {
    std::array<std::int32_t, GeneratorCount> amount{};
    std::array<bool, GeneratorCount> present{};

    // Defaults are written straight to `amount` instead, so that they do not count as set by the
    // zone.
    void set(int generator, std::int32_t value) {
        amount[generator] = value;
        present[generator] = true;
    }
    bool has(int generator) const { return present[generator]; }
    // Key range bytes 36 and 60 read as 0x3C24: low gives 36, high gives 60.
    int low(int generator) const { return amount[generator] & 0xFF; }
    int high(int generator) const { return (amount[generator] >> 8) & 0xFF; }
};

// An instrument zone's values before any preset offsets: the SoundFont
// defaults, then the instrument's global zone, then its own.
Zone instrument_defaults() {
    Zone zone;
    // -12000 timecents is 2^-10 s, about a millisecond.
    for (int g : {DelayVolume, AttackVolume, HoldVolume, DecayVolume, ReleaseVolume}) zone.amount[g] = -12000;
    zone.amount[KeyRange] = 127 << 8;
    zone.amount[VelocityRange] = 127 << 8;
    zone.amount[ScaleTuning] = 100;
    // -1 means no override, which sends make_region to the sample header's key.
    zone.amount[RootKeyOverride] = -1;
    return zone;
}

// The pdta chunks, each a whole number of records including the terminal
// one.
struct Hydra {
    std::vector<std::uint8_t> phdr, pbag, pgen, inst, ibag, igen, shdr;
};

// A view that owns nothing: the vector must outlive it. `at` does not check its index, so callers
// compare with count() first.
struct RecordTable {
    const std::vector<std::uint8_t>* bytes;
    std::size_t width;
    std::size_t count() const { return bytes->size() / width; }
    const std::uint8_t* at(std::size_t i) const { return bytes->data() + i * width; }
};

// Reads `size` bytes in pieces, so a size the file does not back costs no
// more memory than the bytes that are really there.
bool read_bytes(SoundFontStream& stream, std::uint32_t size, std::vector<std::uint8_t>& out) {
    constexpr std::size_t piece = 1 << 16;
    out.clear();
    while (out.size() < size) {
        std::size_t n = std::min<std::size_t>(piece, size - out.size());
        std::size_t at = out.size();
        out.resize(at + n);
        if (!stream.read(out.data() + at, n)) return false;
    }
    return true;
}

// Scales signed 16-bit samples to -1 up to just under 1. The last byte of an odd-sized chunk is no
// whole sample; it is skipped so that the stream still ends up behind the chunk.
bool read_samples(SoundFontStream& stream, std::uint32_t size, std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes;
    if (!read_bytes(stream, size & ~1u, bytes)) return false;
    if ((size & 1) && !stream.skip(1)) return false;
    samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); i++)
        samples[i] = float(std::int16_t(u16(bytes.data() + 2 * i))) / 32768.0f;
    return true;
}

// A chunk's header: its id and size, with the size checked against what
// the enclosing chunk has left.
bool read_chunk_header(SoundFontStream& stream, std::uint32_t& left, std::uint32_t& id, std::uint32_t& size) {
    std::uint8_t header[8];
    if (left < 8 || !stream.read(header, 8)) return false;
    // Only the header is taken off here. The caller subtracts `size` once it has consumed the
    // body.
    left -= 8;
    id = u32(header);
    size = u32(header + 4);
    return size <= left;
}

// The padding byte after an odd-sized chunk, when the enclosing chunk has it.
bool skip_padding(SoundFontStream& stream, std::uint32_t size, std::uint32_t& left) {
    // A missing padding byte at the very end of the enclosing chunk is tolerated.
    if (!(size & 1) || left == 0) return true;
    left--;
    return stream.skip(1);
}

// Must consume exactly `left` bytes on success, because sound_font_read deducts the whole list at
// once. That is why a tail too short for a chunk header is skipped as well. If a table appears
// twice, the later one replaces the earlier.
bool read_hydra(SoundFontStream& stream, std::uint32_t left, Hydra& hydra) {
    while (left >= 8) {
        std::uint32_t id, size;
        if (!read_chunk_header(stream, left, id, size)) return false;
        std::vector<std::uint8_t>* target = nullptr;
        switch (id) {
        case fourcc("phdr"): target = &hydra.phdr; break;
        case fourcc("pbag"): target = &hydra.pbag; break;
        case fourcc("pgen"): target = &hydra.pgen; break;
        case fourcc("inst"): target = &hydra.inst; break;
        case fourcc("ibag"): target = &hydra.ibag; break;
        case fourcc("igen"): target = &hydra.igen; break;
        case fourcc("shdr"): target = &hydra.shdr; break;
        default: break;
        }
        if (target ? !read_bytes(stream, size, *target) : !stream.skip(size)) return false;
        left -= size;
        if (!skip_padding(stream, size, left)) return false;
    }
    return left == 0 || stream.skip(left);
}

bool read_sample_data(SoundFontStream& stream, std::uint32_t left, std::vector<float>& samples, bool& found) {
    while (left >= 8) {
        std::uint32_t id, size;
        if (!read_chunk_header(stream, left, id, size)) return false;
        // `found` belongs to the caller, so only the first sample chunk is loaded, even across
        // several lists.
        if (id == fourcc("smpl") && !found) {
            if (!read_samples(stream, size, samples)) return false;
            found = true;
        } else if (!stream.skip(size)) {
            return false;
        }
        left -= size;
        if (!skip_padding(stream, size, left)) return false;
    }
    return left == 0 || stream.skip(left);
}

// The zones of one instrument or preset: records [first, last) of the bag
// table, each naming its generators [its index, the next bag's index).
// Indices past the tables fail the font; a zone whose generators run
// backwards is taken as empty.
bool read_zones(const RecordTable& bags, const RecordTable& gens, std::size_t first, std::size_t last,
                std::vector<Zone>& zones) {
    if (first > last) return true;
    // `last` itself must exist, since the loop reads record b + 1 to learn where zone b's
    // generators stop.
    if (last >= bags.count()) return false;
    for (std::size_t b = first; b < last; b++) {
        std::size_t g0 = u16(bags.at(b)), g1 = u16(bags.at(b + 1));
        if (g1 > gens.count()) return false;
        Zone zone;
        for (std::size_t g = g0; g < g1; g++) {
            const std::uint8_t* record = gens.at(g);
            int generator = u16(record);
            // Unknown generators are passed over, which also keeps the index inside the zone's
            // arrays.
            if (generator >= GeneratorCount) continue;
            // A range is two unsigned bytes and must not be sign-extended; other amounts are
            // signed.
            std::int32_t value = (generator == KeyRange || generator == VelocityRange)
                                     ? std::int32_t(u16(record + 2))
                                     : std::int32_t(std::int16_t(u16(record + 2)));
            zone.set(generator, value);
        }
        zones.push_back(zone);
    }
    return true;
}

// A list of zones whose first one lacks the generator that makes a zone
// local (sample or instrument) starts with a global zone: its values are
// the others' defaults. Other zones without that generator are ignored.
std::vector<Zone> merge_global(const std::vector<Zone>& zones, int terminal, const Zone& base) {
    std::vector<Zone> local;
    Zone global = base;
    std::size_t first = 0;
    // A list holding nothing but such a zone gives an empty result.
    if (!zones.empty() && !zones[0].has(terminal)) {
        for (int g = 0; g < GeneratorCount; g++)
            if (zones[0].has(g)) global.set(g, zones[0].amount[g]);
        first = 1;
    }
    for (std::size_t i = first; i < zones.size(); i++) {
        if (!zones[i].has(terminal)) continue;
        Zone zone = global;
        // Values replace the global ones here, they do not add: a global attack of -2000 under a
        // zone's own -5000 yields -5000. Adding happens only between preset and instrument, in
        // make_region.
        for (int g = 0; g < GeneratorCount; g++)
            if (zones[i].has(g)) zone.set(g, zones[i].amount[g]);
        local.push_back(zone);
    }
    return local;
}

// Preset amounts are offsets to the instrument's. Sample positions, ids, loop modes and the like
// make no sense as sums, and make_region intersects the two ranges instead.
bool preset_may_add(int generator) {
    switch (generator) {
    case StartOffset: case EndOffset: case LoopStartOffset: case LoopEndOffset: case StartCoarseOffset:
    case EndCoarseOffset: case LoopStartCoarseOffset: case LoopEndCoarseOffset: case KeyRange:
    case VelocityRange: case 46: case 47: case SampleId: case SampleModes: case ExclusiveClass:
    case RootKeyOverride: case Instrument:
        return false;
    default:
        return generator < GeneratorCount;
    }
}

float seconds(std::int32_t timecents) {
    // 1200 timecents double the time: 0 is 1 s, 1200 is 2 s, and the upper limit of 8000 is about
    // 102 s.
    return float(std::exp2(std::clamp(timecents, -12000, 8000) / 1200.0));
}

// Delay and hold at their minimum are none at all, so that a note sounds at
// once; attack and release keep their millisecond, which avoids clicks.
float seconds_or_none(std::int32_t timecents) { return timecents <= -12000 ? 0.0f : seconds(timecents); }

// Takes a signed 64-bit value so that an offset pointing before the sample data clamps to the
// limit and does not wrap to a huge position.
std::uint32_t clamp_position(std::int64_t value, std::uint32_t low, std::uint32_t high) {
    return std::uint32_t(std::clamp<std::int64_t>(value, low, high));
}

// The region for one instrument zone under one preset zone, or false when
// their ranges do not meet or the sample is unusable.
bool make_region(const Zone& instrument, const Zone& preset, const RecordTable& samples, std::size_t sampleCount,
                 SoundFontRegion& region) {
    // Both zones must admit the note: keys 0 to 60 under a preset zone of 48 to 127 leave 48 to
    // 60.
    int keyLow = std::max(instrument.low(KeyRange), preset.low(KeyRange));
    int keyHigh = std::min(instrument.high(KeyRange), preset.high(KeyRange));
    int velLow = std::max(instrument.low(VelocityRange), preset.low(VelocityRange));
    int velHigh = std::min(instrument.high(VelocityRange), preset.high(VelocityRange));
    if (keyLow > keyHigh || velLow > velHigh) return false;

    std::int32_t sampleId = instrument.amount[SampleId];
    // The last sample header is the terminal record.
    if (sampleId < 0 || std::size_t(sampleId) + 1 >= samples.count()) return false;
    const std::uint8_t* header = samples.at(std::size_t(sampleId));
    if (u16(header + 44) & 0x8000) return false;  // sample in ROM

    Zone g = instrument;
    // Generators the preset leaves unset are 0 in its base, so adding them changes nothing. An
    // attenuation of 100 with a preset's 50 becomes 150.
    for (int i = 0; i < GeneratorCount; i++)
        if (preset_may_add(i)) g.amount[i] += preset.amount[i];

    // The coarse amount counts steps of 32768 samples: fine -10 with coarse 1 moves a position by
    // 32758.
    auto offset = [&](int fine, int coarse) { return std::int64_t(g.amount[fine]) + 32768LL * g.amount[coarse]; };
    std::uint32_t total = std::uint32_t(std::min<std::size_t>(sampleCount, std::numeric_limits<std::uint32_t>::max()));
    // Each position is clamped with the one before it as its lower limit, so start <= loopStart <=
    // loopEnd <= end <= total holds whatever the file says. The order of these four assignments
    // matters.
    region.start = clamp_position(std::int64_t(u32(header + 20)) + offset(StartOffset, StartCoarseOffset), 0, total);
    region.end = clamp_position(std::int64_t(u32(header + 24)) + offset(EndOffset, EndCoarseOffset), region.start,
                                total);
    if (region.start >= region.end) return false;
    region.loopStart = clamp_position(std::int64_t(u32(header + 28)) + offset(LoopStartOffset, LoopStartCoarseOffset),
                                      region.start, region.end);
    region.loopEnd = clamp_position(std::int64_t(u32(header + 32)) + offset(LoopEndOffset, LoopEndCoarseOffset),
                                    region.loopStart, region.end);

    // Only the low two bits select the mode; 0 and 2 both play without a loop.
    int modes = g.amount[SampleModes] & 3;
    region.loopMode = modes == 1 ? SoundFontRegion::Continuous
                      : modes == 3 ? SoundFontRegion::UntilRelease
                                   : SoundFontRegion::NoLoop;
    // An empty loop would give playback nothing to repeat, so the mode is dropped whatever the
    // font asked for.
    if (region.loopEnd <= region.loopStart) region.loopMode = SoundFontRegion::NoLoop;

    region.keyLow = std::uint8_t(keyLow);
    region.keyHigh = std::uint8_t(keyHigh);
    region.velocityLow = std::uint8_t(velLow);
    region.velocityHigh = std::uint8_t(velHigh);
    std::uint32_t rate = u32(header + 36);
    // A rate of zero is replaced, so a region's rate is never zero.
    region.sampleRate = rate ? rate : 44100;
    int originalKey = header[40];
    // The zone's override wins, then the key in the sample header, then middle C when neither is a
    // valid key.
    region.rootKey = g.amount[RootKeyOverride] >= 0 && g.amount[RootKeyOverride] <= 127 ? g.amount[RootKeyOverride]
                     : originalKey <= 127                                                ? originalKey
                                                                                         : 60;
    // Semitones, cents and the header's signed correction in one figure: 1, -20 and 5 make 85
    // cents.
    region.tuneCents = g.amount[CoarseTune] * 100 + g.amount[FineTune] + std::int8_t(header[41]);
    region.scaleTuning = std::clamp(g.amount[ScaleTuning], 0, 1200);
    region.attenuationCentibels = float(std::clamp(g.amount[Attenuation], 0, 1440));
    // Stored as -0.5 (left) to 0.5 (right), with 0 in the centre.
    region.pan = float(std::clamp(g.amount[Pan], -500, 500)) / 1000.0f;
    region.delay = seconds_or_none(g.amount[DelayVolume]);
    region.attack = seconds(g.amount[AttackVolume]);
    region.hold = seconds_or_none(g.amount[HoldVolume]);
    region.decay = seconds(g.amount[DecayVolume]);
    region.release = seconds(g.amount[ReleaseVolume]);
    // Centibels below full level, so 1440 is 144 dB down.
    region.sustainCentibels = float(std::clamp(g.amount[SustainVolume], 0, 1440));
    region.keyToHold = std::clamp(g.amount[KeyToHold], -1200, 1200);
    region.keyToDecay = std::clamp(g.amount[KeyToDecay], -1200, 1200);
    region.exclusiveClass = g.amount[ExclusiveClass];
    return true;
}

std::string record_name(const std::uint8_t* record) {
    const char* name = reinterpret_cast<const char*>(record);
    // A name may fill all 20 bytes with no NUL after it, hence the bounded length.
    return std::string(name, strnlen(name, 20));
}

// The samples must be loaded before this runs, because make_region clamps against their number.
// The widths are the record sizes in the file; an empty table or one ending in a partial record
// fails the font.
bool build_font(const Hydra& hydra, SoundFont& font) {
    RecordTable phdr{&hydra.phdr, 38}, pbag{&hydra.pbag, 4}, pgen{&hydra.pgen, 4};
    RecordTable inst{&hydra.inst, 22}, ibag{&hydra.ibag, 4}, igen{&hydra.igen, 4}, shdr{&hydra.shdr, 46};
    for (const RecordTable* table : {&phdr, &pbag, &pgen, &inst, &ibag, &igen, &shdr})
        if (table->count() == 0 || table->bytes->size() % table->width) return false;

    std::vector<std::vector<Zone>> instruments;
    // The last record is only a terminator whose bag index closes the instrument before it. An
    // instrument without usable zones is still stored, so that positions keep matching the numbers
    // presets refer to.
    for (std::size_t i = 0; i + 1 < inst.count(); i++) {
        std::vector<Zone> zones;
        if (!read_zones(ibag, igen, u16(inst.at(i) + 20), u16(inst.at(i + 1) + 20), zones)) return false;
        instruments.push_back(merge_global(zones, SampleId, instrument_defaults()));
    }

    // Apart from the full ranges everything starts at 0, the neutral offset, unlike
    // instrument_defaults with its absolute values.
    Zone presetBase;
    presetBase.amount[KeyRange] = 127 << 8;
    presetBase.amount[VelocityRange] = 127 << 8;
    for (std::size_t p = 0; p + 1 < phdr.count(); p++) {
        const std::uint8_t* record = phdr.at(p);
        SoundFontPreset preset;
        preset.name = record_name(record);
        preset.number = u16(record + 20);
        preset.bank = u16(record + 22);
        std::vector<Zone> zones;
        if (!read_zones(pbag, pgen, u16(record + 24), u16(phdr.at(p + 1) + 24), zones)) return false;
        for (const Zone& zone : merge_global(zones, Instrument, presetBase)) {
            std::int32_t index = zone.amount[Instrument];
            // A reference to an instrument that does not exist fails the whole font, whereas a
            // pair make_region turns down just adds no region.
            if (index < 0 || std::size_t(index) >= instruments.size()) return false;
            for (const Zone& instrumentZone : instruments[std::size_t(index)]) {
                SoundFontRegion region;
                if (make_region(instrumentZone, zone, shdr, font.samples.size(), region))
                    preset.regions.push_back(region);
            }
        }
        // Kept even when no region came out of it.
        font.presets.push_back(std::move(preset));
    }
    return !font.presets.empty();
}

}  // namespace

std::shared_ptr<const SoundFont> sound_font_read(SoundFontStream& stream) {
    std::uint8_t header[12];
    if (!stream.read(header, 12) || u32(header) != fourcc("RIFF") || u32(header + 8) != fourcc("sfbk"))
        return nullptr;
    // The bytes of the RIFF body not yet consumed. Its size includes the four-byte form type,
    // which was read with the header.
    std::uint32_t left = u32(header + 4);
    if (left < 4) return nullptr;
    left -= 4;

    auto font = std::make_shared<SoundFont>();
    Hydra hydra;
    bool hasSamples = false, hasHydra = false;
    while (left >= 8) {
        std::uint32_t id, size;
        if (!read_chunk_header(stream, left, id, size)) return nullptr;
        std::uint32_t type = 0;
        // Only lists carry a type; for other chunks `type` stays 0, matches neither case below and
        // the body is skipped.
        bool list = id == fourcc("LIST") && size >= 4;
        if (list) {
            std::uint8_t bytes[4];
            if (!stream.read(bytes, 4)) return nullptr;
            type = u32(bytes);
        }
        std::uint32_t body = list ? size - 4 : size;
        bool ok = true;
        // A second pdta list is skipped. For sdta the flag is set by the sample chunk itself, so a
        // list without one leaves a later list its chance.
        if (type == fourcc("pdta") && !hasHydra) {
            ok = read_hydra(stream, body, hydra);
            hasHydra = true;
        } else if (type == fourcc("sdta") && !hasSamples) {
            ok = read_sample_data(stream, body, font->samples, hasSamples);
        } else {
            ok = stream.skip(body);
        }
        if (!ok) return nullptr;
        // Takes off the full size, list type included, which equals what was read since the
        // header.
        left -= size;
        if (!skip_padding(stream, size, left)) return nullptr;
    }
    // Built only now because the two lists may come in either order.
    if (!hasHydra || !hasSamples || !build_font(hydra, *font)) return nullptr;
    return font;
}
