// The coding tips through a real work queue: each source is scanned on the
// worker and sealed on this thread, and the outline is compared whole.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "code_tips.h"
#include "lmp_interpreter.h"
#include "work_queue.h"

namespace {

// One line per scope, "name begin-end:" then " function begin-end" for
// each of its functions; the global scope is named "*".
std::string outline(const CodeTips& tips) {
    std::string out;
    for (const CodeScope& scope : tips.scopes()) {
        out += (scope.global() ? std::string("*") : scope.scope()) + " " + std::to_string(scope.begin()) + "-" +
               std::to_string(scope.end()) + ":";
        for (const CodeFunction& f : scope.functions())
            out += " " + f.name() + " " + std::to_string(f.begin()) + "-" + std::to_string(f.end());
        out += "\n";
    }
    return out;
}

class CodeTipsScan : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lmp_init(); }
    void SetUp() override { queue.startup("TIPS", 1); }
    void TearDown() override { queue.shutdown(); }

    // Pushes a scan of lines and updates the queue until it is handed back
    // (a bounded wait: a scan that never ends fails here).
    void scan(CodeTips& tips, const std::shared_ptr<CodeTips>& shared, const std::vector<std::string>& lines) {
        tips.lines(lines);
        TaskCodeTips* task = TaskCodeTips::create(shared);
        ASSERT_NE(task, nullptr);
        // The lines were copied with the task: the owner may change them now.
        tips.lines({"class changed_after_the_push"});
        queue.push(task);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task->responsed() && std::chrono::steady_clock::now() < until) {
            queue.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task->responsed()) << "the scan was not handed back";
        task_free(task);
    }

    WorkQueueImpl queue;
};

TEST_F(CodeTipsScan, OutlinesOfSmallSources) {
    const struct {
        std::vector<std::string> lines;
        const char* outline;
    } cases[] = {
        {{"def main", "enddef"}, "* 1-2: main 1-2\n"},
        {{"class foo", "def bar()", "enddef", "endclass"}, "foo 1-4: bar 2-3\n"},
        {{"DEF Update(x)", "ENDDEF"}, "* 1-2: update 1-2\n"},
        {{"x = undefined", "y = 1"}, ""},
        {{"a = 1 ' def", "define x", "class", "enddef"}, ""},
        // The second enddef closes the one function the scope keeps.
        {{"def a()", "enddef", "def a()", "enddef"}, "* 1-4: a 1-4\n"},
        {{"class p", "def a", "enddef", "endclass", "class q", "def a", "endclass", "class p", "def b", "endclass"},
         "p 1-10: a 2-3 b 9-0\nq 5-7: a 6-0\n"},
        {{"endclass", "def f"}, "* 1-2: f 2-0\n"},
        {{"def $x1_y(a)"}, "* 1-1: $x1_y 1-0\n"},
        {{"def \xC3\xA9t\xC3\xA9(a)"}, "* 1-1: \xC3\xA9t\xC3\xA9 1-0\n"},
        {{"def ab\xC3", "def cd\xC3x"}, "* 1-2: ab 1-0 cd 2-0\n"},
        {{"\tdef\tgo  ", "enddef"}, "* 1-2: go 1-2\n"},
    };
    for (const auto& c : cases) {
        auto tips = std::make_shared<CodeTips>();
        scan(*tips, tips, c.lines);
        EXPECT_EQ(outline(*tips), c.outline) << c.lines[0];
        EXPECT_EQ(tips->fingerprint(), 1u);
        EXPECT_TRUE(tips->lines().empty());
    }
}

TEST_F(CodeTipsScan, EverySealRaisesTheFingerprint) {
    auto tips = std::make_shared<CodeTips>();
    EXPECT_EQ(tips->fingerprint(), 0u);
    EXPECT_TRUE(tips->scopes().empty());
    scan(*tips, tips, {"def a"});
    scan(*tips, tips, {"def b"});
    EXPECT_EQ(tips->fingerprint(), 2u);
    EXPECT_EQ(outline(*tips), "* 1-1: b 1-0\n");
}

TEST(CodingTipsId, TakesWholeCharactersOnly) {
    const struct {
        std::string line;
        const char* id;
    } cases[] = {
        {"def  name_1$(x)", "name_1$"},
        {"def \xE2\x82\xAC""1", "\xE2\x82\xAC""1"},
        {"def a\xE2\x82", "a"},
        {"def a\xC3(", "a"},
        {"def a\x80", "a"},
        {"def (x)", ""},
        {"def", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(coding_tips_get_id(c.line, c.line.c_str(), "def"), c.id) << c.line;
}

}  // namespace
