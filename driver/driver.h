#pragma once

#include "lm_api.h"

class MemoryBlock;

// The display-and-input machine that graphics, input and GUI components
// talk to.
class Driver {
public:
    virtual ~Driver() = default;

    // Told of a failed script assertion: the message (null when the script
    // gave none), the file (null) and where the assertion stands.
    virtual void onAssertion(lm_interpreter_t* s, const char* message, const char* file, int pos, unsigned short row,
                             unsigned short col) = 0;
    // Receives the interpreter's fresh, empty memory block once, when the
    // host opens the interpreter, to reserve what scripts PEEK and POKE.
    virtual void allocate(MemoryBlock* block) = 0;
};

// The process-wide registry of drivers.
class DriverManager {
public:
    virtual ~DriverManager() = default;

    // The main driver, or null when none is set.
    virtual Driver* getMain() = 0;
    virtual void setMain(Driver* driver) = 0;

    // The single registry: null before open and after close.
    static DriverManager* instance();
    static void open();
    static void close();
};
