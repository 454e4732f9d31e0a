#pragma once
// The interpreter's memory block: a flat run of bytes that a driver carves
// into typed slots while the host opens the interpreter, and that scripts
// reach byte by byte with PEEK and POKE.
//
// Plugins and drivers call it through the virtual table: never reorder,
// insert or remove a virtual member.
#include <cstddef>
#include <cstdint>

class MemoryBlock {
public:
    virtual ~MemoryBlock() = default;

    // Slots are packed: each starts where the block ended, with no
    // alignment gap, and its bytes start at 0. The returned address stays
    // valid only until the next reservation, which may move the storage,
    // and may be unaligned for its type: write through it with memcpy.
    // A count of 0 reserves nothing and answers null.
    virtual std::uint8_t* reserve(std::size_t count) = 0;
    virtual void* reserveU8() = 0;
    virtual void* reserveS8() = 0;
    virtual void* reserveU16() = 0;
    virtual void* reserveS16() = 0;
    virtual void* reserveU32() = 0;
    virtual void* reserveS32() = 0;
    virtual void* reserveU64() = 0;
    virtual void* reserveS64() = 0;
    virtual void* reserveSingle() = 0;
    virtual void* reserveDouble() = 0;

    // Both refuse (null, false, nothing changed) unless all `length` bytes
    // from `offset` on, the block's last byte included, lie inside it.
    virtual std::uint8_t* peek(std::size_t offset, std::size_t length) = 0;
    virtual bool poke(std::size_t offset, const std::uint8_t* data, std::size_t length) = 0;
};

// A new empty block, or null when memory runs out; memory_destroy frees a
// block that memory_create made.
MemoryBlock* memory_create();
void memory_destroy(void* block);
