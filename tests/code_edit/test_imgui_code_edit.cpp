// The ImGui twin in a headless GUI context with the player's key map: keys,
// mouse and typed characters are written into ImGuiIO, and what the twin
// drew is read from its child window's draw list.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "imgui_code_edit.h"
#include "imgui_impl_sdl_platform.h"
#include "test_imgui_context.h"

namespace {

// Runs ImCodeEdit in a real but headless ImGui context and judges it by its state and by the
// vertices it produced. A test sets the text, runs a frame so that the child window exists, writes
// keys or mouse into ImGuiIO, runs further frames and then reads the result. The helpers turn the
// draw list back into rectangles, characters and heights, looked up by colour. Positions are taken
// relative to the child's content origin, and expected sizes are computed from the font.
struct Rect {
    ImVec2 min, max;
};

// A context that outlives the editor made after it.
struct Gui {
    Gui() {
        open_test_imgui(800, 600);
        // Needs the context made above, since the key map is stored in its ImGuiIO.
        imgui_sdl_map_keys(ImGui::GetIO());
    }
    ~Gui() { ImGui::DestroyContext(); }
};

class Twin : public ::testing::Test {
protected:
    Gui gui;
    ImGui::ImCodeEdit edit;
    ImGuiWindow* child = nullptr;

    // One GUI frame with the editor 640 x 480 in a fixed window.
    void frame() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        edit.Render("code", ImVec2(640, 480));
        // Read before End, while the host is still the current window. The editor's child is the
        // last one added to it, and the pointer is fetched anew in each frame.
        child = ImGui::GetCurrentWindow()->DC.ChildWindows.back();
        ImGui::End();
        ImGui::Render();
    }
    void focus() {
        // The child pointer is null until a frame has run.
        frame();
        ImGui::FocusWindow(child);
    }
    ImVec2 origin() const { return child->DC.CursorStartPos; }

    // The filled rectangles of one colour the twin drew.
    std::vector<Rect> rects(ImU32 colour) const {
        std::vector<Rect> out;
        const ImVector<ImDrawVert>& v = child->DrawList->VtxBuffer;
        for (int k = 0; k + 3 < v.Size; ++k) {
            bool same = v[k].col == colour && v[k + 1].col == colour && v[k + 2].col == colour && v[k + 3].col == colour;
            // Accepts four vertices in the order top left, top right, bottom right, bottom left,
            // so the first and third are the corners. Glyph quads have the same shape and would
            // match too: ask for a colour that no text uses.
            if (same && v[k + 1].pos.y == v[k].pos.y && v[k + 1].pos.x == v[k + 2].pos.x &&
                v[k + 3].pos.x == v[k].pos.x && v[k + 3].pos.y == v[k + 2].pos.y) {
                out.push_back({v[k].pos, v[k + 2].pos});
                // Together with the loop's own step this skips the whole quad. Without a match the
                // search moves by a single vertex, so quads need not start at a multiple of four.
                k += 3;
            }
        }
        return out;
    }
    ImGuiWindow* tooltip() const {
        ImGuiWindow* window = ImGui::FindWindowByName("##Tooltip_00");
        // ImGui keeps a tooltip window after it is hidden, so finding it by name is not enough; it
        // has to be active in the current frame.
        return window && window->Active ? window : nullptr;
    }
    uint32_t slot(CodeEditPaletteIndex index) const { return edit.GetPalette()[static_cast<size_t>(index)]; }
};

// The characters drawn in one colour in a window, read back from the
// texture corners of the glyph quads (a space draws none).
std::string drawnText(const ImGuiWindow* window, ImU32 colour) {
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::string out;
    const ImVector<ImDrawVert>& v = window->DrawList->VtxBuffer;
    for (int k = 0; k + 3 < v.Size; ++k) {
        if (v[k].col != colour) continue;
        // Both texture corners must match, which identifies the glyph without knowing where it was
        // drawn. The code point is narrowed to char, so this suits ASCII text, and expected
        // strings are written without blanks.
        for (const ImFontGlyph& glyph : font->Glyphs)
            if (glyph.U0 == v[k].uv.x && glyph.V0 == v[k].uv.y && glyph.U1 == v[k + 2].uv.x && glyph.V1 == v[k + 2].uv.y &&
                glyph.Codepoint != ' ') {
                out += static_cast<char>(glyph.Codepoint);
                k += 3;
                break;
            }
    }
    return out;
}

// The top of the first vertex of a colour in a window's draw list.
float firstY(const ImGuiWindow* window, ImU32 colour) {
    for (const ImDrawVert& v : window->DrawList->VtxBuffer)
        if (v.col == colour) return v.pos.y;
    // Lies outside the screen, so a caller can tell a missing colour from a real position.
    return -1.0f;
}

// The height of the first glyph drawn in a colour.
float glyphHeight(const ImGuiWindow* window, ImU32 colour) {
    const ImVector<ImDrawVert>& v = window->DrawList->VtxBuffer;
    // Looks for differing texture coordinates, because a plain filled shape uses a single texel
    // for its corners and would otherwise be measured as a glyph.
    for (int k = 0; k + 2 < v.Size; ++k)
        if (v[k].col == colour && v[k].uv.x != v[k + 2].uv.x) return v[k + 2].pos.y - v[k].pos.y;
    return 0.0f;
}

TEST_F(Twin, TheCellIsTheFontsXAdvanceByItsSizePlusOneAndFollowsTheGlobalScale) {
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    float advance = font->GetCharAdvance('X');
    edit.SetText("abcdef");
    edit.SetSelection({0, 1}, {0, 4});
    float unscaledDigit = 0.0f;
    for (float scale : {1.0f, 2.0f}) {
        // Set before the frame, so the cell is measured with this scale. The editor is kept
        // between the rounds and must follow the change by itself.
        ImGui::GetIO().FontGlobalScale = scale;
        frame();
        std::vector<Rect> selection = rects(0x80A06020u);
        ASSERT_EQ(selection.size(), 1u) << "scale " << scale;
        ImVec2 o = origin();
        float cellX = advance * scale, cellY = (font->FontSize + 1.0f) * scale;
        // The gutter takes six cells, so columns 1 to 4 span cells 7 to 10.
        EXPECT_FLOAT_EQ(selection[0].min.x, o.x + 7 * cellX);
        EXPECT_FLOAT_EQ(selection[0].max.x, o.x + 10 * cellX);
        EXPECT_FLOAT_EQ(selection[0].min.y, o.y);
        EXPECT_FLOAT_EQ(selection[0].max.y, o.y + cellY);
        // The scrollable extent: two cells past the widest line, gutter included.
        ImVec2 extent(child->DC.CursorMaxPos.x - o.x, child->DC.CursorMaxPos.y - o.y);
        // Gutter, the six letters and the two spare cells: 14 cells.
        EXPECT_FLOAT_EQ(extent.x, (6 + 6 + 2) * cellX);
        EXPECT_FLOAT_EQ(extent.y, cellY);
        float digit = glyphHeight(child, slot(CodeEditPaletteIndex::LineNumber));
        // The round at scale 1 records the height that the round at scale 2 has to double.
        if (scale == 1.0f) unscaledDigit = digit;
        EXPECT_GT(digit, 0.0f);
        EXPECT_FLOAT_EQ(digit, unscaledDigit * scale) << "the line number follows the scale";
    }
}

TEST_F(Twin, HoldingDownMovesAtOnceAndThenAtTheGuisRepeatRate) {
    std::string text;
    // More lines than the cursor can pass in 100 frames, so the end of the text never stops it.
    for (int i = 0; i < 100; ++i) text += "line\n";
    edit.SetText(text);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 0.01f;
    focus();
    std::vector<int> moves;  // the frames at which the cursor went down a line
    io.KeysDown[SDL_SCANCODE_DOWN] = true;
    for (int f = 0; f < 100; ++f) {
        int before = edit.GetCursorPosition().line;
        frame();
        if (edit.GetCursorPosition().line != before) moves.push_back(f);
    }
    ASSERT_GE(moves.size(), 3u);
    EXPECT_EQ(moves[0], 0);
    // Turns the GUI's times into frames. With a delay of 0.25 s and a rate of 0.05 s, for example,
    // that is 25 and 5 frames, and the count expected below is 2 + 74 / 5 = 16.8 moves. The
    // tolerance of one absorbs the rounding to whole frames.
    float delay = io.KeyRepeatDelay / io.DeltaTime, rate = io.KeyRepeatRate / io.DeltaTime;
    EXPECT_NEAR(moves[1], delay, 1.0f);
    for (size_t k = 2; k < moves.size(); ++k) EXPECT_NEAR(moves[k] - moves[k - 1], rate, 1.0f) << k;
    EXPECT_NEAR(static_cast<float>(moves.size()), 2 + (99 - delay) / rate, 1.0f);
}

TEST_F(Twin, ReturnBreaksTheLineWhateverAltAndTypedCharactersAreEntered) {
    ImGuiIO& io = ImGui::GetIO();
    struct Case {
        bool alt, readonly;
        const char* typed;
        const char* after;
    } cases[] = {
        {true, false, "", "a\nb"},
        {false, false, "", "a\nb"},
        {false, false, "x\xC3\xA9", "ax\xC3\xA9\nb"},
        {false, true, "x", "ab"},
    };
    for (const Case& c : cases) {
        edit.SetText("ab");
        edit.SetReadOnly(c.readonly);
        edit.SetCursorPosition({0, 1});
        focus();
        io.KeyAlt = c.alt;
        io.KeysDown[SDL_SCANCODE_RETURN] = true;
        io.AddInputCharactersUTF8(c.typed);
        frame();
        // A frame with the key up lets the next round's Return count as a new press and not as a
        // held key.
        io.KeysDown[SDL_SCANCODE_RETURN] = false;
        io.KeyAlt = false;
        frame();
        EXPECT_EQ(edit.GetText(), c.after) << "alt " << c.alt << " readonly " << c.readonly;
    }
}

TEST_F(Twin, HoveringAnErrorLineShowsItsNumberOverTheMessageUnlessTooltipsAreOff) {
    edit.SetText("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
    edit.SetErrorMarkers({{7, "unknown name"}});
    frame();
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    ImVec2 o = origin();
    // Halfway down the seventh row, which has index 6, while error markers count lines from 1 and
    // say 7.
    ImGui::GetIO().MousePos = ImVec2(o.x + 100, o.y + 6.5f * (font->FontSize + 1));
    for (bool enabled : {true, false}) {
        edit.SetTooltipEnabled(enabled);
        frame();
        frame();  // a tooltip takes its size in its first frame
        // The marker itself is drawn in both rounds; the switch affects the tooltip alone.
        ASSERT_EQ(rects(slot(CodeEditPaletteIndex::ErrorMarker)).size(), 1u);
        if (!enabled) {
            EXPECT_EQ(tooltip(), nullptr);
            continue;
        }
        ASSERT_NE(tooltip(), nullptr);
        EXPECT_EQ(drawnText(tooltip(), 0xFF3333FFu), "Erroratline7:");
        EXPECT_EQ(drawnText(tooltip(), 0xFF33FFFFu), "unknownname");
        float red = firstY(tooltip(), 0xFF3333FFu), yellow = firstY(tooltip(), 0xFF33FFFFu);
        EXPECT_GE(red, 0.0f);
        // A yellow text that was not found would give -1 and fail here as well.
        EXPECT_GT(yellow, red) << "the message is drawn under the line number";
    }
}

TEST_F(Twin, HoveringPrintfShowsItsDeclarationOnlyWhereTheDefinitionHasOne) {
    using Definition = ImGui::ImCodeEdit::LanguageDefinition;
    struct Case {
        const char* name;
        Definition definition;
        bool shown;
    } cases[] = {
        {"C++", Definition::CPlusPlus(), true},
        {"C", Definition::C(), false},
        {"BASIC", Definition::ORVANE(), false},
    };
    edit.SetText("printf(x);");
    frame();
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    ImVec2 o = origin();
    // Six gutter cells and two and a half letters: the middle of the "i" in printf.
    ImGui::GetIO().MousePos = ImVec2(o.x + 8.5f * font->GetCharAdvance('X'), o.y + 3);
    for (const Case& c : cases) {
        edit.SetLanguageDefinition(c.definition);
        frame();
        frame();
        ASSERT_EQ(tooltip() != nullptr, c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(drawnText(tooltip(), 0xFFFFFFFFu), "Built-infunction");
        }
    }
}

TEST_F(Twin, ACursorPlacedBelowTheViewIsScrolledToFourLinesAboveTheBottomAtTheNextFrame) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line\n";
    edit.SetText(text);
    frame();
    edit.SetCursorPosition({60, 0});
    frame();  // the request is carried out at the end of this frame ...
    frame();  // ... and the GUI applies the scroll at the next
    float cellY = ImGui::GetIO().Fonts->Fonts[0]->FontSize + 1.0f;
    EXPECT_FLOAT_EQ(child->Scroll.y, (60 + 4) * cellY - child->Size.y);
    EXPECT_EQ(GImGui->NavWindow, child) << "the request gives the editor the focus";
}

TEST_F(Twin, ADoubleClickSelectsTheWordAtTheSecondPress) {
    edit.SetText("alpha beta gamma");
    frame();
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    ImVec2 o = origin();
    ImGuiIO& io = ImGui::GetIO();
    // Six gutter cells and seven and a half letters: inside "beta", which covers columns 6 to 9.
    io.MousePos = ImVec2(o.x + 13.5f * font->GetCharAdvance('X'), o.y + 3);
    // Lets the GUI see the mouse at rest over the editor before the first press.
    frame();
    // Press, release and press again in three frames at one spot form a double click. The button
    // is still down at the end, so the selection has to exist without the second release.
    for (bool down : {true, false, true}) {
        io.MouseDown[0] = down;
        frame();
    }
    ImGui::ImCodeEdit::Coordinates start, end;
    edit.GetSelection(start, end);
    EXPECT_EQ(start, ImGui::ImCodeEdit::Coordinates(0, 6));
    // The end is exclusive, one past the last letter of the word, and the cursor is placed there.
    EXPECT_EQ(end, ImGui::ImCodeEdit::Coordinates(0, 10));
    EXPECT_EQ(edit.GetCursorPosition(), end);
}

}  // namespace
