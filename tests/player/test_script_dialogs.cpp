// The hand-over of script dialogs between the interpreter thread and the
// main thread, and the popups the frame draws for them, on an ImGui context
// without a renderer: keys go in through the IO record, and which popup a
// frame showed is read from ImGui's window list.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "script_dialogs.h"
#include "test_imgui_context.h"

namespace {

using namespace std::chrono_literals;

// --- the hand-over on its own ----------------------------------------------

// Serves requests on a thread of its own as the main thread's frame does.
template <typename Serve>
std::thread serving(DialogHandover& handover, std::atomic<bool>& stop, Serve serve) {
    return std::thread([&handover, &stop, serve] {
        while (!stop) {
            if (DialogRequest* request = handover.take(DialogKind::input)) {
                serve(*request);
                handover.answer();
            }
            std::this_thread::sleep_for(1ms);
        }
    });
}

TEST(DialogHandover, AnAnsweredRequestReturnsTrueWithTheAnswerInPlace) {
    DialogHandover handover;
    std::atomic<bool> stop{false};
    std::thread main_thread = serving(handover, stop, [](DialogRequest& r) { strcpy(r.buffer, "yes"); });
    char buffer[8] = "";
    DialogRequest request;
    request.buffer = buffer;
    request.size = 8;
    EXPECT_TRUE(handover.ask(request));
    EXPECT_STREQ(buffer, "yes");
    stop = true;
    main_thread.join();
}

// Quitting ends a request wherever it stands, and every later one at once.
TEST(DialogHandover, QuitEndsWaitingTakenAndLaterRequests) {
    enum class At { requested, taken };
    for (At at : {At::requested, At::taken}) {
        DialogHandover handover;
        DialogRequest request;
        std::future<bool> asked = std::async(std::launch::async, [&] { return handover.ask(request); });
        if (at == At::taken)
            while (!handover.take(DialogKind::input)) std::this_thread::sleep_for(1ms);
        else
            std::this_thread::sleep_for(20ms);
        ASSERT_EQ(asked.wait_for(20ms), std::future_status::timeout) << "the asker waits for the answer";
        handover.quit();
        ASSERT_EQ(asked.wait_for(5s), std::future_status::ready) << "quit released the asker";
        EXPECT_FALSE(asked.get());
        EXPECT_EQ(handover.taken(DialogKind::input), nullptr);
        DialogRequest later;
        EXPECT_FALSE(handover.ask(later)) << "a request after quitting returns at once";
        EXPECT_EQ(handover.take(DialogKind::input), nullptr);
    }
}

TEST(DialogHandover, RequestsOfTheOtherKindAreNotTaken) {
    DialogHandover handover;
    DialogRequest request;
    request.kind = DialogKind::pick;
    std::future<bool> asked = std::async(std::launch::async, [&] { return handover.ask(request); });
    DialogRequest* taken = nullptr;
    for (int i = 0; i < 5000 && !taken; ++i) {
        EXPECT_EQ(handover.take(DialogKind::input), nullptr);
        taken = handover.take(DialogKind::pick);
        if (!taken) std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(taken, &request);
    EXPECT_EQ(handover.taken(DialogKind::input), nullptr);
    EXPECT_EQ(handover.taken(DialogKind::pick), &request);
    handover.answer();
    EXPECT_TRUE(asked.get());
}

// Several askers at once are served one after another, each with its own
// answer; none is lost and none is answered twice.
TEST(DialogHandover, SeveralAskersAreServedOneAtATime) {
    DialogHandover handover;
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    std::atomic<int> inside{0};
    std::thread main_thread = serving(handover, stop, [&](DialogRequest& r) {
        EXPECT_EQ(++inside, 1) << "one request at a time";
        snprintf(r.buffer, (std::size_t)r.size, "%d", ++served);
        --inside;
    });
    const int ASKERS = 6;
    char buffers[ASKERS][8] = {};
    std::vector<std::thread> askers;
    for (int i = 0; i < ASKERS; ++i)
        askers.emplace_back([&, i] {
            DialogRequest request;
            request.buffer = buffers[i];
            request.size = 8;
            EXPECT_TRUE(handover.ask(request));
        });
    for (std::thread& asker : askers) asker.join();
    stop = true;
    main_thread.join();
    EXPECT_EQ(served, ASKERS);
    std::vector<std::string> answers(std::begin(buffers), std::end(buffers));
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// --- the popups the frame draws ---------------------------------------------

const char* const TITLES[] = {"Input", "Message", "Warning", "Error", "Assert"};

class Popups : public ::testing::Test {
protected:
    void SetUp() override {
        open_test_imgui(640, 480);
        frame.quit = [this] { ++quits; };
        frame.runNative = [this](const DialogRequest& r) {
            natives.push_back(r.pickKind + " " + r.filter + (r.multiple ? " multiple" : ""));
            r.paths->assign(chosen.begin(), chosen.end());
        };
    }
    void TearDown() override {
        script_dialogs_quit(&dialogs);
        ImGui::DestroyContext();
    }

    // One frame with the given key held down from its start; answers the
    // title of the popup it showed, "" for none.
    std::string draw(int key = -1, const char* typed = nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        if (key >= 0) io.KeysDown[key] = true;
        if (typed) io.AddInputCharactersUTF8(typed);
        frame.modals = frame.blocking = 0;
        frame.textInput = false;
        ImGui::NewFrame();
        script_dialogs_draw(dialogs, frame);
        std::string shown;
        for (const char* title : TITLES) {
            ImGuiWindow* window = ImGui::FindWindowByName(title);
            if (window && window->Active) shown += title;
        }
        ImGui::EndFrame();
        if (key >= 0) io.KeysDown[key] = false;
        return shown;
    }

    // Draws frames until the request the interpreter-side call posts is
    // on screen (or the call has returned).
    template <typename T>
    void draw_until_shown(std::future<T>& call, const char* title) {
        for (int i = 0; i < 5000; ++i) {
            if (draw() == title) return;
            if (call.wait_for(0ms) == std::future_status::ready) return;
            std::this_thread::sleep_for(1ms);
        }
        FAIL() << title << " never showed";
    }

    // The popup of a long text, once its size has settled (an auto-resizing
    // window takes two frames): its contents within its sides, itself within
    // the window, and the text over several lines.
    void expect_wrapped(const char* title) {
        for (int i = 0; i < 3; ++i) ASSERT_EQ(draw(), title);
        const ImGuiWindow* popup = ImGui::FindWindowByName(title);
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_LE(popup->ContentSize.x, popup->Size.x - 2 * style.WindowPadding.x) << "the text runs past the edge";
        EXPECT_GE(popup->Pos.x, 0.0f);
        EXPECT_LE(popup->Pos.x + popup->Size.x, ImGui::GetIO().DisplaySize.x);
        EXPECT_GT(popup->ContentSize.y, 5 * ImGui::GetTextLineHeight());
    }

    ScriptDialogs dialogs;
    DialogFrame frame;
    int quits = 0;
    std::vector<std::string> natives;
    std::vector<std::string> chosen;
};

struct LineCase {
    int size;
    const char* typed;  // null: nothing typed
    int key;            // the key that ends the dialog
    int result;
    const char* text;   // what the buffer holds afterwards
};

TEST_F(Popups, TheInputPopupAnswersByItsKeysAndTheBufferSize) {
    const char CANCELLED[] = {DIALOG_CANCEL_MARK, 0};
    const LineCase cases[] = {
        {16, "abc", SDL_SCANCODE_RETURN, 3, "abc"},
        {16, "abc", SDL_SCANCODE_KP_ENTER, 3, "abc"},
        {16, nullptr, SDL_SCANCODE_RETURN, 7, "(EMPTY)"},
        {8, nullptr, SDL_SCANCODE_RETURN, 7, "(EMPTY)"},
        {4, nullptr, SDL_SCANCODE_RETURN, 1, CANCELLED},
        {1, nullptr, SDL_SCANCODE_RETURN, 0, ""},
        {16, "abc", SDL_SCANCODE_ESCAPE, 1, CANCELLED},
        {4, "abcdef", SDL_SCANCODE_RETURN, 3, "abc"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.typed ? c.typed : "-") + std::to_string(c.key));
        std::vector<char> buffer((std::size_t)c.size, 0);
        std::future<int> line = std::async(std::launch::async, [&] {
            return script_dialogs_input(&dialogs, "Name?", buffer.data(), c.size);
        });
        draw_until_shown(line, "Input");
        EXPECT_EQ(draw(), "Input") << "the field takes the focus";
        if (c.typed) {
            EXPECT_EQ(draw(-1, c.typed), "Input");
        }
        EXPECT_TRUE(frame.textInput);
        EXPECT_EQ(line.wait_for(10ms), std::future_status::timeout) << "the program waits for the answer";
        EXPECT_EQ(draw(c.key), "Input");
        ASSERT_EQ(line.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(line.get(), c.result);
        EXPECT_STREQ(buffer.data(), c.text);
        EXPECT_EQ(draw(), "") << "the popup has gone";
    }
}

TEST_F(Popups, QuittingWhileTheInputShowsAnswersTheCancelMark) {
    char buffer[16] = "";
    std::future<int> line =
        std::async(std::launch::async, [&] { return script_dialogs_input(&dialogs, nullptr, buffer, 16); });
    draw_until_shown(line, "Input");
    draw(-1, "half");
    script_dialogs_quit(&dialogs);
    ASSERT_EQ(line.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(line.get(), 1);
    EXPECT_EQ(buffer[0], DIALOG_CANCEL_MARK);
    EXPECT_EQ(draw(), "");
    char later[16] = "";
    EXPECT_EQ(script_dialogs_input(&dialogs, nullptr, later, 16), 1) << "answered at once after quitting";
    EXPECT_EQ(later[0], DIALOG_CANCEL_MARK);
}

TEST_F(Popups, WithoutAPlayerRecordNothingWaits) {
    char buffer[4] = "ab";
    EXPECT_EQ(script_dialogs_input(nullptr, "?", buffer, 4), 1);
    EXPECT_EQ(buffer[0], DIALOG_CANCEL_MARK);
    std::vector<std::string> paths;
    EXPECT_FALSE(script_dialogs_pick(nullptr, "open/file", "", false, &paths));
    script_dialogs_message(nullptr, "dropped", false);
    script_dialogs_error(nullptr, nullptr, LM_SYNTAX_ERROR, "dropped", nullptr, 1, 1, 1, true);
    script_dialogs_assertion(nullptr, "dropped", 1, 1, 1);
}

// The popups of one run of frames: what each frame shows after what was
// reported, and what closing each does.
TEST_F(Popups, MessagesWaitErrorsReplaceAndOnlyTheErrorQuits) {
    script_dialogs_message(&dialogs, "first", false);
    script_dialogs_error(&dialogs, nullptr, LM_SYNTAX_ERROR, "older", nullptr, 7, 1, 1, true);
    script_dialogs_error(&dialogs, nullptr, LM_SYNTAX_ERROR, "100% newer", nullptr, 9, 3, 4, true);
    EXPECT_EQ(draw(), "Message") << "the message shows before the error";
    EXPECT_EQ(draw(SDL_SCANCODE_RETURN), "Message");
    EXPECT_EQ(draw(), "Error") << "the error follows once the message is closed";
    EXPECT_EQ(dialogs.error.report, "Ln: 3, Col: 4\nMessage: 100% newer") << "only the newer error";
    script_dialogs_message(&dialogs, "late", false);
    EXPECT_EQ(draw(), "Message") << "a message comes before the error in every frame";
    EXPECT_EQ(draw(SDL_SCANCODE_RETURN), "Message");
    EXPECT_EQ(draw(), "Error");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(draw(SDL_SCANCODE_ESCAPE), "Error");
    EXPECT_EQ(quits, 1) << "closing the error ends the player";
    EXPECT_EQ(dialogs.error.position, -1);
    EXPECT_EQ(draw(), "");

    script_dialogs_assertion(&dialogs, nullptr, 3, 2, 5);
    script_dialogs_message(&dialogs, "warned", true);
    EXPECT_EQ(draw(), "Warning");
    EXPECT_EQ(draw(SDL_SCANCODE_ESCAPE), "Warning");
    EXPECT_EQ(draw(), "Assert");
    EXPECT_EQ(dialogs.assertion.report, "Ln: 2, Col: 5");
    EXPECT_EQ(draw(SDL_SCANCODE_ESCAPE), "Assert");
    EXPECT_EQ(draw(), "");
    EXPECT_EQ(quits, 1) << "closing an assertion lets the program go on";

    script_dialogs_error(&dialogs, nullptr, LM_SYNTAX_ERROR, "unplaced", nullptr, -1, 1, 1, true);
    EXPECT_EQ(draw(), "") << "an error at position -1 shows nothing";
}

struct ReportCase {
    lm_error_e code;
    const char* file;
    const char* report;
};

TEST(ScriptDialogReports, TheErrorReportNamesTheFileByTheCode) {
    const ReportCase cases[] = {
        {LM_SYNTAX_ERROR, nullptr, "Ln: 12, Col: 3\nMessage: m"},
        {LM_WRONG_FUNCTION_REACHED, "MAIN", "Ln: 12, Col: 3\nIn: MAIN\nMessage: m"},
        {LM_OPEN_FILE_FAILED, "a b.bas", "Ln: 12, Col: 3\nWith: \"a b.bas\"\nMessage: m"},
        {LM_SYNTAX_ERROR, "lib.bas", "Ln: 12, Col: 3\nIn: \"lib.bas\"\nMessage: m"},
    };
    for (const ReportCase& c : cases) {
        ScriptDialogs dialogs;
        script_dialogs_error(&dialogs, nullptr, c.code, "m", c.file, 40, 12, 3, false);
        EXPECT_EQ(dialogs.error.report, c.report);
        EXPECT_EQ(dialogs.error.file, c.file && c.code != LM_WRONG_FUNCTION_REACHED ? c.file : "");
        EXPECT_EQ(dialogs.error.position, 40);
        EXPECT_FALSE(dialogs.error.fromProgram);
    }
    ScriptDialogs dialogs;
    script_dialogs_assertion(&dialogs, "x > 0", 5, 8, 2);
    EXPECT_EQ(dialogs.assertion.report, "Ln: 8, Col: 2\nMessage: x > 0");
}

TEST_F(Popups, AFileDialogRunsInTheFrameThatTakesItAndQuitAnswersEmpty) {
    chosen = {"/tmp/a.png", "/tmp/b.png"};
    std::vector<std::string> paths;
    std::future<bool> picked = std::async(std::launch::async, [&] {
        return script_dialogs_pick(&dialogs, "open/file", "png;jpg", true, &paths);
    });
    for (int i = 0; i < 5000 && picked.wait_for(1ms) != std::future_status::ready; ++i) draw();
    ASSERT_EQ(picked.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(picked.get());
    EXPECT_EQ(paths, chosen);
    EXPECT_EQ(natives, (std::vector<std::string>{"open/file png;jpg multiple"}));

    std::vector<std::string> none;
    std::future<bool> waiting = std::async(std::launch::async, [&] {
        return script_dialogs_pick(&dialogs, "pick/directory", "/tmp", false, &none);
    });
    std::this_thread::sleep_for(20ms);
    script_dialogs_quit(&dialogs);
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(waiting.get());
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(natives.size(), 1u) << "no dialog ran after quitting";
}

// A long text wraps within its popup, which stays inside the window: words
// at the spaces, a long path anywhere.
TEST_F(Popups, LongTextsWrapWithinThePopup) {
    std::string words;
    for (int i = 0; i < 30; ++i) words += "refused: the switch is off for this disk. ";
    const std::string path = "/home/someone/" + std::string(400, 'x') + ".bas";
    const std::function<void()> reports[] = {
        [&] { script_dialogs_message(&dialogs, words.c_str(), false); },
        [&] { script_dialogs_error(&dialogs, nullptr, LM_OPEN_FILE_FAILED, "m", path.c_str(), 7, 1, 1, true); },
        [&] { script_dialogs_assertion(&dialogs, words.c_str(), 3, 2, 5); },
    };
    const char* titles[] = {"Message", "Error", "Assert"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        reports[i]();
        expect_wrapped(titles[i]);
        EXPECT_EQ(draw(SDL_SCANCODE_ESCAPE), titles[i]);
    }
    char buffer[16] = "";
    std::future<int> line =
        std::async(std::launch::async, [&] { return script_dialogs_input(&dialogs, words.c_str(), buffer, 16); });
    draw_until_shown(line, "Input");
    SCOPED_TRACE("Input");
    expect_wrapped("Input");
    script_dialogs_quit(&dialogs);
    EXPECT_EQ(line.get(), 1);
}

}  // namespace
