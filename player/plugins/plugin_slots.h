#pragma once
// Filling a slot of the host-function table from a host function. A slot
// whose host function has exactly the slot's signature holds that function;
// where the two differ only in forms a call converts implicitly (the core's
// bool for the table's unsigned char, a narrower number), the slot holds a
// thunk that converts and forwards.
#include <type_traits>

template <auto Function, typename Slot>
struct PluginSlotThunk;

template <auto Function, typename Result, typename... Args>
struct PluginSlotThunk<Function, Result (*)(Args...)> {
    static Result call(Args... args) {
        if constexpr (std::is_void_v<Result>)
            Function(args...);
        else
            return static_cast<Result>(Function(args...));
    }
};

template <auto Function, typename Slot>
constexpr Slot plugin_slot_of() {
    if constexpr (std::is_same_v<decltype(Function), Slot>)
        return Function;
    else
        return PluginSlotThunk<Function, Slot>::call;
}

// Fills the table's slot of that name from the host function of that name.
#define PLUGIN_SLOT(table, name) (table).name = plugin_slot_of<&::name, decltype((table).name)>()
