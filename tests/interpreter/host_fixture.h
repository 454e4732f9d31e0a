#pragma once
// An interpreter opened the way a host opens it, with printed text and
// error reports captured: HostTest drives the core alone, WrapperTest the
// wrapper around it. Every HostTest ends with the core holding the bytes it
// held before lm_open, so a lost holder or a leaked text fails the test.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lm_api.h"
#include "lmp_hooks.h"
#include "lmp_interpreter.h"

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
    int abort_code;
    std::string message;
    bool has_file;
    int row, col;
};

// The two codes of a report, for comparing whole lists of them.
struct ReportCode {
    lm_error_e code;
    int abort_code;
    bool operator==(const ReportCode&) const = default;
};

// Real errors only: a run that ends cleanly also calls the handler, with 0,
// which a host ignores; handler_calls counts those calls too.
inline std::vector<Report> reports;
inline int handler_calls = 0;

inline std::vector<ReportCode> report_codes() {
    std::vector<ReportCode> codes;
    for (const Report& r : reports) codes.push_back({r.code, r.abort_code});
    return codes;
}

inline std::vector<lm_error_e> report_errors() {
    std::vector<lm_error_e> errors;
    for (const Report& r : reports) errors.push_back(r.code);
    return errors;
}

inline void clear_captures() {
    printed.clear();
    reports.clear();
    handler_calls = 0;
}

inline void record_report(lm_error_e err, const char* message, const char* file, unsigned short row,
                          unsigned short col, int abort_code) {
    ++handler_calls;
    if (err != LM_SUCCESS) reports.push_back({err, abort_code, message ? message : "", file != nullptr, row, col});
}

inline void capture_error(lm_interpreter_t*, lm_error_e err, const char* message, const char* file, int,
                          unsigned short row, unsigned short col, int abort_code) {
    record_report(err, message, file, row, col, abort_code);
}

// Through the wrapper a one-off abort carries its own text, which the host
// shows in place of the generic message.
inline void capture_wrapper_error(lm_interpreter_t* s, lm_error_e err, const char* message, const char* file, int,
                                  unsigned short row, unsigned short col, int abort_code) {
    const char* one_off = lmp_get_one_off_error_message(lmp_get_interpreter_plus(s));
    bool extended = err == LM_EXTENDED_ABORT && abort_code == LMP_ABORT_ONE_OFF && one_off;
    record_report(err, extended ? one_off : message, file, row, col, abort_code);
}

inline lm_value_t of_type(lm_data_e type) {
    lm_value_t v;
    memset(&v, 0, sizeof(v));
    v.type = type;
    return v;
}
inline lm_value_t nil() { return of_type(LM_TYPE_NIL); }
inline lm_value_t integer(int n) {
    lm_value_t v = of_type(LM_TYPE_INTEGER);
    v.value.integer = n;
    return v;
}
inline lm_value_t real(float f) {
    lm_value_t v = of_type(LM_TYPE_REAL);
    v.value.real = f;
    return v;
}
inline lm_value_t text(char* t) {
    lm_value_t v = of_type(LM_TYPE_STRING);
    v.value.string = t;
    return v;
}

// A copy of text in a heap block of exactly its size, NUL included, so a
// reader that walks past the NUL is an AddressSanitizer failure.
struct ExactText {
    char* data;
    explicit ExactText(const std::string& text) : data((char*)malloc(text.size() + 1)) {
        memcpy(data, text.c_str(), text.size() + 1);
    }
    ~ExactText() { free(data); }
    ExactText(const ExactText&) = delete;
    ExactText& operator=(const ExactText&) = delete;
};

class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(lm_init(), 0); }
    static void TearDownTestSuite() { EXPECT_EQ(lm_dispose(), 0); }

    lm_interpreter_t* s = nullptr;
    int64_t before_open = 0;
    // A cursor for calls made outside any statement.
    void* nowhere = nullptr;

    void SetUp() override {
        clear_captures();
        before_open = lmm_allocated_bytes();
        ASSERT_EQ(lm_open(&s), 0);
        lm_set_printer(s, capture_print);
        lm_set_error_handler(s, capture_error);
    }
    // A test may close the instance itself; then only the bytes are checked.
    void TearDown() override {
        if (s) {
            EXPECT_EQ(lm_close(&s), 0);
        }
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(lmm_allocated_bytes(), before_open) << "the core leaked or lost bytes";
    }

    int load(const std::string& program) {
        ExactText copy(program);
        return lm_load_string(s, copy.data, true);
    }
    // Loads and runs; the first failing step's result.
    int load_and_run(const std::string& program) {
        if (int r = load(program)) return r;
        return lm_run(s, false);
    }
    // A fresh program: registered functions stay, the captures are emptied.
    void fresh() {
        ASSERT_EQ(lm_reset(&s, false), 0);
        clear_captures();
    }
    lm_error_e take_error(bool* has_file = nullptr) {
        const char* file = nullptr;
        lm_error_e err = lm_get_last_error(s, &file, nullptr, nullptr, nullptr);
        if (has_file) *has_file = file != nullptr;
        return err;
    }
};

// The wrapper with whichever libraries a fixture brings: opened for the
// process before the interpreter, used by it once its printer is set, and
// closed after it.
class WrapperTest : public ::testing::Test {
protected:
    LMPInterpreter* p = nullptr;

    virtual void open_libraries() {}
    virtual void use_libraries() {}
    virtual void close_libraries() {}

    void SetUp() override {
        lmp_init();
        open_libraries();
        ASSERT_EQ(lmp_open(&p), 0);
        lm_set_error_handler(bas(), capture_wrapper_error);
        lmp_set_printer(p, capture_print);
        use_libraries();
        clear_captures();
    }
    void TearDown() override {
        EXPECT_EQ(lmp_close(&p), 0);
        close_libraries();
        lmp_clear_error_message();
        lmp_dispose();
    }

    lm_interpreter_t* bas() const { return lmp_get_interpreter(p); }

    // Loads and runs on what the last run left; the first failing step's result.
    int load_and_run(const std::string& text) {
        if (int r = lmp_load_string(p, text.c_str(), true)) return r;
        return lmp_run(p);
    }
    // Runs the text as a fresh program; registered functions stay.
    void run_afresh(const std::string& text) {
        ASSERT_EQ(lmp_reset(&p, false), 0);
        ASSERT_EQ(lmp_load_string(p, text.c_str(), true), 0);
        lmp_run(p);
    }
};

}  // namespace host_fixture
