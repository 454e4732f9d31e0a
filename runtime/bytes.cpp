// BytesImpl keeps its bytes in one vector from a start offset on, so removing
// at the front is constant time: the dead prefix is dropped only once it is
// at least as long as the live bytes, which keeps data() contiguous and each
// byte moved a bounded number of times.
#include "bytes.h"

#include "lmp_interpreter.h"

#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Holds a growable byte run that is written at the back, consumed at either end and read through a
// cursor. Typed pushes and sets break a value into bytes, lowest first, and typed pops, dequeues
// and reads check the width before they touch the bytes. All of them share one vector, the offset
// of its first live byte and a cursor counted from that byte. Removals go through two helpers that
// repair offset and cursor, so multi-byte removals are built from single ones.
class BytesImpl final : public Bytes {
public:
    void pushBack(std::uint8_t byte) override { storage_.push_back(byte); }

    // The size is asked for again on each round, so a buffer holding 1 2 3 that appends 5 bytes of
    // itself ends as 1 2 3 1 2 3 1 2.
    Bytes* pushBack(const Bytes* other, std::size_t count) override {
        if (!other) return this;
        // Each byte is copied out before the append, which may move storage
        // that `other` (perhaps this buffer) hands out.
        for (std::size_t i = 0; i < count && i < other->getSize(); ++i) {
            std::uint8_t byte = other->get(i);
            pushBack(byte);
        }
        return this;
    }

    Bytes* pushBack(const char* data, std::size_t count) override {
        if (!data || count == 0) return this;
        // A vector's range insert must not be given a range of the vector itself, since growing
        // would free the bytes being read; such a source is copied out first.
        if (pointsIntoStorage(data)) {
            std::vector<std::uint8_t> copy(data, data + count);
            storage_.insert(storage_.end(), copy.begin(), copy.end());
        } else {
            storage_.insert(storage_.end(), data, data + count);
        }
        return this;
    }

    void popBack() override {
        if (isEmpty()) return;
        storage_.pop_back();
        afterBackRemoval();
    }

    void popFront() override {
        if (isEmpty()) return;
        // The byte stays in the vector as part of the dead prefix; only the offset moves.
        ++start_;
        afterFrontRemoval();
    }

    const std::uint8_t& getBack() const override {
        // The const overload returns a reference, so the empty case needs an object that outlives
        // the call.
        static const std::uint8_t none = 0;
        return isEmpty() ? none : storage_.back();
    }

    std::uint8_t getBack() override { return isEmpty() ? 0 : storage_.back(); }

    std::size_t getSize() const override { return storage_.size() - start_; }

    // Bytes gained by growing are zero. The dead prefix is kept, hence the offset in the vector's
    // new size, except that a resize to 0 resets everything. Shrinking to 4 with the cursor at 6
    // leaves it at 3.
    Bytes* resize(std::size_t n) override {
        storage_.resize(start_ + n);
        if (n == 0) {
            clear();
        } else if (cursor_ >= static_cast<std::int64_t>(n)) {
            cursor_ = static_cast<std::int64_t>(n) - 1;
        }
        return this;
    }

    Bytes* shrink() override {
        // The vector holds the dead prefix as well as the live bytes, so a capacity equal to the
        // live size means there is neither prefix nor spare room to give back.
        if (storage_.capacity() == getSize()) return this;
        try {
            // The copy is complete before the swap, so a failed allocation leaves vector and
            // offset as they were. The cursor needs no change because it counts from the first
            // live byte.
            std::vector<std::uint8_t> exact(storage_.begin() + start_, storage_.end());
            storage_.swap(exact);
            start_ = 0;
        } catch (const std::bad_alloc&) {
            // Keeping the spare capacity is harmless; the contents stay.
        }
        return this;
    }

    void clear() override {
        storage_.clear();
        start_ = 0;
        cursor_ = 0;
    }

    bool isEmpty() const override { return getSize() == 0; }

    std::uint8_t* data() override { return isEmpty() ? nullptr : storage_.data() + start_; }

    std::int64_t peek() const override { return cursor_; }

    // Any position is accepted, negative or past the end; readValue tests it when a value is read.
    void poke(std::int64_t position) override { cursor_ = position; }

    const std::uint8_t& get(std::size_t index) const override { return storage_[checked(index)]; }

    std::uint8_t& get(std::size_t index) override { return storage_[checked(index)]; }

    // The argument's type alone picks the overload and with it the number of bytes written, so
    // callers must pass exactly the width they mean.
    bool set(std::size_t index, std::uint8_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::int8_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::uint16_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::int16_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::uint32_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::int32_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::uint64_t value) override { return setValue(index, value); }
    bool set(std::size_t index, std::int64_t value) override { return setValue(index, value); }
    bool set(std::size_t index, float value) override { return setValue(index, value); }
    bool set(std::size_t index, double value) override { return setValue(index, value); }

    void pushU8(std::uint8_t value) override { pushValue(value); }
    void pushS8(std::int8_t value) override { pushValue(value); }
    void pushU16(std::uint16_t value) override { pushValue(value); }
    void pushS16(std::int16_t value) override { pushValue(value); }
    void pushU32(std::uint32_t value) override { pushValue(value); }
    void pushS32(std::int32_t value) override { pushValue(value); }
    void pushU64(std::uint64_t value) override { pushValue(value); }
    void pushS64(std::int64_t value) override { pushValue(value); }
    void pushSingle(float value) override { pushValue(value); }
    void pushDouble(double value) override { pushValue(value); }

    std::uint8_t popU8() override { return popValue<std::uint8_t>(); }
    std::int8_t popS8() override { return popValue<std::int8_t>(); }
    std::uint16_t popU16() override { return popValue<std::uint16_t>(); }
    std::int16_t popS16() override { return popValue<std::int16_t>(); }
    std::uint32_t popU32() override { return popValue<std::uint32_t>(); }
    std::int32_t popS32() override { return popValue<std::int32_t>(); }
    std::uint64_t popU64() override { return popValue<std::uint64_t>(); }
    std::int64_t popS64() override { return popValue<std::int64_t>(); }
    float popSingle() override { return popValue<float>(); }
    double popDouble() override { return popValue<double>(); }

    std::uint8_t dequeueU8() override { return dequeueValue<std::uint8_t>(); }
    std::int8_t dequeueS8() override { return dequeueValue<std::int8_t>(); }
    std::uint16_t dequeueU16() override { return dequeueValue<std::uint16_t>(); }
    std::int16_t dequeueS16() override { return dequeueValue<std::int16_t>(); }
    std::uint32_t dequeueU32() override { return dequeueValue<std::uint32_t>(); }
    std::int32_t dequeueS32() override { return dequeueValue<std::int32_t>(); }
    std::uint64_t dequeueU64() override { return dequeueValue<std::uint64_t>(); }
    std::int64_t dequeueS64() override { return dequeueValue<std::int64_t>(); }
    float dequeueSingle() override { return dequeueValue<float>(); }
    double dequeueDouble() override { return dequeueValue<double>(); }

    const std::uint8_t* readU8() override { return readValue<std::uint8_t>(); }
    const std::int8_t* readS8() override { return readValue<std::int8_t>(); }
    const std::uint16_t* readU16() override { return readValue<std::uint16_t>(); }
    const std::int16_t* readS16() override { return readValue<std::int16_t>(); }
    const std::uint32_t* readU32() override { return readValue<std::uint32_t>(); }
    const std::int32_t* readS32() override { return readValue<std::int32_t>(); }
    const std::uint64_t* readU64() override { return readValue<std::uint64_t>(); }
    const std::int64_t* readS64() override { return readValue<std::int64_t>(); }
    const float* readSingle() override { return readValue<float>(); }
    const double* readDouble() override { return readValue<double>(); }

    bool endOfStream() const override { return cursor_ >= static_cast<std::int64_t>(getSize()); }

private:
    std::vector<std::uint8_t> storage_;
    std::size_t start_ = 0;   // bytes before it were removed from the front
    // Relative to start_, not to the vector; signed, so that a poked negative position can be
    // recognised.
    std::int64_t cursor_ = 0;

    // Turns an index among the live bytes into one in the vector. On an empty buffer even index 0
    // throws.
    std::size_t checked(std::size_t index) const {
        if (index >= getSize()) throw std::out_of_range("Bytes::get: index at or beyond the size");
        return start_ + index;
    }

    // Compares addresses as integers because ordering pointers into unrelated arrays is
    // unspecified. The dead prefix counts as inside; an empty vector contains nothing.
    bool pointsIntoStorage(const char* p) const {
        auto at = reinterpret_cast<std::uintptr_t>(p);
        auto begin = reinterpret_cast<std::uintptr_t>(storage_.data());
        return at >= begin && at < begin + storage_.size();
    }

    // The cursor keeps pointing at the same byte; an empty buffer rewinds.
    void afterFrontRemoval() {
        if (isEmpty()) {
            clear();
            return;
        }
        // A cursor at 0 stays there and so moves on to the byte that followed the removed one.
        if (cursor_ > 0) --cursor_;
        // With 10 bytes, the fifth removal leaves 5 dead and 5 live, and the live ones are moved
        // down. The cursor is unaffected, being relative to the first live byte.
        if (start_ >= getSize()) {
            storage_.erase(storage_.begin(), storage_.begin() + start_);
            start_ = 0;
        }
    }

    // A cursor past the new end lands on the last remaining byte.
    void afterBackRemoval() {
        if (isEmpty()) {
            clear();
        } else if (cursor_ >= static_cast<std::int64_t>(getSize())) {
            cursor_ = static_cast<std::int64_t>(getSize()) - 1;
        }
    }

    // Gives the value's bit pattern, zero-extended to 64 bits: an int16 of -2 becomes 0xFFFE.
    // Copying the memory keeps a float's bits, where a cast would convert its number.
    template <typename T> static std::uint64_t bitsOf(T value) {
        if constexpr (sizeof(T) == 1) {
            return static_cast<std::uint8_t>(value);
        } else if constexpr (sizeof(T) == 2) {
            std::uint16_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        } else if constexpr (sizeof(T) == 4) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        } else {
            std::uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        }
    }

    template <typename T> void pushValue(T value) {
        std::uint64_t bits = bitsOf(value);
        // Shifting takes the low byte first on any machine: the 16-bit 0x1234 is appended as 34
        // 12.
        for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8) {
            pushBack(static_cast<std::uint8_t>(bits));
        }
    }

    template <typename T> bool setValue(std::size_t index, T value) {
        // The width is compared first so that the unsigned subtraction cannot wrap. In 6 bytes a
        // 4-byte value fits at index 2 but not at 3.
        if (sizeof(T) > getSize() || index > getSize() - sizeof(T)) return false;
        std::uint64_t bits = bitsOf(value);
        for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8) {
            storage_[start_ + index + i] = static_cast<std::uint8_t>(bits);
        }
        return true;
    }

    template <typename T> T popValue() {
        if (getSize() < sizeof(T)) return T{};
        // The dead prefix is only at the front, so the vector's end is also the end of the live
        // bytes. Decoding comes first, since popBack discards the bytes.
        T value = bytes_decode_le<T>(storage_.data() + storage_.size() - sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) popBack();
        return value;
    }

    template <typename T> T dequeueValue() {
        if (getSize() < sizeof(T)) return T{};
        // Must precede the removals: popFront may move the live bytes and reset start_, as the
        // second one does when 2 of 3 bytes are dequeued.
        T value = bytes_decode_le<T>(storage_.data() + start_);
        for (std::size_t i = 0; i < sizeof(T); ++i) popFront();
        return value;
    }

    template <typename T> const T* readValue() {
        const auto width = static_cast<std::int64_t>(sizeof(T));
        const auto size = static_cast<std::int64_t>(getSize());
        // Subtracting the width, rather than adding it to the cursor, keeps a huge poked position
        // from overflowing. With 2 bytes and a width of 4 the limit is -2, so every cursor is
        // refused.
        if (cursor_ < 0 || cursor_ > size - width) return nullptr;
        const std::uint8_t* at = storage_.data() + start_ + static_cast<std::size_t>(cursor_);
        cursor_ += width;
        // The caller reads the bytes through this pointer type by contract;
        // it is handed out, never dereferenced here.
        return reinterpret_cast<const T*>(at);
    }
};

}  // namespace

// Buffers come from the wrapper's allocator, as every component's records
// do, so a plugin may free one the host made and the other way round.
Bytes* bytes_create() {
    // The object is built in place in this memory, so it must end in bytes_destroy and not in a
    // plain delete.
    char* memory = lmp_pop_mem((unsigned int)sizeof(BytesImpl));
    if (!memory) return nullptr;
    return new (memory) BytesImpl();
}

void bytes_destroy(Bytes* buffer) {
    if (!buffer) return;
    // Finds the start of the complete object, which is the address to hand back. It has to be
    // taken while the object is alive, because the cast reads its type at run time.
    void* memory = dynamic_cast<void*>(buffer);
    // The virtual destructor frees the vector's own storage; the record's memory is returned
    // separately, afterwards.
    buffer->~Bytes();
    lmp_push_mem((char*)memory);
}
