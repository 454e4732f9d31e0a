/*
 * Checks what the platform layer does to processes, threads and the environment: starting a
 * browser or file manager without waiting, naming a thread, and printing a message where no window
 * can be shown. Fake programs placed first on PATH record how they were called, and the tests read
 * those records. They hold until released, so the order of launch, check and release is what
 * proves that the caller did not wait.
 */
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform.h"
#include "platform_fixture.h"

namespace fs = std::filesystem;

// Fake "xdg-open" and "nautilus" first on PATH. Each holds until the test
// creates FAKE_DIR/release, so a caller that waited for it would hang, and
// then appends its argument count and each argument in brackets to
// FAKE_DIR/<program>.log.
class PlatformPrograms : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        const char* script =
            "#!/bin/sh\n"
            "while [ ! -e \"$FAKE_DIR/release\" ]; do sleep 0.05; done\n"
            "{ echo \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } "
            ">> \"$FAKE_DIR/$(basename \"$0\").log\"\n";
        for (const char* program : {"xdg-open", "nautilus"}) {
            write(root + "/bin/" + program, script);
            fs::permissions(root + "/bin/" + program, fs::perms::owner_all);
        }
        // Copied into a string because the setenv below may invalidate what getenv returned.
        savedPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (root + "/bin:" + savedPath).c_str(), 1);
        // Children inherit the environment at launch, so this has to be set before any program is
        // opened.
        setenv("FAKE_DIR", root.c_str(), 1);
        // A caller that waited for a held program would hang, and this ends the whole process
        // after 30 seconds instead.
        alarm(30);
    }

    void TearDown() override {
        alarm(0);
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("FAKE_DIR");
        PlatformTest::TearDown();
    }

    void release() { write(root + "/release", ""); }

    // Polls for at most 200 times 25 ms, five seconds in all, since the programs run on their own.
    // A half-written log is simply read again, and on a timeout the last text is returned so that
    // the failed comparison shows it.
    std::string wait_for_log(const std::string& program, const std::string& expected) {
        std::string log;
        for (int i = 0; i < 200 && log != expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            log = read(root + "/" + program + ".log");
        }
        return log;
    }

    static bool has_unreaped_children() {
        int status;
        // ECHILD means that the process has no children at all. A child still running makes
        // waitpid return 0, so it counts here just like one that has ended.
        return !(waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD);
    }

    std::string savedPath;
};

TEST_F(PlatformPrograms, ArgumentReachesTheProgramVerbatimWithoutWaiting) {
    // A shell would split this at the blank, expand the star and run the touch command. Arriving
    // as one argument, and no file called pwned, show that no shell read it.
    const std::string tricky = "https://x.test/a b?q='1'&r=\"2\";$(touch " + root + "/pwned)`id`|*";
    struct Case {
        void (*open)(const char*);
        const char* program;
    };
    for (const Case& c : {Case{platform_surf, "xdg-open"}, Case{platform_explore, "nautilus"}}) {
        SCOPED_TRACE(c.program);
        fs::remove(root + "/release");
        c.open(tricky.c_str());
        // Checked while the program is still held, so the started program must not be a child of
        // this process even while it runs.
        EXPECT_FALSE(has_unreaped_children());
        release();
        EXPECT_EQ(wait_for_log(c.program, "1\n[" + tricky + "]\n"), "1\n[" + tricky + "]\n");
    }
    EXPECT_FALSE(exists(root + "/pwned"));
}

TEST_F(PlatformPrograms, OptionLikeArgumentsAreRefused) {
    // Released from the start, so a program started by mistake would write its line without delay.
    release();
    testing::internal::CaptureStderr();
    for (const char* argument : {"-x", "--help", static_cast<const char*>(nullptr)}) {
        platform_surf(argument);
        platform_explore(argument);
    }
    testing::internal::GetCapturedStderr();
    // The accepted calls give the test something to wait for: each log must then hold this one
    // entry and none from the refused calls.
    platform_surf("ok");
    platform_explore("/ok");
    EXPECT_EQ(wait_for_log("xdg-open", "1\n[ok]\n"), "1\n[ok]\n");
    EXPECT_EQ(wait_for_log("nautilus", "1\n[/ok]\n"), "1\n[/ok]\n");
}

TEST(PlatformThreads, NamesKeepFifteenBytes) {
    // Linux keeps 16 bytes for a thread name, the closing zero included. "+WORKER INTERP 0" has 16
    // characters, so its last digit is lost and the blank before it stays.
    const std::pair<const char*, const char*> cases[] = {
        {"+WORKER INTERP 0", "+WORKER INTERP "},
        {"-INTERP", "-INTERP"},
        {"fifteen bytes!!", "fifteen bytes!!"},
        {"a much longer thread name", "a much longer t"},
    };
    for (const auto& [given, kept] : cases) {
        char name[32] = "";
        // A plain copy, since lambdas cannot capture a structured binding before C++20.
        const char* const wanted = given;
        // Both calls act on the calling thread, so a thread of its own keeps the test runner's
        // name unchanged.
        std::thread([&] {
            platform_set_thread_name(wanted);
            prctl(PR_GET_NAME, name, 0, 0, 0);
        }).join();
        EXPECT_STREQ(name, kept);
    }
}

// Saves and restores an environment variable around a test.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied because setenv may overwrite it,
    // but the name is kept as a pointer and must outlive the object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) saved_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PlatformMessageBox, HeadlessRunsPrintInsteadOfWaiting) {
    struct Case {
        const char* what;
        const char* headless;
        const char* display;
    };
    // Either reason is enough: the second case has a display set and must still print.
    const Case cases[] = {{"no display", nullptr, nullptr}, {"marked headless", "1", ":99"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv headless("ORVANE_HEADLESS", c.headless);
        ScopedEnv display("DISPLAY", c.display);
        // Unset in both cases, so that a Wayland session around the test run does not count as a
        // display.
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        testing::internal::CaptureStderr();
        platform_msgbox("Cannot initialize with advanced effects.", "Driver");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Driver: Cannot initialize with advanced effects.\n");
    }
}
