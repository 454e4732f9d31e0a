/*
 * Gives two editor widgets one set of call names, so that the same test code can run against
 * either and expect the same results. Each face names its widget as Editor and forwards to an
 * editor that the test owns, while the face object holds the surroundings: SDL video for one, a
 * GUI context for the other. A test therefore creates the face first and keeps it alive while it
 * uses the editor and the clipboard. The clipboard pair stands outside the editor, so a test can
 * plant text before a paste or read what a copy or cut left.
 */
#pragma once
// One table, both faces: the editing tests reach CodeEdit and its ImGui twin
// through the same calls, each with its own clipboard.
#include <SDL.h>
#include <imgui.h>

#include <string>

#include "code_edit.h"
#include "code_edit_test_util.h"
#include "imgui_code_edit.h"

using Coordinates = CodeEditCoordinates;

// The forwarding calls are static and keep nothing, so the editing state lives in the editor
// passed in. A call added here needs a counterpart with the same name and parameters in ImGuiFace,
// or code written against both faces stops compiling for one of them.
struct SdlFace {
    using Editor = CodeEdit;
    // SDL's clipboard belongs to its video subsystem, so video has to be started although no
    // window is opened here.
    SdlFace() {
        // Must come before SDL_Init, which picks the video driver; the dummy driver needs no
        // display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_Init(SDL_INIT_VIDEO);
    }
    // Shuts down the whole of SDL, so the lifetimes of two such faces must not overlap.
    ~SdlFace() { SDL_Quit(); }
    void setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }
    std::string clipboard() {
        char* text = SDL_GetClipboardText();
        std::string copy = text;
        // SDL allocated the text, so it goes back through SDL_free, and not before the copy has
        // been taken.
        SDL_free(text);
        return copy;
    }
    static void setText(Editor& e, const std::string& t) { e.setText(t); }
    // Lines are joined with a plain newline, so a test can state one expected text for both faces.
    static std::string text(const Editor& e) { return e.getText("\n"); }
    static void setCursor(Editor& e, Coordinates p) { e.setCursorPosition(p); }
    static Coordinates cursor(const Editor& e) { return e.getCursorPosition(); }
    static void select(Editor& e, Coordinates a, Coordinates b) { e.setSelection(a, b); }
    // Turns the two output parameters into a pair, so a test can compare or unpack both ends in
    // one expression.
    static std::pair<Coordinates, Coordinates> selection(const Editor& e) {
        Coordinates a, b;
        e.getSelection(a, b);
        return {a, b};
    }
    // Handed out by reference, not as a snapshot: a test that compares the records before and
    // after an edit has to copy them first. The same holds for lines below.
    static const std::vector<CodeEditUndoRecord>& records(const Editor& e) { return e.getUndoRecords(); }
    static const std::vector<CodeEditLine>& lines(const Editor& e) { return e.lines(); }
    static void enter(Editor& e, unsigned c) { e.enterCharacter(c); }
    static void backspace(Editor& e) { e.backspace(); }
    // Called remove because delete is a C++ keyword; the twin's method is Delete.
    static void remove(Editor& e) { e.remove(); }
    static void indent(Editor& e) { e.indent(); }
    static void unindent(Editor& e) { e.unindent(); }
    static void copy(Editor& e) { e.copy(); }
    static void cut(Editor& e) { e.cut(); }
    static void paste(Editor& e) { e.paste(); }
    static void undo(Editor& e, int n) { e.undo(n); }
    static void redo(Editor& e, int n) { e.redo(n); }
    static bool canUndo(const Editor& e) { return e.canUndo(); }
    static bool canRedo(const Editor& e) { return e.canRedo(); }
    static void overwrite(Editor& e, bool on) { e.setOverwrite(on); }
    static void moveUp(Editor& e, int n, bool s) { e.moveUp(n, s); }
    static void moveDown(Editor& e, int n, bool s) { e.moveDown(n, s); }
    static void moveLeft(Editor& e, int n, bool s, bool w) { e.moveLeft(n, s, w); }
    static void moveRight(Editor& e, int n, bool s, bool w) { e.moveRight(n, s, w); }
    static void moveHome(Editor& e, bool s) { e.moveHome(s); }
    static void moveEnd(Editor& e, bool s) { e.moveEnd(s); }
    static void moveTop(Editor& e, bool s) { e.moveTop(s); }
    static void moveBottom(Editor& e, bool s) { e.moveBottom(s); }
    static void selectAll(Editor& e) { e.selectAll(); }
    // Colours the whole text at once, without waiting for frames: a text of three lines passes 0
    // and 3.
    static void colour(Editor& e) { e.colorizeRange(0, e.getTotalLines()); }
    static Coordinates wordStart(const Editor& e, Coordinates p) { return e.findWordStart(p); }
    static Coordinates wordEnd(const Editor& e, Coordinates p) { return e.findWordEnd(p); }
    static std::string wordAt(const Editor& e, Coordinates p) { return e.getWordAt(p); }
    static void setChangesSaved(Editor& e) { e.setChangesSaved(); }
    static void setMarkers(Editor& e, const std::map<int, std::string>& m) { e.setErrorMarkers(m); }
    static void setBreakpoints(Editor& e, const std::unordered_set<int>& b) { e.setBreakpoints(b); }
    static const std::map<int, std::string>& markers(const Editor& e) { return e.getErrorMarkers(); }
    static const std::unordered_set<int>& breakpoints(const Editor& e) { return e.getBreakpoints(); }
    static void insertLine(Editor& e, int i) { e.insertLine(i); }
    static void removeLine(Editor& e, int i) { e.removeLine(i); }
    // Picks the overload with two arguments; the name of its own keeps removing a range apart from
    // removing one line.
    static void removeLines(Editor& e, int s, int t) { e.removeLine(s, t); }
};

// The ImGui IO structure stores the address of this object's buffer, so the face must stay where
// it was built: the callbacks of a copied or moved face would still use the old object's string.
struct ImGuiFace {
    using Editor = ImGui::ImCodeEdit;
    // As a member it is built before the constructor body runs, so the context that GetIO needs
    // exists by then.
    TestImGui gui;
    std::string buffer;
    ImGuiFace() {
        ImGuiIO& io = ImGui::GetIO();
        io.ClipboardUserData = &buffer;
        // A lambda without captures converts to the plain function pointer that ImGui stores; the
        // string reaches it through ClipboardUserData instead.
        io.SetClipboardTextFn = [](void* data, const char* text) { *static_cast<std::string*>(data) = text; };
        // The pointer refers to the buffer's own storage and holds until the buffer next changes.
        io.GetClipboardTextFn = [](void* data) { return static_cast<std::string*>(data)->c_str(); };
    }
    // Bypasses ImGui and writes the string that the get callback returns.
    void setClipboard(const std::string& text) { buffer = text; }
    std::string clipboard() { return buffer; }
    static void setText(Editor& e, const std::string& t) { e.SetText(t); }
    static std::string text(const Editor& e) { return e.GetText(); }
    static void setCursor(Editor& e, Coordinates p) { e.SetCursorPosition(p); }
    static Coordinates cursor(const Editor& e) { return e.GetCursorPosition(); }
    static void select(Editor& e, Coordinates a, Coordinates b) { e.SetSelection(a, b); }
    static std::pair<Coordinates, Coordinates> selection(const Editor& e) {
        Coordinates a, b;
        e.GetSelection(a, b);
        return {a, b};
    }
    static const std::vector<CodeEditUndoRecord>& records(const Editor& e) { return e.GetUndoRecords(); }
    static const std::vector<CodeEditLine>& lines(const Editor& e) { return e.Lines(); }
    static void enter(Editor& e, unsigned c) { e.EnterCharacter(c); }
    static void backspace(Editor& e) { e.BackSpace(); }
    static void remove(Editor& e) { e.Delete(); }
    static void indent(Editor& e) { e.Indent(); }
    static void unindent(Editor& e) { e.Unindent(); }
    static void copy(Editor& e) { e.Copy(); }
    static void cut(Editor& e) { e.Cut(); }
    static void paste(Editor& e) { e.Paste(); }
    static void undo(Editor& e, int n) { e.Undo(n); }
    static void redo(Editor& e, int n) { e.Redo(n); }
    static bool canUndo(const Editor& e) { return e.CanUndo(); }
    static bool canRedo(const Editor& e) { return e.CanRedo(); }
    static void overwrite(Editor& e, bool on) { e.SetOverwrite(on); }
    static void moveUp(Editor& e, int n, bool s) { e.MoveUp(n, s); }
    static void moveDown(Editor& e, int n, bool s) { e.MoveDown(n, s); }
    static void moveLeft(Editor& e, int n, bool s, bool w) { e.MoveLeft(n, s, w); }
    static void moveRight(Editor& e, int n, bool s, bool w) { e.MoveRight(n, s, w); }
    static void moveHome(Editor& e, bool s) { e.MoveHome(s); }
    static void moveEnd(Editor& e, bool s) { e.MoveEnd(s); }
    static void moveTop(Editor& e, bool s) { e.MoveTop(s); }
    static void moveBottom(Editor& e, bool s) { e.MoveBottom(s); }
    static void selectAll(Editor& e) { e.SelectAll(); }
    static void colour(Editor& e) { e.ColorizeRange(0, e.GetTotalLines()); }
    static Coordinates wordStart(const Editor& e, Coordinates p) { return e.FindWordStart(p); }
    static Coordinates wordEnd(const Editor& e, Coordinates p) { return e.FindWordEnd(p); }
    static std::string wordAt(const Editor& e, Coordinates p) { return e.GetWordAt(p); }
    static void setChangesSaved(Editor& e) { e.SetChangesSaved(); }
    static void setMarkers(Editor& e, const std::map<int, std::string>& m) { e.SetErrorMarkers(m); }
    static void setBreakpoints(Editor& e, const std::unordered_set<int>& b) { e.SetBreakpoints(b); }
    static const std::map<int, std::string>& markers(const Editor& e) { return e.GetErrorMarkers(); }
    static const std::unordered_set<int>& breakpoints(const Editor& e) { return e.GetBreakpoints(); }
    static void insertLine(Editor& e, int i) { e.InsertLine(i); }
    static void removeLine(Editor& e, int i) { e.RemoveLine(i); }
    static void removeLines(Editor& e, int s, int t) { e.RemoveLine(s, t); }
};
