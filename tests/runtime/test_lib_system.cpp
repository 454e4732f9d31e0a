/*
 * Runs scripts that reach the operating system: shell commands, output visibility, folders and the
 * clipboard. Each test works in a fresh temporary folder made the current directory, so relative
 * names such as ran.txt land there and vanish afterwards. Shell commands and clipboard reading sit
 * behind switches that belong to the process rather than to an interpreter; the tests first show
 * the refusal, then turn the switch on and repeat the call. TearDown turns both off again.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "lib_system.h"
#include "platform.h"
#include "script_fixture.h"

using namespace host_fixture;

namespace {

class SystemScripts : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // A writable array, because mkdtemp replaces the X characters in place; the folder name is
        // read from it afterwards.
        char pattern[] = "/tmp/orvane-system-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        saved = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        system_set_api_sys_enabled(false);
        system_set_api_get_clipboard_text_enabled(false);
        // The old directory is restored before the folder is deleted, so the process is not left
        // standing in a removed directory.
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(folder);
        ScriptTest::TearDown();
    }

    std::filesystem::path folder;
    std::filesystem::path saved;
};

// Compared in full, so the wording, the line breaks and the quoted command are all part of what
// the test fixes.
const char* DISABLED_SYS =
    "\n  Trying to invoke the disabled function SYS(\"echo hi > ran.txt\"),\n"
    "  it can be enabled in the security options.";

}  // namespace

TEST_F(SystemScripts, SysRunsOnlyWhileItsSwitchIsOn) {
    EXPECT_FALSE(system_get_api_sys_enabled()) << "the switch starts off";
    EXPECT_NE(run("sys(\"echo hi > ran.txt\")\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "ran.txt")) << "a refused command runs nothing";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, LM_EXTENDED_ABORT);
    EXPECT_EQ(reports[0].abort_code, LMP_ABORT_ONE_OFF);
    EXPECT_EQ(reports[0].message, DISABLED_SYS);

    system_set_api_sys_enabled(true);
    EXPECT_TRUE(system_get_api_sys_enabled());
    EXPECT_EQ(run("sys(\"echo hi > ran.txt\")\nPRINT \"after\";\n"), 0);
    std::ifstream in(folder / "ran.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "hi");
    EXPECT_EQ(printed, "after\n") << "sys pushes no result and the run goes on";
}

TEST_F(SystemScripts, OutputVisibleSetsTheWrapperState) {
    // 2 means shown and 1 hidden. A call without an argument shows, and so does any non-zero
    // number tried here, -1 included. The state is set to 0 before each run, so the result must
    // come from the script.
    const std::pair<const char*, int> cases[] = {{"()", 2}, {"(5)", 2}, {"(0)", 1}, {"(-1)", 2}};
    for (const auto& [args, shown] : cases) {
        lmp_set_output_shown(p, 0);
        EXPECT_EQ(run(std::string("set_output_visible") + args + "\n"), 0) << args;
        EXPECT_EQ(lmp_get_output_shown(p), shown) << args;
    }
}

TEST_F(SystemScripts, AppDirectoryIsTheExecutablesFolderInSlashes) {
    std::string saved_bin = platform_bin_path;
    // The backslash becomes a slash, the file name player is dropped and the final slash stays.
    platform_bin_path = "/opt/or\\vane/bin/player";
    EXPECT_EQ(run("PRINT get_app_directory();\n"), 0);
    platform_bin_path = saved_bin;
    EXPECT_EQ(printed, "/opt/or/vane/bin/\n");
}

TEST_F(SystemScripts, ConsoleMarkerIsAFileInTheWorkingFolder) {
    EXPECT_FALSE(system_try_redirect_io_to_console());
    // The temporary stream closes at the end of this statement, so the empty file exists before
    // the next check. Its presence is enough.
    std::ofstream(folder / "show_console") << "";
    EXPECT_TRUE(system_try_redirect_io_to_console());
}

TEST_F(SystemScripts, SetCurrentDirectoryFromTheHost) {
    std::filesystem::create_directory(folder / "inner");
    system_set_current_directory((folder / "inner").c_str());
    EXPECT_EQ(std::filesystem::current_path(), folder / "inner");
}

// SDL keeps clipboard text itself when the video driver has no clipboard,
// so the dummy driver shows the round trip without a display.
TEST_F(SystemScripts, ClipboardRoundTripBehindTheReadingSwitch) {
    // Must come before the subsystem starts, since SDL picks its video driver then.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video subsystem: " << SDL_GetError();
    // Setting and asking succeed, so the 1 is printed before the third statement is refused and
    // fails the run.
    EXPECT_NE(run("set_clipboard_text(\"from script\")\nPRINT has_clipboard_text();\nt = get_clipboard_text()\n"), 0);
    EXPECT_EQ(printed, "1\n") << "asking whether there is text is never refused";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("GET_CLIPBOARD_TEXT()"), std::string::npos);

    system_set_api_get_clipboard_text_enabled(true);
    EXPECT_EQ(run("PRINT get_clipboard_text();\n"), 0);
    EXPECT_EQ(printed, "from script\n");
    EXPECT_EQ(system_set_clipboard_text("from host"), 0);
    EXPECT_EQ(system_get_clipboard_text(), "from host");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
