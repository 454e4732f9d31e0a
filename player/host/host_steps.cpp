/*
 * Keeps one atomic observer pointer and passes each step on to it.
 */
#include "host_steps.h"

#include <atomic>

namespace {

std::atomic<HostStepObserver> step_observer{nullptr};

}  // namespace

void host_observe_steps(HostStepObserver observer) { step_observer.store(observer); }

void host_tell_step(const char* name, bool opening) {
    // Loaded once, so a concurrent change to null cannot fall between test and call.
    if (HostStepObserver observer = step_observer.load()) observer(name, opening);
}
