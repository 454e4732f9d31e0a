#pragma once
// The code editor's model, written once for both faces: the text, the
// colouring, editing with undo, the cursor and selection, and the marks
// around the text. CodeEdit and ImGui::ImCodeEdit are thin faces over it;
// what differs between them (frame counter, clipboard, glyph width) comes
// in through a table of hooks.
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "code_edit_language.h"
#include "code_edit_token_matcher.h"
#include "code_edit_types.h"

class CodeEditModel;

// The keys of the editor's key table, named apart from any window system.
enum class CodeEditKey : uint8_t {
    Z, Y, C, V, X, A, Up, Down, Left, Right, PageUp, PageDown, Home, End, Delete, Backspace, Return, Tab
};

struct CodeEditModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The left button as a face reads it in one frame.
struct CodeEditMouse {
    bool pressed = false;        // went down in this frame
    bool doubleClicked = false;  // a second click
    bool dragging = false;       // moved past the drag threshold since the press
    bool down = false;
};

struct CodeEditHooks {
    unsigned (*frameCount)(const CodeEditModel&);
    void (*setClipboard)(const char* text);
    // The clipboard's text, empty when it holds none.
    std::string (*clipboard)();
    // Cells a glyph of more than one byte takes on screen (1 or 2).
    int (*characterWidth)(const CodeEditModel&, const CodeEditGlyph&);
    // Scrolls the cursor into view at once (called only while rendering).
    void (*scrollToCursor)(CodeEditModel&, bool toTop);
    // Whether a key of the table fires in this frame.
    bool (*keyPressed)(const CodeEditModel&, CodeEditKey);
    // Appends a unit to the typed characters still to be entered.
    void (*queueUnit)(CodeEditModel&, char16_t);
    int (*pageSize)(const CodeEditModel&);
};

class CodeEditModel {
public:
    using Coordinates = CodeEditCoordinates;
    using Glyph = CodeEditGlyph;
    using Line = CodeEditLine;
    using UndoRecord = CodeEditUndoRecord;
    using Palette = CodeEditPalette;
    using PaletteIndex = CodeEditPaletteIndex;
    using LanguageDefinition = CodeEditLanguage;
    using TokenRegex = std::pair<std::shared_ptr<const CodeEditTokenMatcher>, PaletteIndex>;

    CodeEditModel(const CodeEditHooks& hooks, const LanguageDefinition& definition, const Palette& palette);

    // Text.
    void setText(const std::string& text);
    std::string getText(const char* separator) const;
    std::string getText(const Coordinates& start, const Coordinates& end, const char* separator) const;
    std::string getSelectionText() const;
    std::vector<std::string> getTextLines(bool includeComments, bool includeStrings) const;
    int appendBuffer(std::string& buffer, const Glyph& glyph, int column, int& width) const;
    int getTotalLines() const { return static_cast<int>(textLines.size()); }
    int getColumnsAt(int line) const;
    Coordinates sanitizeCoordinates(const Coordinates& position) const;
    void advance(Coordinates& position) const;
    const std::vector<Line>& lines() const { return textLines; }

    // Palette and language.
    void setPalette(const Palette& value) { palette = value; }
    const Palette& getPalette() const { return palette; }
    void setLanguageDefinition(const LanguageDefinition& definition);
    const LanguageDefinition& getLanguageDefinition() const { return languageDefinition; }
    LanguageDefinition& getLanguageDefinition() { return languageDefinition; }

    // Colouring.
    void colorize(int fromLine, int count);
    void colorizeInternal();
    void colorizeRange(int fromLine, int toLine);
    void onColorized(bool commentPass) const;
    int getColorRangeMin() const { return colorRangeMin; }
    int getColorRangeMax() const { return colorRangeMax; }
    int getCommentPassFrame() const { return commentPassFrame; }

    // Editing.
    void enterCharacter(unsigned int character);
    void backspace();
    void remove();
    void indent();
    void unindent();
    void copy();
    void cut();
    void paste();
    void insertText(const char* text);
    int insertTextAt(Coordinates& where, const char* text);
    void removeRange(const Coordinates& start, const Coordinates& end);
    void removeSelection();
    Line& insertLine(int index);
    void removeLine(int index);
    void removeLine(int start, int end);

    // Undo.
    void addUndo(UndoRecord& record);
    void undo(int steps);
    void redo(int steps);
    bool canUndo() const { return undoPosition > 0; }
    bool canRedo() const { return undoPosition < static_cast<int>(undoRecords.size()); }
    void clearUndoRedoStack();
    void reverseRecord(const UndoRecord& record);
    void replayRecord(const UndoRecord& record);
    const std::vector<UndoRecord>& getUndoRecords() const { return undoRecords; }

    // Cursor and selection.
    Coordinates getCursorPosition() const { return getActualCursorCoordinates(); }
    Coordinates getActualCursorCoordinates() const { return sanitizeCoordinates(cursorState.cursor); }
    void setCursorPosition(const Coordinates& position);
    bool hasSelection() const { return cursorState.selectionEnd > cursorState.selectionStart; }
    void getSelection(Coordinates& start, Coordinates& end) const;
    int getSelectionLines() const;
    void setSelectionStart(const Coordinates& position);
    void setSelectionEnd(const Coordinates& position);
    void setSelection(const Coordinates& start, const Coordinates& end, bool byWord = false);
    void selectAll();
    void selectWordUnderCursor();
    void moveUp(int amount, bool select);
    void moveDown(int amount, bool select);
    void moveLeft(int amount, bool select, bool byWord);
    void moveRight(int amount, bool select, bool byWord);
    void moveTop(bool select);
    void moveBottom(bool select);
    void moveHome(bool select);
    void moveEnd(bool select);
    bool isOnWordBoundary(const Coordinates& position) const;
    Coordinates findWordStart(const Coordinates& position) const;
    Coordinates findWordEnd(const Coordinates& position) const;
    std::string getWordAt(const Coordinates& position) const;
    std::string getWordUnderCursor() const { return getWordAt(getCursorPosition()); }
    unsigned int getCharUnderCursor() const;
    const CodeEditCursorState& getCursorState() const { return cursorState; }
    // Outside rendering a request to bring the cursor into view is stored
    // for the next frame: 1 to show it, -1 to bring its line to the top.
    void ensureCursorVisible(bool toTop);
    int getCursorScrollRequest() const { return cursorScrollRequest; }

    // Marks, handlers and switches.
    void onChanged(const Coordinates& a, const Coordinates& b, int undoing);
    void setChangesSaved();
    void setChangesCleared();
    bool isChangesSaved() const { return savedUndoPosition == undoPosition; }
    void setErrorMarkers(const std::map<int, std::string>& markers) { errorMarkers = markers; }
    void setBreakpoints(const std::unordered_set<int>& lines) { breakpoints = lines; }
    void clearErrorMarkers() { errorMarkers.clear(); }
    void clearBrakpoints() { breakpoints.clear(); }
    const std::map<int, std::string>& getErrorMarkers() const { return errorMarkers; }
    const std::unordered_set<int>& getBreakpoints() const { return breakpoints; }
    void setKeyPressedHandler(const std::function<bool(int)>& handler) { keyPressedHandler = handler; }
    void setColorizedHandler(const std::function<void(bool)>& handler) { colorizedHandler = handler; }
    void setModifiedHandler(const std::function<void()>& handler) { modifiedHandler = handler; }
    bool onKeyPressed(int key) const { return keyPressedHandler ? keyPressedHandler(key) : false; }
    void onModified() const;
    void setOverwrite(bool on) { overwrite = on; }
    bool isOverwrite() const { return overwrite; }
    void setReadonly(bool on) { readonly = on; }
    bool isReadonly() const { return readonly; }
    void setTooltipEnabled(bool on) { tooltipEnabled = on; }
    bool isTooltipEnabled() const { return tooltipEnabled; }
    void enableShortcut(CodeEditShortcutType type) { shortcuts |= static_cast<uint32_t>(type); }
    void disableShortcut(CodeEditShortcutType type) { shortcuts &= ~static_cast<uint32_t>(type); }
    bool isShortcutsEnabled(CodeEditShortcutType type) const { return (shortcuts & static_cast<uint32_t>(type)) != 0; }

    // Geometry in cells, from the glyph widths the face gives.
    int textDistanceToLineStart(const Coordinates& position) const;

protected:
    // Marks one frame: moves and edits made inside it scroll at once.
    struct RenderingScope {
        bool& flag;
        explicit RenderingScope(CodeEditModel& edit) : flag(edit.rendering) { flag = true; }
        ~RenderingScope() { flag = false; }
    };

    // The key table: the undo, clipboard and navigation groups. Answers
    // whether a navigation key fired.
    bool runShortcutKeys(const CodeEditModifiers& keys);
    // Delete, Backspace, Return and Tab after the shortcuts; with
    // altStopsReturn, Alt+Return adds no line break.
    void runEditingKeys(const CodeEditModifiers& keys, bool navigated, bool altStopsReturn);
    // One typed 16-bit unit entered as a character (a lone surrogate names
    // none).
    void enterTypedUnit(char16_t unit);
    // The mouse rules at the text position p. Answers whether a drag or a
    // Shift+click extended the selection.
    bool runMouse(const Coordinates& p, const CodeEditMouse& mouse, const CodeEditModifiers& keys);

    // The line layout both faces draw by.
    bool cellIsEmpty() const { return cellSize[0] <= 0.0f || cellSize[1] <= 0.0f; }
    // The position under a point given from the top-left of the scrolled
    // text, gutter included.
    Coordinates coordinatesAt(float x, float y) const;
    void setGutterForLineCount();
    // The line number of line index i as the gutter shows it.
    void formatLineNumber(char (&out)[16], int index) const;
    // The selection's cells on a line, from s0 up to s1; false when none.
    bool selectionCells(int index, int& s0, int& s1) const;
    static PaletteIndex changeMarkSlot(CodeEditLineState state);
    uint32_t colour(PaletteIndex slot) const { return palette[static_cast<size_t>(slot)]; }
    int lineEndColumn(int index) const {
        return textDistanceToLineStart(Coordinates(index, static_cast<int>(textLines[index].glyphs.size())));
    }


    std::vector<Line> textLines;
    float lineGap = 1.0f;
    CodeEditCursorState cursorState;
    std::vector<UndoRecord> undoRecords;
    int undoPosition = 0;
    int savedUndoPosition = 0;
    std::function<bool(int)> keyPressedHandler;
    std::function<void(bool)> colorizedHandler;
    std::function<void()> modifiedHandler;
    float cellSize[2] = {0.0f, 0.0f};
    int tabWidth = 4;
    int gutterWidth = 7;
    bool utf8Support = false;
    bool overwrite = false;
    bool readonly = false;
    uint32_t shortcuts = 5;
    bool rendering = false;
    int cursorScrollRequest = 0;
    int colorRangeMin = 0;
    int colorRangeMax = 0;
    int commentPassFrame = 0;
    bool tooltipEnabled = true;
    std::unordered_set<int> breakpoints;
    std::map<int, std::string> errorMarkers;
    Coordinates anchorStart;
    Coordinates anchorEnd;
    // The mouse selection extends to whole words: from a double click or a
    // Ctrl+press until the button is up.
    bool wordSelectionMode = false;
    LanguageDefinition languageDefinition;
    Palette palette;
    std::vector<TokenRegex> tokenRegexes;
    const CodeEditHooks& hooks;

private:
    int frameNow() const { return static_cast<int>(hooks.frameCount(*this)); }
    void colorizeLine(Line& line, std::string& bytes);
    void commentPass();
    bool delimiterAt(const Line& line, int first, const std::string& delimiter) const;
    void bringCursorIntoView();
    void setAnchorsTowardsStart(const Coordinates& old, const Coordinates& now);
    void setAnchorsTowardsEnd(const Coordinates& old, const Coordinates& now);
    void reKeyMarkers(int firstRemoved, int removedCount, int insertedAt);
    // Inserts text as insertTextAt does; undo and redo keep the carriage
    // returns a loaded text holds, a paste drops them.
    int insertGlyphs(Coordinates& where, const char* text, bool dropCarriageReturns,
                     const std::vector<uint8_t>* lengths = nullptr);
    // The selected text with the byte length of each of its glyphs.
    std::string selectionWithLengths(std::vector<uint8_t>& lengths) const;
    void removeSelectionInto(UndoRecord& record);
    std::string copyText(const Coordinates& start, const Coordinates& end, const char* separator,
                         std::vector<uint8_t>* lengths) const;
};
