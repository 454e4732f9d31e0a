// The host's hooks as a script run meets them: error reports in each of
// their forms, printing, input and conditions, with and without a main
// driver to tell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"
#include "driver_sdl.h"
#include "host_hooks.h"
#include "lmp_hooks.h"
#include "platform.h"
#include "platform_fixture.h"
#include "recording_layer.h"
#include "working_folder_fixture.h"

namespace {

// Collects what the interpreter prints through capture. It outlives each test and only grows, so
// it is cleared before every run whose output is compared.
std::string printed;

// Stands in as the interpreter's printer. Text beyond 4095 characters is cut, while the returned
// length is that of the uncut text.
int capture(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printed += text;
    return length;
}

// Answers INPUT with a text of its own.
struct TypingLayer : RecordingLayer {
    using RecordingLayer::RecordingLayer;
    std::string typed;
    // Notes the prompt, then copies the typed text, cut to fit the buffer. The length returned is
    // that of the text actually stored.
    int onInput(const char* prompt, char* buffer, int size) override {
        note(std::string("input ") + prompt);
        snprintf(buffer, size, "%s", typed.c_str());
        return (int)strlen(buffer);
    }
};

// Gives each test its own interpreter printing into the capture. No driver exists until a test
// asks for one, because the hooks must also work without it.
class HostHooks : public testing::Test {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    static void TearDownTestSuite() { lmp_dispose(); }

    void SetUp() override {
        ASSERT_EQ(lmp_open(&p), LM_FUNC_OK);
        lmp_set_printer(p, capture);
        printed.clear();
    }
    void TearDown() override {
        // Only tests that attached a driver have one to take down. Its layers go first, then it
        // leaves the manager, and only then is it destroyed and the driver system closed.
        if (driver) {
            driver->clearDrivens();
            DriverManager::instance()->remove(driver);
            driver_sdl_destroy(driver);
            driver_close();
        }
        // Messages set for abort codes belong to no single interpreter, so they would carry over
        // into the next test.
        lmp_clear_error_message();
        lmp_close(&p);
    }

    // A main driver that is never powered on, with a layer that writes
    // down what the hooks tell it.
    TypingLayer* attachDriver() {
        driver_open(nullptr);
        driver = driver_sdl_create(false, true, nullptr, nullptr, nullptr, nullptr);
        // The layer writes into the fixture's log, which therefore has to outlive it; TearDown
        // clears the layers while the log still exists.
        auto* layer = new TypingLayer(&log);
        driver->driven(layer);
        return layer;
    }

    LMPInterpreter* p = nullptr;
    Driver* driver = nullptr;
    std::vector<std::string> log;
};

}  // namespace

// Success prints nothing. A row or column of 0 is shown as 1, and the place is left out when there
// is no file name. The error code decides the wording: a wrongly reached function is "in Func", a
// file that failed to open "with File", the others "in File".
TEST_F(HostHooks, ErrorReportsNameThePlaceAndTheShownAbortCode) {
    lmp_set_error_message(7, "Seven went wrong");
    struct Case {
        lm_error_e code;
        const char* message;
        const char* file;
        unsigned short row, column;
        int abortCode;
        const char* report;
    };
    // For an extended abort the code is shown without its base. Base plus 7 finds the message set
    // above; base plus 9 finds none and keeps the message passed in. The one-off code is shown as
    // 1, with "User raised" when there is no message at all.
    const Case cases[] = {
        {LM_SUCCESS, "ignored", "a.bas", 3, 4, 0, ""},
        {LM_NUMBER_EXPECTED, "Number expected", nullptr, 0, 0, 0,
         "Error:\n    Ln 1, Col 1\n    Code 16, Abort Code 0\n    Message: Number expected.\n"},
        {LM_NUMBER_EXPECTED, "Number expected", "main.bas", 3, 9, 0,
         "Error:\n    Ln 3, Col 9 in File: main.bas\n    Code 16, Abort Code 0\n    Message: Number expected.\n"},
        {LM_WRONG_FUNCTION_REACHED, "Wrong function reached", "DRAW", 2, 1, 5,
         "Error:\n    Ln 2, Col 1 in Func: DRAW\n    Code 48, Abort Code 5\n    Message: Wrong function reached.\n"},
        {LM_OPEN_FILE_FAILED, "Open file failed", "lib.bas", 1, 8, 0,
         "Error:\n    Ln 1, Col 8 with File: lib.bas\n    Code 4, Abort Code 0\n    Message: Open file failed.\n"},
        {LM_EXTENDED_ABORT, "Extended abort", "main.bas", 5, 2, LM_EXTENDED_ABORT_BASE + 7,
         "Error:\n    Ln 5, Col 2 in File: main.bas\n    Code 66, Abort Code 7\n    Message: Seven went wrong.\n"},
        {LM_EXTENDED_ABORT, "Extended abort", "main.bas", 5, 2, LM_EXTENDED_ABORT_BASE + 9,
         "Error:\n    Ln 5, Col 2 in File: main.bas\n    Code 66, Abort Code 9\n    Message: Extended abort.\n"},
        {LM_EXTENDED_ABORT, nullptr, "main.bas", 5, 2, LMP_ABORT_ONE_OFF,
         "Error:\n    Ln 5, Col 2 in File: main.bas\n    Code 66, Abort Code 1\n    Message: User raised.\n"},
    };
    for (const Case& c : cases) {
        printed.clear();
        host_on_error(lmp_get_interpreter(p), c.code, c.message, c.file, 0, c.row, c.column, c.abortCode);
        EXPECT_EQ(printed, c.report) << c.code << " " << c.abortCode;
    }
    // A one-off message belongs to this interpreter and takes the place of the general "Extended
    // abort".
    lmp_set_one_off_error_message(p, "Out of coins");
    printed.clear();
    host_on_error(lmp_get_interpreter(p), LM_EXTENDED_ABORT, "Extended abort", nullptr, 0, 4, 0, LMP_ABORT_ONE_OFF);
    EXPECT_EQ(printed, "Error:\n    Ln 4, Col 1\n    Code 66, Abort Code 1\n    Message: Out of coins.\n");
}

TEST_F(HostHooks, TheMainDriverHearsErrorsAsShownAndPrintedText) {
    attachDriver();
    // The layer gets the values as shown, not as passed: position 0:0 arrives as 1:1 and the
    // one-off code as 1.
    host_on_error(lmp_get_interpreter(p), LM_EXTENDED_ABORT, "Extended abort", "main.bas", 0, 0, 0,
                  LMP_ABORT_ONE_OFF);
    // Switched only after the error, whose report still goes to the capture. Otherwise that report
    // would be printed through the host as well and add a line to the log.
    lmp_set_printer(p, host_on_print);
    testing::internal::CaptureStdout();
    // The argument itself holds a percent sign, which would be misread if the finished text were
    // used as a format again.
    int length = host_on_print("%s and %d%%", "100%", 5);
    std::string long_text(3000, 'z');
    host_on_print("%s|", long_text.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(length, (int)strlen("100% and 5%"));
    // Printed text is never a format again, and long text is not cut.
    EXPECT_EQ(out, "100% and 5%" + long_text + "|");
    const std::vector<std::string> expected = {"layer error 66 Extended abort 1:1 1", "layer print 100% and 5%",
                                               "layer print " + long_text + "|"};
    EXPECT_EQ(log, expected);
}

TEST_F(HostHooks, InputComesFromTheDriverWithoutAnEscapeAtItsEnd) {
    char buffer[16] = "old";
    // Without a driver the answer is "(EMPTY)". It needs 8 bytes with its terminator, so the call
    // below with a size of 7 gets an empty text and a length of 0.
    EXPECT_EQ(host_on_input("? ", buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "(EMPTY)");
    EXPECT_EQ(host_on_input("? ", buffer, 7), 0);
    EXPECT_STREQ(buffer, "");

    TypingLayer* layer = attachDriver();
    // An escape is taken off the end only. A lone escape gives an empty answer, whereas an answer
    // that was empty from the start becomes "(EMPTY)".
    const std::pair<const char*, const char*> cases[] = {
        {"Ada", "Ada"}, {"Ada\x1b", "Ada"}, {"\x1b", ""}, {"", "(EMPTY)"},
    };
    for (const auto& [typed, got] : cases) {
        layer->typed = typed;
        int length = host_on_input("Name? ", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, got) << typed;
        EXPECT_EQ(length, (int)strlen(got)) << typed;
    }
    EXPECT_EQ(log.front(), "layer input Name? ");
}

// Either flag alone makes both step hooks return LM_FUNC_BYE, which ends the run; with neither set
// they let it go on.
TEST_F(HostHooks, AStoppedOrClosedRunLeavesAtTheNextStep) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    const std::pair<std::pair<bool, bool>, int> cases[] = {
        {{false, false}, LM_FUNC_OK},
        {{true, false}, LM_FUNC_BYE},
        {{false, true}, LM_FUNC_BYE},
    };
    for (const auto& [flags, result] : cases) {
        lmp_debug_set_stopped(p, flags.first);
        lmp_debug_set_quitted(p, flags.second);
        EXPECT_EQ(host_on_step(s, "main.bas", 1, 1, true, false), result);
        // The row given here, 7, becomes the debugger's line pointer.
        EXPECT_EQ(host_on_stepped(s, nullptr, "main.bas", 0, 7, 1), result);
    }
    EXPECT_EQ(lmp_debug_get_line_pointer(p), 7);
    // A step that stands at no position changes nothing.
    EXPECT_EQ(host_on_stepped(s, nullptr, "main.bas", -1, 9, 1), LM_FUNC_OK);
    EXPECT_EQ(lmp_debug_get_line_pointer(p), 7);
}

TEST_F(HostHooks, APauseHoldsTheStepUntilItEndsOrTheWindowCloses) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_debug_set_stopped(p, false);
    // The flag the other thread clears: pause lifted (go on) or window
    // closed (leave).
    for (bool closing : {false, true}) {
        // In the second round the pause is never lifted, so the step must also watch the quit flag
        // while it waits, or it would hang here.
        lmp_debug_set_paused(p, true);
        std::thread gui([this, closing] {
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            if (closing)
                lmp_debug_set_quitted(p, true);
            else
                lmp_debug_set_paused(p, false);
        });
        // The clock starts after the thread, which may already be part of the way through its 120
        // milliseconds; the check for 100 leaves room for that.
        auto start = std::chrono::steady_clock::now();
        int result = host_on_step(s, "main.bas", 1, 1, true, false);
        auto waited = std::chrono::steady_clock::now() - start;
        // Joined before the checks, so the thread is done with the interpreter before the next
        // round sets its flags.
        gui.join();
        EXPECT_EQ(result, closing ? LM_FUNC_BYE : LM_FUNC_OK);
        EXPECT_GE(waited, std::chrono::milliseconds(100)) << closing;
    }
}

namespace {

// A working folder with a disk whose program imports, each source saying
// which file it is; beside the disk, files it must not reach.
class ConfinedImports : public WorkingFolderTest {
protected:
    // Lays out one helper for each way a name can lead: inside the content folder, in libs, beside
    // the content folder and in the working folder. Two of the links lead out, one to a file and
    // one to a folder, while "alias" stays inside.
    void SetUp() override {
        WorkingFolderTest::SetUp();
        content = root + "/disk/content";
        source(content + "/helper.bas", "helper");
        source(content + "/sub/inner.bas", "inner");
        source(root + "/libs/shared.bas", "libs");
        source(root + "/disk/outside.bas", "outside");
        source(root + "/bootp.bas", "working folder");
        std::filesystem::create_symlink(root + "/disk/outside.bas", content + "/link.bas");
        std::filesystem::create_symlink(root + "/disk", content + "/linked");
        std::filesystem::create_symlink(content + "/helper.bas", content + "/alias.bas");
    }
    // Every source defines the same function returning its own label, so the printed word tells
    // which file was really loaded.
    static void source(const std::string& path, const char* which) {
        write(path, std::string("DEF which()\nRETURN \"") + which + "\"\nENDDEF\n");
    }

    // What a program importing name printed (empty when its load failed),
    // and what was told on standard error.
    std::pair<std::string, std::string> run(const std::string& name) {
        LMPInterpreter* p = nullptr;
        EXPECT_EQ(lmp_open(&p), LM_FUNC_OK);
        lmp_set_printer(p, capture);
        lm_set_import_handler(lmp_get_interpreter(p), host_on_import);
        host_confine_imports(p, content.c_str());
        printed.clear();
        std::string program = "IMPORT \"" + name + "\"\nPRINT which();\n";
        testing::internal::CaptureStderr();
        // The program runs only if it loaded; otherwise which() would not exist.
        if (lmp_load_string(p, program.c_str(), true) == LM_FUNC_OK) lmp_run(p);
        std::string told = testing::internal::GetCapturedStderr();
        // The import folders hang on the interpreter and are released before it is closed.
        lmp_destroy_importing_directories(p);
        lmp_close(&p);
        // An error report counts as no output, so a failed import shows up as an empty text.
        std::string shown = printed.rfind("Error", 0) == 0 ? "" : printed;
        return {shown, told};
    }

    std::string content;
};

}  // namespace

// A disk's program imports from its content folder and the shared "libs"
// folder only: a name that leads elsewhere, as written or through a link,
// is told and fails as a missing file does; links and ".." that stay
// inside are followed.
TEST_F(ConfinedImports, ASourceOutsideTheContentFolderIsToldAndTakenAsMissing) {
    struct Case {
        std::string name;
        const char* printed;
        bool told;
    };
    // "link" and "linked/outside" look like names inside the folder, but the file they reach lies
    // outside, so the check must follow links. "sub/../helper" contains ".." and is still allowed.
    // "nothing" exists nowhere, so it fails without being told.
    const Case cases[] = {
        {"helper", "helper", false},
        {"sub/inner", "inner", false},
        {"sub/../helper", "helper", false},
        {"alias", "helper", false},
        {"shared", "libs", false},
        {content + "/helper.bas", "helper", false},
        {"../outside", "", true},
        {"../../../../../../../../../../../../etc/passwd", "", true},
        {"/etc/passwd", "", true},
        {root + "/disk/outside.bas", "", true},
        {"link", "", true},
        {"linked/outside", "", true},
        {"bootp", "", true},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        auto [shown, told] = run(c.name);
        EXPECT_EQ(shown, *c.printed ? std::string(c.printed) + "\n" : "") << c.name;
        // The message repeats the name as the program wrote it, not the path it led to.
        std::string line = "The imported source \"" + c.name + "\" lies outside the disk's content folder " + content +
                           ": it is taken as missing.\n";
        EXPECT_EQ(told, c.told ? line : "") << c.name;
    }
}
