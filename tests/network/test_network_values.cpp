// NET values still held by a program's variables when its interpreter
// closes: the host destroys the network manager and its networks first,
// and the purge and the values' destroy callbacks that come after must
// find nothing left to reach.
#include <gtest/gtest.h>

#include <string>

#include "headless_host.h"
#include "lmp_interpreter.h"
#include "network.h"

namespace {

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(NetworkValues, ValuesLeftAtClosingReachNothingTheManagerDestroyed) {
    headless_open_process();
    LMPInterpreter* p = headless_open(true);
    ASSERT_NE(p, nullptr);
    testing::internal::CaptureStdout();
    const char* program =
        "opened = net()\n"
        "PRINT OPEN(opened, \"<udp://127.0.0.1:0\", LAMBDA (m, q) (PRINT m));\n"
        "idle = net()\n";
    ASSERT_EQ(lmp_load_string(p, program, true), LM_FUNC_OK);
    lmp_debug_set_stopped(p, false);
    lmp_run(p);
    lmp_debug_set_stopped(p, true);
    // Both values still live in the program's variables.
    headless_close(p);
    headless_close_process();
    std::string out = testing::internal::GetCapturedStdout();
    // The open endpoint closed once, when its manager destroyed it.
    EXPECT_EQ(count_of(out, "open to bind"), 1u) << out;
    EXPECT_EQ(count_of(out, " close.\n"), 1u) << out;
}

}  // namespace
