// The document viewer: loading, its window and controls, the layout of each
// Markdown element as drawn through the recording layer, the two-frame
// measurements of tables and code blocks, images and links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "document_link.h"
#include "document_recorder.h"

namespace {

// Counts how often the viewer reads and writes the startup setting. A written value is stored, so
// the next read gives it back.
class Listener : public DocumentListener {
public:
    bool value = true;
    int reads = 0, writes = 0;
    // The comma counts the read first and then returns the value.
    bool showOnStartup() override { return ++reads, value; }
    void showOnStartup(bool v) override { ++writes, value = v; }
};

// Gives each test its own temporary folder as the working directory, with a docs folder inside, an
// empty service log, a fresh 800 by 600 ImGui context, and a viewer that draws into a recording
// canvas. Relative paths such as docs/page.md depend on that directory.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char scratch[] = "/tmp/orvane_document_XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        folder_ = scratch;
        // Kept so that TearDown can leave the temporary folder. On success getcwd returns the
        // buffer it was given.
        ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        ASSERT_EQ(mkdir("docs", 0700), 0);
        // The log is reached through a function and shared between tests, so what an earlier test
        // left in it has to be cleared.
        service_log() = ServiceLog();
        open_test_imgui(800, 600);
        doc_.canvas(&canvas_);
        doc_.services(DocumentServices{stand_in_load, stand_in_destroy, stand_in_open});
    }
    void TearDown() override {
        // The document is hidden while the ImGui context still exists.
        doc_.hide();
        ImGui::DestroyContext();
        // The process leaves the folder before it is deleted. If this fails the assertion returns
        // from TearDown, and the removal below does not run.
        ASSERT_EQ(chdir(previous_), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    static void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the viewer reads it. Binary mode keeps newlines as given.
        std::ofstream(name, std::ios::binary) << text;
    }
    // Shows TEXT as "docs/page.md" and draws one frame.
    void showText(const std::string& text, int frames = 1) {
        write("docs/page.md", text);
        // A viewer that is already shown ignores show, so a test that calls this several times has
        // to hide the document in between.
        doc_.show("docs/page.md", nullptr, false);
        for (int i = 0; i < frames; ++i) frame();
    }
    // One whole frame; the recording holds only its calls.
    void frame() {
        // Clearing comes first, so counts and traces taken after a frame cover that frame alone.
        canvas_.calls.clear();
        ImGui::NewFrame();
        doc_.update(nullptr, &gui_);
        ImGui::Render();
    }
    // Presses and releases the left button over the piece drawn as KIND[TEXT].
    void click(const std::string& kind, const std::string& text) {
        const DrawCall* call = canvas_.find(kind, text);
        ASSERT_NE(call, nullptr) << kind << "[" << text << "] not drawn: " << canvas_.trace(kind);
        ImGuiIO& io = ImGui::GetIO();
        // The position comes from the last recorded frame, so the piece must have been drawn
        // there. It is worked out before frame() runs, because frame() clears the list that call
        // points into.
        io.MousePos = ImVec2((call->min.x + call->max.x) / 2, (call->min.y + call->max.y) / 2);
        io.MouseDown[0] = true;
        // Press and release each get a frame of their own, since a click needs ImGui to see both
        // states. Afterwards the recording holds only the release frame.
        frame();
        io.MouseDown[0] = false;
        frame();
    }
    void pressEscape() {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[SDL_SCANCODE_ESCAPE] = true;
        frame();
        // The key goes up without drawing another frame; the next call to frame() is the first to
        // see it released.
        io.KeysDown[SDL_SCANCODE_ESCAPE] = false;
    }
    ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

    std::string folder_;
    char previous_[4096];
    StubGui gui_;
    RecordingCanvas canvas_;
    // Declared last and so destroyed first, before the canvas whose address it was given.
    DocumentImpl doc_;
};

const char* const Texts = "text link button";

TEST_F(DocumentTest, LoadingTitlesAndCleansTheText) {
    doc_.show("docs/missing.md", nullptr, false);
    frame();
    EXPECT_TRUE(doc_.shown());
    // A file that cannot be read still opens the viewer, but with no title, and the window is then
    // called Document.
    EXPECT_EQ(doc_.title(), nullptr);
    EXPECT_NE(window("Document"), nullptr);
    doc_.hide();

    // The title is the file name without folder and extension, its first letter made a capital; a
    // digit stays as it is. Closed HTML comments are cut out, one that never ends is kept as text,
    // and the content stops at the first zero byte. That case passes its length, 12, because the
    // literal alone would end at the zero.
    struct Case {
        const char* file;
        std::string text;
        const char* title;
        std::string content;
    } cases[] = {
        {"docs/notes.md", "x", "Notes", "x"},
        {"docs/joined.md", "one<!-- between -->two <!--a--><!--b-->three", "Joined", "onetwo three"},
        {"docs/open.md", "one<!--a-->two<!-- never ends\nrest", "Open", "onetwo<!-- never ends\nrest"},
        {"docs/nul.md", std::string("before\0after", 12), "Nul", "before"},
        {"docs/9lives.md", "", "9lives", ""},
    };
    for (const Case& c : cases) {
        write(c.file, c.text);
        doc_.show(c.file, nullptr, false);
        ASSERT_NE(doc_.title(), nullptr) << c.file;
        EXPECT_STREQ(doc_.title(), c.title);
        EXPECT_EQ(doc_.content(), c.content) << c.file;
        doc_.hide();
    }
}

TEST_F(DocumentTest, ShowingAShownViewerAndHidingAHiddenOneChangeNothing) {
    doc_.hide();
    EXPECT_FALSE(doc_.shown());
    write("docs/first.md", "first");
    write("docs/second.md", "second");
    Listener listener;
    doc_.show("docs/first.md", &listener, true);
    // The viewer is already showing the first document, so this call changes neither title, flag
    // nor listener: the listener from the first call is still the one read by the next frame.
    doc_.show("docs/second.md", nullptr, false);
    frame();
    EXPECT_STREQ(doc_.title(), "First");
    EXPECT_TRUE(doc_.flag());
    EXPECT_EQ(listener.reads, 1);
}

TEST_F(DocumentTest, EscapeAndCloseHideAndTheCheckboxNeedsAListener) {
    Listener listener;
    listener.value = true;
    write("docs/page.md", "text");
    doc_.show("docs/page.md", &listener, false);
    for (int i = 0; i < 3; ++i) frame();
    // Each update reads the setting once and writes it back once, whether or not the checkbox was
    // touched, so three frames give three of each and the value stays true.
    EXPECT_EQ(listener.reads, 3);
    EXPECT_EQ(listener.writes, 3);
    EXPECT_TRUE(listener.value);
    pressEscape();
    EXPECT_FALSE(doc_.shown());
    EXPECT_EQ(listener.reads, 3) << "Escape hides before the checkbox";
    frame();
    EXPECT_EQ(listener.reads, 3) << "hidden: no more listener calls";

    doc_.show("docs/page.md", nullptr, false);
    frame();
    ImGuiWindow* shown = window("Page");
    ASSERT_NE(shown, nullptr);
    // Close is the bottom-left button of the window.
    ImGuiIO& io = ImGui::GetIO();
    float padding = ImGui::GetStyle().WindowPadding.x;
    // Measured from the window's bottom-left corner: 10 pixels in from the left padding and 8
    // pixels up from the bottom padding, which falls inside the button.
    ImVec2 close(shown->Pos.x + padding + 10, shown->Pos.y + shown->Size.y - ImGui::GetStyle().WindowPadding.y - 8);
    io.MousePos = close;
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    EXPECT_FALSE(doc_.shown());
}

TEST_F(DocumentTest, BlocksLayOutAsPiecesAndLines) {
    // kinds selects which recorded calls go into the trace, so expected says nothing about the
    // others. Text is drawn word by word, each piece keeping its trailing space, while inline code
    // is one button with its spaces inside. Heading levels 1 to 6 scale from 1 down to 0.5 in
    // steps of 0.1, and each returns to 1 at its end.
    struct Case {
        const char* markdown;
        const char* kinds;
        const char* expected;
    } cases[] = {
        {"one two\n", "text ~ nl", "text[one ] ~ text[two] nl"},
        {"- a\n\n- b\n", "text bullet nl", "bullet text[a] bullet text[b]"},
        {"- a\n  - b\n    - c\n", "text indent unindent", "text[a] indent text[b] indent text[c] unindent unindent"},
        {"1. a\n2. b\n", "text bullet indent", "bullet text[a] bullet text[b]"},
        {"# one\n###### six\n", "font unfont scale text nl",
         "scale(1) font scale(1) nl text[one] scale(1) unfont nl font scale(0.5) nl text[six] scale(1) unfont nl "
         "scale(1)"},
        {"## a\n### b\n#### c\n##### d\n", "scale", "scale(1) scale(0.9) scale(1) scale(0.8) scale(1) scale(0.7) scale(1) scale(0.6) scale(1) scale(1)"},
        {"a\nb\n", "text ~ nl", "text[a] text[b] nl"},
        {"x `a b` y\n", "text button", "text[x ] text button[a b] text[ ] text[y]"},
        {"**bold** x\n", "font unfont scale text", "scale(1) font scale(0.5) text[bold] scale(1) unfont text[ ] text[x] scale(1)"},
        {"[a `c` b](#h)\n", "link button", "link[a ] link button[c] link[ ] link[b]"},
    };
    for (const Case& c : cases) {
        showText(c.markdown);
        EXPECT_EQ(canvas_.trace(c.kinds), c.expected) << c.markdown;
        // Whatever an element pushes while it is drawn must be popped again by the end of the
        // update.
        EXPECT_TRUE(doc_.stacksEmpty());
        doc_.hide();
    }
}

TEST_F(DocumentTest, ALongParagraphWrapsBeforeTheRightEdge) {
    std::string words;
    for (int i = 0; i < 120; ++i) words += "word" + std::to_string(i) + " ";
    showText(words + "\n");
    ImGuiWindow* content = window("Page");
    ASSERT_NE(content, nullptr);
    float right = 0;
    int lines = 0;
    float lastY = -1;
    for (const DrawCall& call : canvas_.calls) {
        if (call.kind != "text") continue;
        // The furthest right edge reached by text stands for the wrap limit in the checks below.
        right = std::max(right, call.max.x);
        // A new y position means a new line, so pieces side by side are counted once.
        if (call.min.y != lastY) ++lines, lastY = call.min.y;
    }
    EXPECT_GT(lines, 5);
    // Text has to stay clear of the scrollbar's width as well as the window's edge.
    EXPECT_LE(right, content->Pos.x + content->Size.x - ImGui::GetStyle().ScrollbarSize);
    // Every break came where the next piece would pass the widest line.
    for (std::size_t i = 2; i + 1 < canvas_.calls.size(); ++i) {
        // A wrap is recorded as a line break straight after a same-line call; other breaks are
        // skipped. The piece two places back is then the last before the wrap, and the following
        // call is the first after it.
        if (canvas_.calls[i].kind != "nl" || canvas_.calls[i - 1].kind != "~") continue;
        float next = ImGui::CalcTextSize(canvas_.calls[i + 1].text.c_str()).x;
        // Adding the next word to the broken line would have passed the widest line, so no line
        // was broken too early.
        EXPECT_GT(canvas_.calls[i - 2].max.x + next, right) << canvas_.calls[i + 1].text;
    }
}

TEST_F(DocumentTest, TablesAndCodeBlocksAreMeasuredOnTheFirstFrame) {
    showText("| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n\n```\nx\ny\n```\n");
    // The first frame has no measurements to use: no three-column call is made yet and the code
    // block has height 0.
    EXPECT_EQ(canvas_.trace("columns sep code"), "sep sep columns(1) code(0)");
    frame();
    std::string second = canvas_.trace("columns sep code");
    // The second frame uses what the first one measured. The first 33 characters end just before
    // the code block, whose height depends on the font and is checked by range below.
    ASSERT_EQ(second.substr(0, 33), "columns(3) sep sep sep columns(1)");
    const DrawCall* code = nullptr;
    for (const DrawCall& call : canvas_.calls)
        if (call.kind == "code") code = &call;
    ASSERT_NE(code, nullptr);
    float lines = 2 * ImGui::GetTextLineHeight();
    // The block has two lines of code, so it must be taller than those lines plus one framed row,
    // but not by more than the spacing allowed in the next check.
    EXPECT_GT(code->value, lines + ImGui::GetFrameHeightWithSpacing());
    EXPECT_LT(code->value, 4 * ImGui::GetTextLineHeightWithSpacing() + ImGui::GetFrameHeightWithSpacing());
    frame();
    // A third frame must equal the second: the measurements settle and do not grow from frame to
    // frame.
    EXPECT_EQ(canvas_.trace("columns sep code"), second);
}

TEST_F(DocumentTest, ImagesScaleToTheContentAndLoadOncePerOccurrence) {
    write("docs/wide.png", "2000x500");
    write("docs/small.png", "50x40");
    write("docs/a_b.png", "10x10");
    showText("![w](wide.png) ![s](small.png) ![m](missing.png)\n");
    std::vector<DrawCall> images;
    for (const DrawCall& call : canvas_.calls)
        if (call.kind == "image") images.push_back(call);
    // The missing picture is not drawn, but its alternative text is, like that of the other two.
    ASSERT_EQ(images.size(), 2u);
    float wideWidth = images[0].max.x - images[0].min.x;
    EXPECT_GT(wideWidth, 500);
    EXPECT_LT(wideWidth, 600);
    // The wide picture is 2000 by 500, so it shrinks to the content width and keeps its ratio of 4
    // to 1. The small one fits and keeps its own size.
    EXPECT_FLOAT_EQ(images[0].max.y - images[0].min.y, wideWidth / 4);
    EXPECT_FLOAT_EQ(images[1].max.x - images[1].min.x, 50);
    EXPECT_FLOAT_EQ(images[1].max.y - images[1].min.y, 40);
    EXPECT_EQ(canvas_.trace("text"), "text[w] text[ ] text text[s] text[ ] text text[m]");
    frame();
    int missing = 0;
    // The comparison adds 1 for each attempt at the missing file: one in the first frame and one
    // in the second.
    for (const std::string& load : service_log().loads) missing += load == "docs/missing.png";
    EXPECT_EQ(missing, 2) << "a missing image is tried at every update";
    doc_.hide();
    // Only the two pictures that loaded are destroyed; the missing one has nothing to release.
    EXPECT_EQ(service_log().destroyed, 2);

    service_log() = ServiceLog();
    showText("![x](a\\_b.png) ![y](a_b.png)\n", 10);
    // The escaped underscore makes both targets name the same file. Each occurrence loads its own
    // picture, and keeps it: two loads over ten frames, not one and not twenty.
    EXPECT_EQ(service_log().loads.size(), 2u);
    EXPECT_EQ(doc_.images().size(), 2u);
    doc_.hide();
    EXPECT_EQ(service_log().destroyed, 2);
    EXPECT_TRUE(doc_.images().empty());
}

TEST_F(DocumentTest, HeadingLinksScrollOnTwoUpdates) {
    // A heading's anchor is made in lower case, with a hyphen for a space and with the slash
    // dropped. The last case shows that the target may differ in case.
    struct Case {
        const char* heading;
        const char* target;
    } cases[] = {{"Second Part", "#second-part"}, {"Second/Part", "#secondpart"}, {"Second Part", "#SECOND-PART"}};
    for (const Case& c : cases) {
        showText(std::string("[go](") + c.target + ")\n\n# First\n\n# " + c.heading + "\n");
        int scrolls = 0;
        click("link", "go");
        scrolls += canvas_.count("scroll");
        // The anchor outlasts the release frame and is cleared by the update after it. Scroll
        // calls from these two frames add up to 2, and a third frame makes none.
        EXPECT_EQ(doc_.anchor(), c.target);
        frame();
        scrolls += canvas_.count("scroll");
        EXPECT_EQ(doc_.anchor(), "") << c.target;
        EXPECT_EQ(scrolls, 2) << c.target;
        frame();
        EXPECT_EQ(canvas_.count("scroll"), 0);
        doc_.hide();
    }
}

TEST_F(DocumentTest, InlineCodeInsideALinkDoesNotFollowIt) {
    showText("[a `code` b](https://example.org/)\n");
    // Link text and inline code are separate pieces, and only the link pieces react to a click.
    // The second click proves that the same link does work.
    click("button", "code");
    EXPECT_TRUE(service_log().opened.empty());
    click("link", "b");
    ASSERT_EQ(service_log().opened.size(), 1u);
    EXPECT_EQ(service_log().opened[0], "https://example.org/");
}

TEST_F(DocumentTest, FollowedLinksOpenWhatTheirTargetNames) {
    // 20 characters of address plus 280 more make 300, longer than a tooltip shows. It must be the
    // last case, because the tooltip is checked after the loop.
    std::string longTarget = "https://example.org/" + std::string(280, 'q');
    struct Case {
        std::string target;
        const char* opened;
        const char* pending;
    } cases[] = {
        {"https://example.org/x", "https://example.org/x", ""},
        {"picture.png", "docs/picture.png", ""},
        {"other.md", "docs/other.md", ""},
        {"other", "", "docs/other.md"},
        {"../secret", "", ""},
        {longTarget, longTarget.c_str(), ""},
    };
    for (const Case& c : cases) {
        service_log().opened.clear();
        showText("[go](" + c.target + ")\n");
        // The click's first frame may already follow; catch the pending
        // path before the next update opens it.
        const DrawCall* call = canvas_.find("link", "go");
        ASSERT_NE(call, nullptr);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2((call->min.x + call->max.x) / 2, (call->min.y + call->max.y) / 2);
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        // A target without an extension becomes a document path that waits for the next update,
        // instead of going to the open service. The refused target leaves nothing waiting and
        // opens nothing.
        EXPECT_EQ(doc_.pendingPath(), c.pending) << c.target;
        if (*c.opened) {
            ASSERT_EQ(service_log().opened.size(), 1u) << c.target;
            EXPECT_EQ(service_log().opened[0], c.opened);
        } else {
            EXPECT_TRUE(service_log().opened.empty()) << c.target;
        }
        // The pending document outlives hide: let it open now.
        if (*c.pending) frame();
        doc_.hide();
    }
    EXPECT_EQ(canvas_.lastTooltip.size(), 256u);
    // Only the tooltip is shortened, to 253 characters and three dots, 256 in all. The target that
    // was opened is still complete.
    EXPECT_EQ(canvas_.lastTooltip, longTarget.substr(0, 253) + "...");
}

TEST_F(DocumentTest, ADocumentLinkReplacesTheDocumentAtTheNextUpdate) {
    write("docs/other.md", "# Part\n\nthere\n");
    Listener listener;
    write("docs/page.md", "[go](other#part)\n");
    doc_.show("docs/page.md", &listener, true);
    frame();
    click("link", "go");
    // The target is split at the hash: the path waits for the next update, and the anchor is kept
    // to scroll the new document.
    EXPECT_EQ(doc_.pendingPath(), "docs/other.md");
    EXPECT_EQ(doc_.anchor(), "#part");
    // Taken before the swap, because the old page has been reading the listener on each frame
    // until now.
    int reads = listener.reads;
    ImGui::SetWindowPos("Other", ImVec2(0, 0));
    frame();
    EXPECT_STREQ(doc_.title(), "Other");
    EXPECT_TRUE(doc_.flag());
    EXPECT_EQ(listener.reads, reads) << "no checkbox for a linked document";
    // The anchor carried over from the link already scrolls on the first update of the new
    // document.
    EXPECT_EQ(canvas_.count("scroll"), 1);
    frame();
    frame();
    ImGuiWindow* other = window("Other");
    ASSERT_NE(other, nullptr);
    // The new window is centred on the 800 by 600 display, so its middle is at (400, 300).
    EXPECT_FLOAT_EQ(other->Pos.x + other->Size.x / 2, 400);
    EXPECT_FLOAT_EQ(other->Pos.y + other->Size.y / 2, 300);
    EXPECT_EQ(doc_.anchor(), "");
}

TEST_F(DocumentTest, WhatTheParserLeavesOpenIsClosedAfterIt) {
    // MD4C leaves a strong span of this text open: its font must not stay pushed.
    showText("<**ffffffrt)* andx`n\n*x`n\n**[`x`](ot**ffffffrt)* andx`n\n**[`x`](oth](otheart)*# Ti andtl;\n\nSo", 2);
    // The counts come from the second frame alone, so a font left pushed by that frame shows up as
    // a difference.
    EXPECT_EQ(canvas_.count("font"), canvas_.count("unfont"));
    EXPECT_TRUE(doc_.stacksEmpty());
}

TEST(DocumentLinkRules, EachTargetHasOneAction) {
    using A = DocumentLink::Action;
    // Web addresses, in capitals or not, go to the desktop unchanged. Other targets are placed
    // under docs/: a name with an extension goes to the desktop, and one without gets .md and
    // opens in the viewer, so other and other.md act differently. A path part that is exactly two
    // dots is refused, with either slash; ..hidden only begins with them and is not.
    struct Case {
        const char* target;
        A action;
        const char* path;
        const char* anchor;
    } cases[] = {
        {"#heading", A::Scroll, "", "#heading"},
        {"https://example.org/x", A::Desktop, "https://example.org/x", ""},
        {"HTTP://EXAMPLE.ORG", A::Desktop, "HTTP://EXAMPLE.ORG", ""},
        {"https://x.org/a;rm -rf ~ $(reboot)", A::Desktop, "https://x.org/a;rm -rf ~ $(reboot)", ""},
        {"other", A::Open, "docs/other.md", ""},
        {"sub/other#part", A::Open, "docs/sub/other.md", "#part"},
        {"other.md", A::Desktop, "docs/other.md", ""},
        {"picture.png", A::Desktop, "docs/picture.png", ""},
        {"-n.png", A::Desktop, "docs/-n.png", ""},
        {"/etc/passwd", A::Open, "docs/etc/passwd.md", ""},
        {"file:///etc/passwd", A::Open, "docs/file:///etc/passwd.md", ""},
        {"$(reboot)", A::Open, "docs/$(reboot).md", ""},
        {"../secret", A::Refused, "", ""},
        {"a/../../secret.png", A::Refused, "", ""},
        {"..\\secret", A::Refused, "", ""},
        {"..", A::Refused, "", ""},
        {"..hidden", A::Desktop, "docs/..hidden", ""},
    };
    for (const Case& c : cases) {
        DocumentLink link = document_link(c.target);
        EXPECT_EQ(link.action, c.action) << c.target;
        EXPECT_EQ(link.path, c.path) << c.target;
        EXPECT_EQ(link.anchor, c.anchor) << c.target;
    }
}

TEST(DocumentLifetime, CreateAndDestroy) {
    // A new document starts hidden and untitled, and is given back through document_destroy.
    Document* document = document_create();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->shown());
    EXPECT_EQ(document->title(), nullptr);
    document_destroy(document);
}

}  // namespace
