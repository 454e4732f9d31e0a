// PEEK and POKE over the memory block, and the memory library's functions.
#include "lib_memory.h"

#include <cstdint>

#include "lib_common.h"
#include "lmp_hooks.h"
#include "lmp_types.h"

namespace {

MemoryBlock* memory_of(lm_interpreter_t* s) {
    return (MemoryBlock*)lmp_get_memory_block(lmp_get_interpreter_plus(s));
}

// A script address is sign-extended and taken as an unsigned offset, so a
// negative one always lies outside the block.
std::size_t memory_offset(int address) { return (std::size_t)(std::int64_t)address; }

// An access outside the block (or with no block attached) is extended
// error "Invalid data"; the block stays as it was.
bool memory_refuse(int* ret, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    info->error_raised = true;
    *ret = lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_DATA);
    return false;
}

// PEEK address: the byte there as an integer 0 to 255.
bool memory_peek(int* ret, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    int address = 0;
    *ret = lm_pop_int(s, l, &address);
    if (*ret != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    MemoryBlock* block = memory_of(s);
    std::uint8_t* byte = block ? block->peek(memory_offset(address), 1) : nullptr;
    if (!byte) return memory_refuse(ret, s, l, info);
    *ret = lm_push_int(s, l, *byte);
    info->error_raised = *ret != LM_FUNC_OK;
    return *ret == LM_FUNC_OK;
}

// POKE address, value: stores the value's low 8 bits; pushes nothing.
bool memory_poke(int* ret, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    int address = 0;
    int value = 0;
    *ret = lm_pop_int(s, l, &address);
    if (*ret == LM_FUNC_OK) *ret = lm_pop_int(s, l, &value);
    if (*ret != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    MemoryBlock* block = memory_of(s);
    std::uint8_t byte = (std::uint8_t)(value & 0xFF);
    if (!block || !block->poke(memory_offset(address), &byte, 1)) return memory_refuse(ret, s, l, info);
    return true;
}

// set_gc_interval(seconds): a negative interval counts as 0.
int memory_set_gc_interval(lm_interpreter_t* s, void** l) {
    float seconds = 0.0f;
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_real(s, l, &seconds);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    lmp_set_gc_interval(lmp_get_interpreter_plus(s), seconds > 0.0f ? seconds : 0.0f);
    return LM_FUNC_OK;
}

int memory_reserved(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

}  // namespace

MemoryBlock* memory_attach(LMPInterpreter* p) {
    MemoryBlock* block = memory_create();
    lmp_set_memory_block(p, block);
    return block;
}

void memory_detach(LMPInterpreter* p) {
    if (void* block = lmp_get_memory_block(p)) memory_destroy(block);
    lmp_set_memory_block(p, nullptr);
}

void use_lib_memory(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_stk_type_name(s, MEMORY_TYPE, "MEMORY");
    if (first) {
        common_add_stk_handler(COMMON_PEEK, COMMON_ANY_ARGUMENT, memory_peek);
        common_add_stk_handler(COMMON_POKE, COMMON_ANY_ARGUMENT, memory_poke);
    }
    lm_register_func(s, "memcmp", memory_reserved);
    lm_register_func(s, "memcpy", memory_reserved);
    lm_register_func(s, "memset", memory_reserved);
    lm_register_func(s, "memtest", memory_reserved);
    lm_register_func(s, "set_gc_interval", memory_set_gc_interval);
}

void booted_lib_memory(LMPInterpreter* p) { lm_remove_func(lmp_get_interpreter(p), "set_gc_interval"); }
