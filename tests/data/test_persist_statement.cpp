/*
 * Checks which variables the PERSIST statement writes to disk and when. Each test runs a short
 * script, and some scripts call PAUSE_HERE, a function registered by the fixture that triggers a
 * save from the middle of the program. The tests then compare the stored JSON, or the reported
 * errors, with what is expected. PAUSE_HERE reaches the interpreter through a file-level pointer,
 * which SetUp must fill before a script runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../runtime/script_fixture.h"
#include "lib_persist.h"
#include "player_paths.h"
#include "player_services.h"

namespace {

LMPInterpreter* pausing = nullptr;

// Stands for the host's step hook noticing a pause where the script is.
int pause_here(lm_interpreter_t* s, void** l) {
    // Both brackets are consumed first, so the call is fully parsed by the time the save happens.
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    persist_touch_down(pausing, true);
    return LM_FUNC_OK;
}

class PersistStatement : public host_fixture::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("orvane_persist_statement_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The persistence library learns the settings path from the host.
        player_install_host_services();
        player_set_persist_file_path((folder / "persistence_player.json").string());
        pausing = p;
        lm_register_func(lmp_get_interpreter(p), "PAUSE_HERE", pause_here);
    }
    void TearDown() override {
        // Needs the interpreter and the folder, so it comes before the base teardown and the
        // removal.
        persist_touch_down(p, false);
        ScriptTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::string stored() {
        std::ifstream in(folder / "persistence_basic.json");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::filesystem::path folder;
};

}  // namespace

TEST_F(PersistStatement, APauseInsideARoutineSavesTheGlobalNotTheLocal) {
    // The parameter a hides the global a during the pause, yet 1 must be stored, not "local".
    ASSERT_EQ(run("PERSIST a\na = 1\nDEF f(a)\n  PAUSE_HERE()\nENDDEF\nf(\"local\")\n"), 0);
    EXPECT_EQ(stored(), R"({"A":1})");
}

TEST_F(PersistStatement, APauseBetweenTwoStatementsSavesWhatWasDeclaredSoFar) {
    ASSERT_EQ(run("PERSIST a\na = 2\nPAUSE_HERE()\nPERSIST b\nb = 3\n"), 0);
    EXPECT_EQ(stored(), R"({"A":2})");
    persist_touch_down(p, false);
    EXPECT_EQ(stored(), R"({"A":2,"B":3})");
}

TEST_F(PersistStatement, OnlyPlainGlobalVariablesCanBeDeclared) {
    struct Case {
        const char* program;
        lm_error_e error;
    };
    const Case cases[] = {
        {"DEF f()\n  PERSIST a\nENDDEF\nf()\n", LM_EXTENDED_ABORT},
        {"PERSIST 5\n", LM_VAR_EXPECTED},
        {"CLASS k\n  VAR m = 1\nENDCLASS\no = NEW(k)\nPERSIST o.m\n", LM_EXTENDED_ABORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        run(c.program);
        EXPECT_EQ(host_fixture::report_errors(), std::vector<lm_error_e>{c.error});
        persist_touch_down(p, false);
    }
}
