/*
 * Gives the editor model a public PascalCase interface by forwarding most calls inline, with their
 * arguments unchanged, to a privately inherited base. Text, cursor, undo and colouring state
 * therefore live in the model, while this class adds only a font and the origin of the current
 * frame. What really depends on the GUI is declared here and defined out of line: glyph width,
 * page size, screen positions, scrolling and drawing. The model reaches some of those through the
 * static hook table. Render is the per-frame entry point, and the private handle and draw methods
 * work on the ImGui window current at that time.
 */
#pragma once
// ImGui::ImCodeEdit: the code editor drawn with Dear ImGui, the PascalCase
// face of the shared model. Its frame counter, clipboard, focus, scrolling,
// key repeat and mouse are the GUI's.
#include <imgui.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_set>

#include "code_edit_model.h"

namespace ImGui {

// The length a lead byte announces, by the editor's one table.
int ImTextExpectUtf8Char(const char* text);

// Private inheritance hides the camelCase methods and stops outside code from converting an
// ImCodeEdit to its model, so a new model method stays unreachable for callers until a forwarder
// is added here. The aliases name the model's own types, so values pass through without
// conversion.
class ImCodeEdit : private CodeEditModel {
public:
    using Coordinates = CodeEditCoordinates;
    using Glyph = CodeEditGlyph;
    using Line = CodeEditLine;
    using Identifier = CodeEditIdentifier;
    using LineState = CodeEditLineState;
    using PaletteIndex = CodeEditPaletteIndex;
    using Palette = CodeEditPalette;
    using UndoType = CodeEditUndoType;
    using UndoRecord = CodeEditUndoRecord;
    using ShortcutType = CodeEditShortcutType;
    using CursorState = CodeEditCursorState;

    // Adds no data to CodeEditLanguage, so passing one where the base type is expected loses
    // nothing.
    struct LanguageDefinition : CodeEditLanguage {
        LanguageDefinition() = default;
        // Left implicit on purpose of use: the factories below return a CodeEditLanguage, and this
        // constructor turns it into a LanguageDefinition. The argument is taken by value and then
        // moved, so a temporary's tables need not be copied.
        LanguageDefinition(CodeEditLanguage definition) : CodeEditLanguage(std::move(definition)) {}
        static LanguageDefinition AngelScript() { return CodeEditLanguage::AngelScript(); }
        static LanguageDefinition C() { return CodeEditLanguage::C(); }
        static LanguageDefinition CPlusPlus() { return CodeEditLanguage::CPlusPlus(); }
        static LanguageDefinition GLSL() { return CodeEditLanguage::GLSL(); }
        static LanguageDefinition HLSL() { return CodeEditLanguage::HLSL(); }
        static LanguageDefinition Lua() { return CodeEditLanguage::Lua(); }
        static LanguageDefinition SQL() { return CodeEditLanguage::SQL(); }
        // Unlike its neighbours, this factory calls a differently named one, ORVANETwin, and the
        // constructor uses it as the starting language.
        static LanguageDefinition ORVANE() { return CodeEditLanguage::ORVANETwin(); }
    };

    ImCodeEdit();
    ~ImCodeEdit();

    // Text.
    void SetText(const std::string& text) { setText(text); }
    // The newline passed here is the separator for the model's lines, so this class always asks
    // for "\n" whatever the platform.
    std::string GetText() const { return getText("\n"); }
    std::string GetText(const Coordinates& start, const Coordinates& end) const { return getText(start, end, "\n"); }
    std::string GetSelectionText() const { return getSelectionText(); }
    std::vector<std::string> GetTextLines(bool comments, bool strings) const { return getTextLines(comments, strings); }
    // Both buffer and width are passed by reference, so a call can change the caller's copies as
    // well as return a value.
    int AppendBuffer(std::string& buffer, const Glyph& glyph, int column, int& width) const {
        return appendBuffer(buffer, glyph, column, width);
    }
    int GetTotalLines() const { return getTotalLines(); }
    int GetColumnsAt(int line) const { return getColumnsAt(line); }
    // Returns a corrected position and leaves the argument alone, while Advance below changes its
    // argument in place.
    Coordinates SanitizeCoordinates(const Coordinates& position) const { return sanitizeCoordinates(position); }
    void Advance(Coordinates& position) const { advance(position); }
    // This is a reference into live text. Do not keep a Line reference or an iterator across an
    // edit that adds or removes lines, because the vector may move its elements.
    const std::vector<Line>& Lines() const { return lines(); }

    // Palette and language.
    static const Palette& GetDarkPalette();
    static const Palette& GetLightPalette();
    static const Palette& GetRetroBluePalette();
    // Replaces the dark palette that the constructor installs.
    void SetPalette(const Palette& value) { setPalette(value); }
    const Palette& GetPalette() const { return getPalette(); }
    // Takes the base type, so both a plain CodeEditLanguage and the nested LanguageDefinition are
    // accepted.
    void SetLanguageDefinition(const CodeEditLanguage& definition) { setLanguageDefinition(definition); }
    const CodeEditLanguage& GetLanguageDefinition() const { return getLanguageDefinition(); }
    // Changes made through this reference bypass SetLanguageDefinition, so nothing that setter
    // does is repeated for them.
    CodeEditLanguage& GetLanguageDefinition() { return getLanguageDefinition(); }

    // Colouring.
    void Colorize(int fromLine = 0, int count = -1) { colorize(fromLine, count); }
    void ColorizeInternal() { colorizeInternal(); }
    void ColorizeRange(int fromLine, int toLine) { colorizeRange(fromLine, toLine); }
    void OnColorized(bool commentPass) const { onColorized(commentPass); }

    // Editing.
    void EnterCharacter(unsigned int character) { enterCharacter(character); }
    void BackSpace() { backspace(); }
    // The word delete is reserved in C++, so the model's counterparts of the Delete methods are
    // called remove, removeRange and removeSelection.
    void Delete() { remove(); }
    void Indent() { indent(); }
    void Unindent() { unindent(); }
    void Copy() { copy(); }
    void Cut() { cut(); }
    void Paste() { paste(); }
    void InsertText(const char* text) { insertText(text); }
    // The position is a non-const reference, so pass a copy if the original is still needed after
    // the call.
    int InsertTextAt(Coordinates& where, const char* text) { return insertTextAt(where, text); }
    void DeleteRange(const Coordinates& start, const Coordinates& end) { removeRange(start, end); }
    void DeleteSelection() { removeSelection(); }
    // Use the returned reference at once: a later insertion or removal of lines can leave it
    // dangling.
    Line& InsertLine(int index) { return insertLine(index); }
    void RemoveLine(int index) { removeLine(index); }
    void RemoveLine(int start, int end) { removeLine(start, end); }

    // Undo.
    void AddUndo(UndoRecord& record) { addUndo(record); }
    void Undo(int steps = 1) { undo(steps); }
    void Redo(int steps = 1) { redo(steps); }
    bool CanUndo() const { return canUndo(); }
    bool CanRedo() const { return canRedo(); }
    void ClearUndoRedoStack() { clearUndoRedoStack(); }
    // The records are exposed read-only and by reference, so copy them if they must outlast
    // further edits or undo steps.
    const std::vector<UndoRecord>& GetUndoRecords() const { return getUndoRecords(); }

    // Cursor and selection.
    Coordinates GetCursorPosition() const { return getCursorPosition(); }
    Coordinates GetActualCursorCoordinates() const { return getActualCursorCoordinates(); }
    void SetCursorPosition(const Coordinates& position) { setCursorPosition(position); }
    bool HasSelection() const { return hasSelection(); }
    // The two ends come back through the parameters, whose earlier values do not matter to a
    // caller that wants only the result.
    void GetSelection(Coordinates& start, Coordinates& end) const { getSelection(start, end); }
    int GetSelectionLines() const { return getSelectionLines(); }
    void SetSelectionStart(const Coordinates& position) { setSelectionStart(position); }
    void SetSelectionEnd(const Coordinates& position) { setSelectionEnd(position); }
    void SetSelection(const Coordinates& start, const Coordinates& end, bool byWord = false) {
        setSelection(start, end, byWord);
    }
    void SelectAll() { selectAll(); }
    void SelectWordUnderCursor() { selectWordUnderCursor(); }
    void MoveUp(int amount = 1, bool select = false) { moveUp(amount, select); }
    void MoveDown(int amount = 1, bool select = false) { moveDown(amount, select); }
    void MoveLeft(int amount = 1, bool select = false, bool byWord = false) { moveLeft(amount, select, byWord); }
    void MoveRight(int amount = 1, bool select = false, bool byWord = false) { moveRight(amount, select, byWord); }
    void MoveTop(bool select = false) { moveTop(select); }
    void MoveBottom(bool select = false) { moveBottom(select); }
    void MoveHome(bool select = false) { moveHome(select); }
    void MoveEnd(bool select = false) { moveEnd(select); }
    bool IsOnWordBoundary(const Coordinates& position) const { return isOnWordBoundary(position); }
    Coordinates FindWordStart(const Coordinates& position) const { return findWordStart(position); }
    Coordinates FindWordEnd(const Coordinates& position) const { return findWordEnd(position); }
    std::string GetWordAt(const Coordinates& position) const { return getWordAt(position); }
    std::string GetWordUnderCursor() const { return getWordUnderCursor(); }
    unsigned int GetCharUnderCursor() const { return getCharUnderCursor(); }

    // Marks, handlers and switches.
    void OnChanged(const Coordinates& a, const Coordinates& b, int undoing) { onChanged(a, b, undoing); }
    void SetChangesSaved() { setChangesSaved(); }
    void SetChangesCleared() { setChangesCleared(); }
    // A map holds one text per key, so several messages for the same key must be joined before the
    // call.
    void SetErrorMarkers(const std::map<int, std::string>& markers) { setErrorMarkers(markers); }
    void ClearErrorMarkers() { clearErrorMarkers(); }
    const std::map<int, std::string>& GetErrorMarkers() const { return getErrorMarkers(); }
    // Being a set, the argument holds a repeated line once and carries no order.
    void SetBreakpoints(const std::unordered_set<int>& lines) { setBreakpoints(lines); }
    void ClearBrakpoints() { clearBrakpoints(); }
    const std::unordered_set<int>& GetBreakpoints() const { return getBreakpoints(); }
    // Whatever a handler captures by reference must live as long as the editor may call it. The
    // same goes for the two setters below.
    void SetKeyPressedHandler(const std::function<bool(int)>& handler) { setKeyPressedHandler(handler); }
    void SetColorizedHandler(const std::function<void(bool)>& handler) { setColorizedHandler(handler); }
    void SetModifiedHandler(const std::function<void()>& handler) { setModifiedHandler(handler); }
    bool OnKeyPressed(int key) const { return onKeyPressed(key); }
    void OnModified() const { onModified(); }
    void SetOverwrite(bool on) { setOverwrite(on); }
    bool IsOverwrite() const { return isOverwrite(); }
    void SetReadOnly(bool on) { setReadonly(on); }
    bool IsReadOnly() const { return isReadonly(); }
    void SetTooltipEnabled(bool on) { setTooltipEnabled(on); }
    bool IsTooltipEnabled() const { return isTooltipEnabled(); }
    void EnableShortcut(ShortcutType type) { enableShortcut(type); }
    void DisableShortcut(ShortcutType type) { disableShortcut(type); }
    bool IsShortcutsEnabled(ShortcutType type) const { return isShortcutsEnabled(type); }

    // Geometry. The font is the twin's own, or the atlas's first when none
    // is set.
    void SetFont(ImFont* value) { font = value; }
    // Returns only what SetFont stored, so null here means the atlas's first font is in use;
    // currentFont applies that fallback.
    ImFont* GetFont() const { return font; }
    // The unit is cells, not pixels: 2 when the font's advance is wider than one cell, otherwise
    // 1, including when there is no font or the character is outside its table.
    int GetCharacterWidth(const Glyph& glyph) const;
    // Also counted in cells and without the gutter, which scrollToCursor adds before comparing
    // with the scroll position.
    int TextDistanceToLineStart(const Coordinates& position) const { return textDistanceToLineStart(position); }
    // The position under a point of the screen, inside the child window
    // Render has begun.
    Coordinates ScreenPosToCoordinates(const ImVec2& point) const;
    // Outside Render the request waits for the end of the next frame.
    void EnsureCursorVisible(bool toTop = false) { ensureCursorVisible(toTop); }
    int GetPageSize() const;

    // One GUI frame: the editor as a child window of the window begun.
    void Render(const char* title, const ImVec2& size = ImVec2(), bool border = false);

private:
    // Undo records need this access because the model is a private base. The leading :: matters:
    // without it the declaration would befriend a new ImGui::CodeEditUndoRecord instead of the
    // global type.
    friend struct ::CodeEditUndoRecord;
    // One table serves all editors, so it must hold no per-editor state; the hooks find their
    // editor through the model argument.
    static const CodeEditHooks imguiHooks;
    ImFont* currentFont() const;
    void scrollToCursor(bool toTop);
    void handleKeys(const CodeEditModifiers& keys);
    void handleMouse(const CodeEditModifiers& keys);
    void drawLines(bool focused);
    // The widest argument is a reference, so one value can be carried from line to line across a
    // frame.
    void drawLine(ImDrawList* list, int index, bool focused, int& widest);
    void drawMarkers(ImDrawList* list, int index, const ImVec2& from, const ImVec2& to);
    void drawCursor(ImDrawList* list, bool focused, const ImVec2& from, const ImVec2& to);
    void drawText(ImDrawList* list, int index, float y);
    void showIdentifierTooltip() const;

    // Not owned: the defaulted destructor leaves it alone. The font must outlive its use here, so
    // set a new one or null before the atlas that holds it is cleared. Null selects the atlas's
    // first font.
    ImFont* font = nullptr;
    // Scrolling or moving the window shifts this point, so a value from an earlier frame must not
    // be reused.
    ImVec2 origin;  // the top-left of the scrolled text in this frame
};

}  // namespace ImGui
