#pragma once
// An interpreter opened the way a host opens it, with printed text and
// error reports captured; every test ends with the core holding the bytes
// it held before lm_open, so a lost holder or a leaked text fails the test.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lm_api.h"

namespace host_fixture {

inline std::string printed;

inline int capture_print(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        std::vector<char> buffer((size_t)n + 1);
        vsnprintf(buffer.data(), buffer.size(), format, again);
        printed.append(buffer.data(), (size_t)n);
    }
    va_end(again);
    return n;
}

struct Report {
    lm_error_e code;
    int row, col, abort_code;
};

// Real errors only: a run that ends cleanly also calls the handler, with 0.
inline std::vector<Report> reports;

inline void capture_error(lm_interpreter_t*, lm_error_e err, const char*, const char*, int, unsigned short row,
                          unsigned short col, int abort_code) {
    if (err != LM_SUCCESS) reports.push_back({err, row, col, abort_code});
}

inline lm_value_t nil() {
    lm_value_t v;
    memset(&v, 0, sizeof(v));
    return v;
}
inline lm_value_t integer(int n) {
    lm_value_t v = nil();
    v.type = LM_TYPE_INTEGER;
    v.value.integer = n;
    return v;
}
inline lm_value_t real(float f) {
    lm_value_t v = nil();
    v.type = LM_TYPE_REAL;
    v.value.real = f;
    return v;
}
inline lm_value_t text(char* t) {
    lm_value_t v = nil();
    v.type = LM_TYPE_STRING;
    v.value.string = t;
    return v;
}
inline lm_value_t of_type(lm_data_e type) {
    lm_value_t v = nil();
    v.type = type;
    return v;
}

class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(lm_init(), 0); }
    static void TearDownTestSuite() { EXPECT_EQ(lm_dispose(), 0); }

    lm_interpreter_t* s = nullptr;
    int64_t before_open = 0;
    // A cursor for calls made outside any statement.
    void* nowhere = nullptr;

    void SetUp() override {
        printed.clear();
        reports.clear();
        before_open = lmm_allocated_bytes();
        ASSERT_EQ(lm_open(&s), 0);
        lm_set_printer(s, capture_print);
        lm_set_error_handler(s, capture_error);
    }
    void TearDown() override {
        EXPECT_EQ(lm_close(&s), 0);
        EXPECT_EQ(lmm_allocated_bytes(), before_open) << "the core leaked or lost bytes";
    }
    int load_and_run(const std::string& program) {
        if (int r = lm_load_string(s, program.c_str(), true)) return r;
        return lm_run(s, false);
    }
    lm_error_e take_error() { return lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr); }
};

}  // namespace host_fixture
