#pragma once
// Plugins call the driver, its layers and the GUI through their virtual
// tables, so the slot of every operation is part of the binary interface;
// the ABI tests pin them with these.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// The Itanium C++ ABI stores a pointer to a virtual member as one plus the
// byte offset of its slot in the virtual table.
template <typename Member>
long slot_of(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(void*));
    std::uintptr_t word;
    std::memcpy(&word, &member, sizeof(word));
    return (long)((word - 1) / sizeof(void*));
}

// An operation's name, the slot it has and the slot it must have.
struct SlotCase {
    const char* name;
    long slot;
    long expected;
};

template <std::size_t N>
void expect_slots(const SlotCase (&cases)[N]) {
    for (const SlotCase& c : cases) EXPECT_EQ(c.slot, c.expected) << c.name;
}
