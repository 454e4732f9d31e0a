#pragma once

// A scratch folder (PlatformTest's) that is also the working directory for
// the test's lifetime, as the player's working folder is, with the
// interpreter's process-wide services open.

#include "lmp_interpreter.h"
#include "platform.h"
#include "platform_fixture.h"

class WorkingFolderTest : public PlatformTest {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    static void TearDownTestSuite() { lmp_dispose(); }

    void SetUp() override {
        PlatformTest::SetUp();
        here = platform_get_current_directory();
        platform_set_current_directory(root.c_str());
    }
    void TearDown() override {
        platform_set_current_directory(here.c_str());
        PlatformTest::TearDown();
    }

    std::string here;
};
