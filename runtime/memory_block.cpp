/*
 * Keeps the block's bytes in one growing buffer that the block owns from construction until its
 * destructor frees it. The typed reservations differ just in the size they pass to reserve, which
 * appends at the end, while peek and poke share one range check and never grow the buffer.
 */
#include "memory_block.h"

#include <cstring>

#include "bytes.h"
#include "lmp_interpreter.h"

namespace {

class MemoryBlockImpl final : public MemoryBlock {
public:
    explicit MemoryBlockImpl(Bytes* buffer) : buffer_(buffer) {}
    ~MemoryBlockImpl() override { bytes_destroy(buffer_); }
    MemoryBlockImpl(const MemoryBlockImpl&) = delete;
    MemoryBlockImpl& operator=(const MemoryBlockImpl&) = delete;

    std::uint8_t* reserve(std::size_t count) override {
        if (count == 0) return nullptr;
        // The old size is the new slot's offset, so it is read before the resize: in a 3-byte
        // block, reserveU32 answers offset 3 and leaves 7 bytes. The address is taken afterwards
        // because growing may move the storage.
        std::size_t offset = buffer_->getSize();
        buffer_->resize(offset + count);
        return buffer_->data() + offset;
    }
    void* reserveU8() override { return reserve(sizeof(std::uint8_t)); }
    void* reserveS8() override { return reserve(sizeof(std::int8_t)); }
    void* reserveU16() override { return reserve(sizeof(std::uint16_t)); }
    void* reserveS16() override { return reserve(sizeof(std::int16_t)); }
    void* reserveU32() override { return reserve(sizeof(std::uint32_t)); }
    void* reserveS32() override { return reserve(sizeof(std::int32_t)); }
    void* reserveU64() override { return reserve(sizeof(std::uint64_t)); }
    void* reserveS64() override { return reserve(sizeof(std::int64_t)); }
    void* reserveSingle() override { return reserve(sizeof(float)); }
    void* reserveDouble() override { return reserve(sizeof(double)); }

    std::uint8_t* peek(std::size_t offset, std::size_t length) override {
        return inside(offset, length) ? buffer_->data() + offset : nullptr;
    }

    bool poke(std::size_t offset, const std::uint8_t* data, std::size_t length) override {
        if (!data || !inside(offset, length)) return false;
        // The source may overlap the target, for instance when it is an address that peek
        // returned, so memcpy would not do.
        memmove(buffer_->data() + offset, data, length);
        return true;
    }

private:
    // offset + length <= size, written so that it cannot overflow.
    bool inside(std::size_t offset, std::size_t length) const {
        std::size_t size = buffer_->getSize();
        // With size 8 and offset 6, length 2 passes and 3 fails. Testing offset < size first keeps
        // the unsigned subtraction from wrapping.
        return length > 0 && offset < size && length <= size - offset;
    }

    Bytes* buffer_;
};

}  // namespace

MemoryBlock* memory_create() {
    Bytes* buffer = bytes_create();
    if (!buffer) return nullptr;
    MemoryBlockImpl* block = lmp_new<MemoryBlockImpl>(buffer);
    // Without a block nothing owns the buffer yet, so it is freed here.
    if (!block) bytes_destroy(buffer);
    return block;
}

void memory_destroy(void* block) {
    MemoryBlock* memory = (MemoryBlock*)block;
    lmp_delete(memory);
}
