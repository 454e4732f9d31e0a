#pragma once
// The host's services as ordered lists of steps: a list opens front to back
// and closes back to front, so a service is always closed before the ones
// it was opened after. An observer, when installed, hears every step as it
// runs; tests read the order from it.
#include <cstddef>
#include <type_traits>

// Told of each step just before its function runs.
typedef void (*HostStepObserver)(const char* name, bool opening);
// Null stops the telling.
void host_observe_steps(HostStepObserver observer);
void host_tell_step(const char* name, bool opening);

// One service: its name and how it opens and closes, given the same
// arguments (the interpreter, for the per-interpreter services). A null
// function is a step with nothing to do on that side.
template <typename... Args>
struct HostStep {
    const char* name;
    void (*open)(Args...);
    void (*close)(Args...);
};

template <typename... Args, std::size_t N>
void host_open_steps(const HostStep<Args...> (&steps)[N], std::type_identity_t<Args>... args) {
    for (const HostStep<Args...>& step : steps) {
        if (!step.open) continue;
        host_tell_step(step.name, true);
        step.open(args...);
    }
}

template <typename... Args, std::size_t N>
void host_close_steps(const HostStep<Args...> (&steps)[N], std::type_identity_t<Args>... args) {
    for (std::size_t i = N; i-- > 0;) {
        if (!steps[i].close) continue;
        host_tell_step(steps[i].name, false);
        steps[i].close(args...);
    }
}
