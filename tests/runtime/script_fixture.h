#pragma once

// The wrapper with runtime libraries, running script text and keeping what
// it printed and the errors it reported: ScriptTest opens every library the
// way the host does, CommonLibraryTest only the common verb layer, for
// tests of one library on top of it.

#include "../interpreter/host_fixture.h"
#include "lib_common.h"
#include "lmp_interpreter.h"
#include "host_libs.h"

namespace host_fixture {

class ScriptTest : public WrapperTest {
protected:
    void open_libraries() override { host_libs_open(); }
    void use_libraries() override { host_libs_use(p, true); }
    void close_libraries() override { host_libs_close(); }

    // Loads and runs the text as the host does, from a fresh program and
    // fresh captures, with the stopped flag clear for the run's length.
    int run(const std::string& text) {
        clear_captures();
        lmp_reset(&p, false);
        if (int r = lmp_load_string(p, text.c_str(), true)) return r;
        lmp_debug_set_stopped(p, false);
        int result = lmp_run(p);
        lmp_debug_set_stopped(p, true);
        return result;
    }
};

class CommonLibraryTest : public WrapperTest {
protected:
    void open_libraries() override { common_open(); }
    void use_libraries() override { use_lib_common(p, true); }
    void close_libraries() override { common_close(); }
};

}  // namespace host_fixture
