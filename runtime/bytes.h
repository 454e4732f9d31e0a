#pragma once
// The system's one byte buffer: a growable run of bytes with a read cursor and
// typed little-endian access at the back (push, pop), at the front (dequeue),
// at the cursor (read) and at any index (set).
//
// Plugins call these operations through the virtual table, so the order of
// the virtual members below is fixed: never reorder, insert or remove one.
// The checked helpers after it are non-virtual and add no slots.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

class Bytes {
public:
    virtual void pushBack(std::uint8_t byte) = 0;
    // Appends bytes 0 … count - 1 of `other`, stopping at its size; a buffer
    // appended to itself reads its own growing contents.
    virtual Bytes* pushBack(const Bytes* other, std::size_t count) = 0;
    virtual Bytes* pushBack(const char* data, std::size_t count) = 0;
    // On an empty buffer the removals do nothing and getBack gives 0.
    virtual void popBack() = 0;
    virtual void popFront() = 0;
    virtual const std::uint8_t& getBack() const = 0;
    virtual std::uint8_t getBack() = 0;
    virtual std::size_t getSize() const = 0;
    virtual Bytes* resize(std::size_t n) = 0;
    virtual Bytes* shrink() = 0;
    virtual void clear() = 0;
    virtual bool isEmpty() const = 0;
    // Contiguous bytes 0 … size - 1; null when empty. Valid until the next
    // operation that changes the buffer.
    virtual std::uint8_t* data() = 0;
    virtual std::int64_t peek() const = 0;
    virtual void poke(std::int64_t position) = 0;
    // Throws std::out_of_range for an index at or beyond the size.
    virtual const std::uint8_t& get(std::size_t index) const = 0;
    virtual std::uint8_t& get(std::size_t index) = 0;

    // False, and nothing written, unless index + width <= size.
    virtual bool set(std::size_t index, std::uint8_t value) = 0;
    virtual bool set(std::size_t index, std::int8_t value) = 0;
    virtual bool set(std::size_t index, std::uint16_t value) = 0;
    virtual bool set(std::size_t index, std::int16_t value) = 0;
    virtual bool set(std::size_t index, std::uint32_t value) = 0;
    virtual bool set(std::size_t index, std::int32_t value) = 0;
    virtual bool set(std::size_t index, std::uint64_t value) = 0;
    virtual bool set(std::size_t index, std::int64_t value) = 0;
    virtual bool set(std::size_t index, float value) = 0;
    virtual bool set(std::size_t index, double value) = 0;

    virtual void pushU8(std::uint8_t value) = 0;
    virtual void pushS8(std::int8_t value) = 0;
    virtual void pushU16(std::uint16_t value) = 0;
    virtual void pushS16(std::int16_t value) = 0;
    virtual void pushU32(std::uint32_t value) = 0;
    virtual void pushS32(std::int32_t value) = 0;
    virtual void pushU64(std::uint64_t value) = 0;
    virtual void pushS64(std::int64_t value) = 0;
    virtual void pushSingle(float value) = 0;
    virtual void pushDouble(double value) = 0;

    // The pop and dequeue families take a value only when the buffer holds
    // all of its bytes; otherwise they remove nothing and give 0. Callers that
    // must tell the two apart use tryPopBack / tryDequeue below.
    virtual std::uint8_t popU8() = 0;
    virtual std::int8_t popS8() = 0;
    virtual std::uint16_t popU16() = 0;
    virtual std::int16_t popS16() = 0;
    virtual std::uint32_t popU32() = 0;
    virtual std::int32_t popS32() = 0;
    virtual std::uint64_t popU64() = 0;
    virtual std::int64_t popS64() = 0;
    virtual float popSingle() = 0;
    virtual double popDouble() = 0;

    virtual std::uint8_t dequeueU8() = 0;
    virtual std::int8_t dequeueS8() = 0;
    virtual std::uint16_t dequeueU16() = 0;
    virtual std::int16_t dequeueS16() = 0;
    virtual std::uint32_t dequeueU32() = 0;
    virtual std::int32_t dequeueS32() = 0;
    virtual std::uint64_t dequeueU64() = 0;
    virtual std::int64_t dequeueS64() = 0;
    virtual float dequeueSingle() = 0;
    virtual double dequeueDouble() = 0;

    // The address of the value's little-endian bytes at the cursor, which then
    // moves on by the width; null, cursor unchanged, when the cursor is
    // negative or fewer bytes are left. The address may be unaligned and the
    // bytes are little-endian whatever the machine: copy the value out with
    // tryRead rather than dereferencing it.
    virtual const std::uint8_t* readU8() = 0;
    virtual const std::int8_t* readS8() = 0;
    virtual const std::uint16_t* readU16() = 0;
    virtual const std::int16_t* readS16() = 0;
    virtual const std::uint32_t* readU32() = 0;
    virtual const std::int32_t* readS32() = 0;
    virtual const std::uint64_t* readU64() = 0;
    virtual const std::int64_t* readS64() = 0;
    virtual const float* readSingle() = 0;
    virtual const double* readDouble() = 0;

    virtual bool endOfStream() const = 0;

    virtual ~Bytes() = default;

    // T is one of the ten number types above.
    template <typename T> std::optional<T> tryPopBack();
    template <typename T> std::optional<T> tryDequeue();
    template <typename T> std::optional<T> tryRead();
};

Bytes* bytes_create();
void bytes_destroy(Bytes* buffer);

// Decodes the little-endian bytes at `bytes` as a T, on any machine.
template <typename T> T bytes_decode_le(const void* bytes) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint64_t bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) bits = (bits << 8) | p[i];
    T value;
    if constexpr (sizeof(T) == 1) {
        value = static_cast<T>(static_cast<std::uint8_t>(bits));
    } else if constexpr (sizeof(T) == 2) {
        auto narrow = static_cast<std::uint16_t>(bits);
        std::memcpy(&value, &narrow, sizeof value);
    } else if constexpr (sizeof(T) == 4) {
        auto narrow = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &narrow, sizeof value);
    } else {
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

// Which member of each typed family serves a number type.
template <typename T> struct BytesFamily;
#define ORVANE_BYTES_FAMILY(T, Suffix)                                      \
    template <> struct BytesFamily<T> {                                     \
        static constexpr auto pop = &Bytes::pop##Suffix;                    \
        static constexpr auto dequeue = &Bytes::dequeue##Suffix;            \
        static constexpr auto read = &Bytes::read##Suffix;                  \
    };
ORVANE_BYTES_FAMILY(std::uint8_t, U8)
ORVANE_BYTES_FAMILY(std::int8_t, S8)
ORVANE_BYTES_FAMILY(std::uint16_t, U16)
ORVANE_BYTES_FAMILY(std::int16_t, S16)
ORVANE_BYTES_FAMILY(std::uint32_t, U32)
ORVANE_BYTES_FAMILY(std::int32_t, S32)
ORVANE_BYTES_FAMILY(std::uint64_t, U64)
ORVANE_BYTES_FAMILY(std::int64_t, S64)
ORVANE_BYTES_FAMILY(float, Single)
ORVANE_BYTES_FAMILY(double, Double)
#undef ORVANE_BYTES_FAMILY

template <typename T> std::optional<T> Bytes::tryPopBack() {
    if (getSize() < sizeof(T)) return std::nullopt;
    return (this->*BytesFamily<T>::pop)();
}

template <typename T> std::optional<T> Bytes::tryDequeue() {
    if (getSize() < sizeof(T)) return std::nullopt;
    return (this->*BytesFamily<T>::dequeue)();
}

template <typename T> std::optional<T> Bytes::tryRead() {
    const T* at = (this->*BytesFamily<T>::read)();
    if (!at) return std::nullopt;
    return bytes_decode_le<T>(at);
}
