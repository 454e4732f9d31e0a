#pragma once
// The part of the wrapper's record that the core reads on its hot paths.

class LMPCallHandler;

// What the wrapper answers on every call and every push, kept in the wrapper's record and
// read in place, so that the common answers cost the core no call into the
// wrapper.
typedef struct _wrapper_watch_t {
    // The call handler when there is exactly one, else null.
    LMPCallHandler* sole_call_handler;
    bool several_call_handlers;
    // The depth limit on calls, 0 for none.
    unsigned call_stack_threshold;
    // Whether collections wait for an interval to pass, which only the
    // wrapper's clock tells; without one, a push may always collect.
    bool timed_collections;
} _wrapper_watch_t;
