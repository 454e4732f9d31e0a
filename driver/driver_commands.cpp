/*
 * Builds, orders and compares recorded drawing commands, and manages the containers that carry
 * them from frame to frame. CmdOccurrences tells apart repeated draws from one call site, and
 * CmdStrings holds the texts that records point into. sortForMatching must run on an array before
 * match can search it, as both rely on CmdPrimitive::compare. drawsLike instead walks two arrays
 * in step, so it depends on their present order. cmd_batch and cmd_sprite_before help decide what
 * is drawn first, and the closing functions reach into a plugin's raw bytes at fixed offsets.
 */
#include "driver_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// Plugins fill this struct themselves, so its size may not drift: with 8-byte pointers it is 72 +
// 40 = 112 bytes, with no room for padding.
static_assert(sizeof(CmdExtension) == 72 + 5 * sizeof(void*), "an extension is its data and five hooks");
static_assert(std::is_trivially_copyable_v<CmdPrimitive>, "commands are copied by value");

int cmd_trunc(double value) {
    // NaN fails both comparisons below and would reach the cast, where converting it to int is
    // undefined.
    if (std::isnan(value)) return 0;
    if (value >= (double)std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value <= (double)std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return (int)value;
}

int CmdPrimitive::compare(const void* a, const void* b) {
    const auto* x = static_cast<const CmdPrimitive*>(a);
    const auto* y = static_cast<const CmdPrimitive*>(b);
    // Comparing rather than subtracting keeps 64-bit keys from overflowing or being cut down to
    // int. The kind is no key, so records of different kinds can match.
    if (x->identity != y->identity) return x->identity > y->identity ? 1 : -1;
    if (x->second != y->second) return x->second > y->second ? 1 : -1;
    if (x->occurrence != y->occurrence) return x->occurrence > y->occurrence ? 1 : -1;
    return 0;
}

CmdPrimitive cmd_make(std::int64_t identity, CmdKind kind) {
    CmdPrimitive command;
    command.identity = identity;
    command.second = 0;
    command.occurrence = 0;
    command.kind = kind;
    return command;
}

float cmd_sprite_bottom(const CmdPrimitive& sprite) {
    const CmdSprite& s = sprite.payload.spr;
    // With dy 10, dh NaN and sh 16 the bottom is 26; frameHeight counts only when both heights are
    // NaN.
    float height = !std::isnan(s.dh) ? s.dh : !std::isnan(s.sh) ? s.sh : s.frameHeight;
    return s.dy + height;
}

// A sprite without a bottom edge (NaN) comes first, so the order stays a
// strict weak order for the sort.
bool cmd_sprite_before(const CmdPrimitive& a, const CmdPrimitive& b) {
    float x = cmd_sprite_bottom(a), y = cmd_sprite_bottom(b);
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
    return x < y;
}

int cmd_batch(CmdPrimitive& command, unsigned orderBy, DriverRendererBatches shapes) {
    if (orderBy == 0) return 0;
    bool maps = (orderBy & 1) != 0;
    std::uint32_t kind = command.kind;
    // Relies on the enum's numbering: a kind inserted between 8 and 18 would join this batch.
    if (kind >= CMD_TEXT && kind <= CMD_POLY) return shapes;
    if (kind == CMD_MENU_ITEM) return 4;
    if (kind == CMD_EXT) {
        // The batch must exist: an answer outside 0 to 4 is clamped.
        CmdExtension& ext = command.payload.ext;
        int batch = ext.batch ? ext.batch(ext) : cmd_extension_default_batch(ext);
        return std::clamp(batch, 0, 4);
    }
    // Bit 0 of orderBy governs only the kinds below; text, shapes, menu items and extensions have
    // already returned.
    if (!maps) return 0;
    switch (kind) {
        case CMD_SPR:
            return 2;
        case CMD_LAYER: {
            int n = command.payload.layer.number;
            return n == 0 || n == 1 ? 0 : n == 2 ? 1 : 3;
        }
        case CMD_IMG: {
            int n = command.payload.textured.batch;
            return n == 0 ? 0 : n == 1 ? 1 : 3;
        }
        case CMD_TRUECOLOR:
        case CMD_RENDERABLE:
            return std::clamp(command.payload.textured.batch, 0, 4);
        default:
            return 0;
    }
}

const char* CmdStrings::add(const char* text, std::size_t length) {
    // One byte more for the terminator. Blocks too full for this text are passed over, and their
    // free tails stay unused until clear.
    std::size_t need = length + 1;
    while (current_ < blocks_.size() && blocks_[current_].size - blocks_[current_].used < need) ++current_;
    if (current_ == blocks_.size()) {
        std::size_t size = std::max(BLOCK, need);
        // Growing blocks_ moves only the owning pointers, not the characters, so addresses handed
        // out earlier still hold.
        blocks_.push_back(Block{std::make_unique<char[]>(size), size, 0});
    }
    Block& block = blocks_[current_];
    char* out = block.bytes.get() + block.used;
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
    block.used += need;
    return out;
}

void CmdStrings::clear() {
    for (Block& block : blocks_) block.used = 0;
    current_ = 0;
}

void CmdArray::clear() {
    commands.clear();
    strings.clear();
    timestamp = 0;
}

// In place: the C library's qsort would take a heap buffer of the array's
// size every script frame.
void CmdArray::sortForMatching() {
    std::sort(commands.begin(), commands.end(),
              [](const CmdPrimitive& a, const CmdPrimitive& b) { return CmdPrimitive::compare(&a, &b) < 0; });
}

// Two records of a kind are compared as bytes with their padding cleared:
// a record filled from a temporary may carry whatever bytes the temporary's
// padding held. A compiler that cannot clear padding finds no two alike.
template <typename Record>
static bool same_record(Record a, Record b) {
#if __has_builtin(__builtin_clear_padding)
    __builtin_clear_padding(&a);
    __builtin_clear_padding(&b);
    // For floats, bytes are stricter than values: 0.0 and -0.0 differ, while two NaNs with the
    // same bits are alike.
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
#else
    (void)a, (void)b;
    return false;
#endif
}

// The texts live in each array's own strings, so their addresses differ
// between arrays: their characters are compared instead.
template <typename Record>
static bool same_labelled(Record a, Record b) {
    bool sameText = a.label && b.label ? std::strcmp(a.label, b.label) == 0 : a.label == b.label;
    a.label = b.label = nullptr;
    return sameText && same_record(a, b);
}

static bool same_payload(std::uint32_t kind, const CmdPayload& a, const CmdPayload& b) {
    switch (kind) {
    case CMD_MARKER: return true;
    case CMD_CLS: return same_record(a.cls, b.cls);
    case CMD_PAL: return same_record(a.pal, b.pal);
    case CMD_COL: return same_record(a.col, b.col);
    case CMD_FONT: return same_record(a.font, b.font);
    case CMD_TEXT: return same_labelled(a.text, b.text);
    case CMD_PLOT: return same_record(a.plot, b.plot);
    case CMD_LINE: return same_record(a.line, b.line);
    case CMD_CIRC: return same_record(a.circ, b.circ);
    case CMD_ELLIPSE: return same_record(a.ellipse, b.ellipse);
    case CMD_ARC: return same_record(a.arc, b.arc);
    case CMD_BEZIER: return same_record(a.bezier, b.bezier);
    case CMD_RECT: return same_record(a.rect, b.rect);
    case CMD_TRI: return same_record(a.tri, b.tri);
    case CMD_QUAD: return same_record(a.quad, b.quad);
    case CMD_POLY: return same_record(a.poly, b.poly);
    case CMD_SPR: return same_record(a.spr, b.spr);
    case CMD_LAYER: return same_record(a.layer, b.layer);
    case CMD_IMG:
    case CMD_TRUECOLOR:
    case CMD_RENDERABLE: return same_record(a.textured, b.textured);
    case CMD_MENU_ITEM: return same_labelled(a.menu, b.menu);
    default: return false;  // a plugin's command, or no kind at all
    }
}

static bool same_command(const CmdPrimitive& a, const CmdPrimitive& b) {
    // The kind is compared before the payload because same_payload reads the same union member
    // from both sides.
    return a.identity == b.identity && a.second == b.second && a.occurrence == b.occurrence && a.kind == b.kind &&
           same_payload(a.kind, a.payload, b.payload);
}

bool CmdArray::drawsLike(const CmdArray& other) const {
    return std::equal(commands.begin(), commands.end(), other.commands.begin(), other.commands.end(), same_command);
}

const CmdPrimitive* CmdArray::match(const CmdPrimitive& command) const {
    // Gives null when no command has the same three keys. The pointer goes stale once the array is
    // changed.
    return static_cast<const CmdPrimitive*>(
        std::bsearch(&command, commands.data(), commands.size(), sizeof(CmdPrimitive), CmdPrimitive::compare));
}

void CmdArrayQueue::push_back(CmdArray&& array) {
    // Capacity runs 0, 4, 8, 16: back() masks with the size less one, which works only for powers
    // of two.
    if (count_ == slots_.size()) {
        std::vector<CmdArray> grown(slots_.empty() ? 4 : slots_.size() * 2);
        // Unrolls the ring so the oldest array lands at index 0: with head_ 3 of 4 slots, old
        // slots 3, 0, 1, 2 become 0, 1, 2, 3.
        for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_ = std::move(grown);
        head_ = 0;
    }
    slots_[(head_ + count_) % slots_.size()] = std::move(array);
    ++count_;
}

CmdArray CmdArrayQueue::pop_front() {
    CmdArray out = std::move(slots_[head_]);
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return out;
}

void CmdArrayQueue::pop_back() {
    // back() is computed from count_, so the slot must be emptied before the count drops.
    back() = CmdArray{};
    --count_;
}

void CmdArrayQueue::clear() {
    for (CmdArray& array : slots_) array = CmdArray{};
    head_ = count_ = 0;
}

// A multiplicative hash spreads call-site addresses, which share their low
// bits, over the table.
static std::size_t slot_of(std::int64_t identity, std::size_t mask) {
    // The unsigned cast lets the product wrap without signed overflow, and the shift takes the
    // well-mixed upper half. The mask is the table size less one.
    return (std::size_t)(((std::uint64_t)identity * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

std::uint16_t CmdOccurrences::next(std::int64_t identity) {
    // Keeps the table at most half full, so the probe below always meets a free slot and ends. A
    // table of 256 grows when a call finds 128 in use.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot_of(identity, mask);; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        // A slot from an older generation counts as free, whatever identity it still holds.
        if (slot.generation != generation_) {
            slot = Slot{identity, generation_, 1};
            ++used_;
            return 1;
        }
        if (slot.identity == identity) return ++slot.count;
    }
}

void CmdOccurrences::grow() {
    std::vector<Slot> old = std::move(slots_);
    // Fresh slots carry generation 0, which generation_ never has, so they read as free.
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{0, 0, 0});
    std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        // Only live entries move over, with their counts, so used_ stays right unchanged.
        if (slot.generation != generation_) continue;
        std::size_t i = slot_of(slot.identity, mask);
        while (slots_[i].generation == generation_) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// A new generation empties the table at once; after four billion frames
// the stale marks are wiped so none can pass for the new generation.
void CmdOccurrences::clear() {
    used_ = 0;
    if (++generation_ == 0) {
        for (Slot& slot : slots_) slot.generation = 0;
        generation_ = 1;
    }
}

int cmd_extension_default_batch(CmdExtension&) { return 2; }

float cmd_ext_float(const CmdExtension& ext, int offset) {
    float value;
    std::memcpy(&value, ext.data + offset, sizeof(value));
    return value;
}

void cmd_ext_float(CmdExtension& ext, int offset, float value) {
    std::memcpy(ext.data + offset, &value, sizeof(value));
}

bool cmd_ext_flag(const CmdExtension& ext, int offset) { return ext.data[offset] != 0; }

void cmd_extension_default_offset(CmdExtension& self, float dx, float dy) {
    for (int i = 0; i < 4; ++i) {
        // The x values sit at bytes 28 and 36, the y values at 32 and 40. The offset is
        // subtracted: x1 of 10 with dx 4 becomes 6.
        int at = CMD_EXT_POINTS + i * 4;
        cmd_ext_float(self, at, cmd_ext_float(self, at) - (i % 2 == 0 ? dx : dy));
    }
}

// Empty by design: an extension that brings no run function draws nothing.
void cmd_extension_default_run(CmdExtension&, Driver*, void*) {}
