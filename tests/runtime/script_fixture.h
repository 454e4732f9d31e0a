#pragma once

// An interpreter opened the way the host opens it, with every runtime
// library, that runs script text and keeps what it printed and the errors
// it reported.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lm_api.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "runtime_libs.h"

struct ReportedError {
    int code;
    int abort_code;
    std::string message;
};

inline std::string script_printed;
inline std::vector<ReportedError> script_errors;

inline int script_capture_print(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    script_printed += buffer;
    return written;
}

inline void script_capture_error(lm_interpreter_t* s, lm_error_e err, const char* message, const char*, int,
                                 unsigned short, unsigned short, int abort_code) {
    // A run that ends with a failure but no recorded error reports code 0,
    // which the host does not show either.
    if (err == LM_SUCCESS) return;
    const char* one_off = lmp_get_one_off_error_message(lmp_get_interpreter_plus(s));
    bool extended = err == LM_EXTENDED_ABORT && abort_code == LMP_ABORT_ONE_OFF && one_off;
    script_errors.push_back({(int)err, abort_code, extended ? one_off : (message ? message : "")});
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        lmp_init();
        runtime_open();
        ASSERT_EQ(lmp_open(&p), 0);
        lm_set_error_handler(lmp_get_interpreter(p), script_capture_error);
        lmp_set_printer(p, script_capture_print);
        runtime_use_libs(p, true);
        script_printed.clear();
        script_errors.clear();
    }

    void TearDown() override {
        EXPECT_EQ(lmp_close(&p), 0);
        runtime_close();
        lmp_clear_error_message();
        lmp_dispose();
    }

    // Loads and runs the text as the host does, with the stopped flag clear
    // for the run's length.
    int run(const std::string& text) {
        script_printed.clear();
        script_errors.clear();
        lmp_reset(&p, false);
        if (int r = lmp_load_string(p, text.c_str(), true)) return r;
        lmp_debug_set_stopped(p, false);
        int result = lmp_run(p);
        lmp_debug_set_stopped(p, true);
        return result;
    }

    lm_interpreter_t* bas() const { return lmp_get_interpreter(p); }

    LMPInterpreter* p = nullptr;
};
