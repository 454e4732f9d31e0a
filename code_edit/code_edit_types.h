#pragma once
// The value types shared by both faces of the code editor: positions,
// glyphs, lines, colour slots, cursor state and undo records.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CodeEditCoordinates {
    int line = 0;
    int column = 0;
    CodeEditCoordinates() = default;
    CodeEditCoordinates(int l, int c) : line(l), column(c) {}
    auto operator<=>(const CodeEditCoordinates&) const = default;
};

enum class CodeEditPaletteIndex : uint8_t {
    Default, Keyword, Number, String, CharLiteral, Punctuation, Preprocessor, Identifier,
    KnownIdentifier, PreprocIdentifier, Comment, MultiLineComment, Background, Cursor, Selection,
    ErrorMarker, Breakpoint, LineNumber, CurrentLineFill, CurrentLineFillInactive, CurrentLineEdge,
    ChangedLine, SavedLine, RevertedLine, Max
};

// 0xAABBGGRR per slot.
using CodeEditPalette = std::array<uint32_t, static_cast<size_t>(CodeEditPaletteIndex::Max)>;

struct CodeEditGlyph {
    uint16_t codepoint;
    uint32_t character;  // the UTF-8 bytes, first byte lowest
    uint8_t paletteIndex : 7;
    uint8_t commentFlag : 1;
    CodeEditGlyph(unsigned int character, CodeEditPaletteIndex index);
    // Appends the glyph's bytes (up to the first zero byte) to out.
    void appendBytes(std::string& out) const;
    int byteCount() const;
};

enum class CodeEditLineState : uint8_t { Clear, Changed, Saved, Reverted };

struct CodeEditLine {
    std::vector<CodeEditGlyph> glyphs;
    CodeEditLineState state = CodeEditLineState::Clear;
    void clear() { state = CodeEditLineState::Clear; }
    void change() { state = CodeEditLineState::Changed; }
    void save() { state = CodeEditLineState::Saved; }
    void revert() { state = CodeEditLineState::Reverted; }
    void Clear() { clear(); }
    void Change() { change(); }
    void Save() { save(); }
    void Revert() { revert(); }
};

struct CodeEditCursorState {
    CodeEditCoordinates selectionStart;
    CodeEditCoordinates selectionEnd;
    CodeEditCoordinates cursor;
};

enum class CodeEditUndoType : uint8_t { Insert, Remove, Indent, Unindent };

struct CodeEditUndoRecord {
    CodeEditUndoType type = CodeEditUndoType::Insert;
    std::string replaced;
    std::string text;
    CodeEditCoordinates start;
    CodeEditCoordinates end;
    CodeEditCursorState stateBefore;
    CodeEditCursorState stateAfter;
    // An overwrite's record keeps the glyph it typed over, so undo can put
    // it back and redo take it away again.
    std::string overwritten;
    // The byte length of each glyph (and line break) of a removed or
    // replaced text: invalid UTF-8 typed in pieces (a lone lead byte, then
    // a continuation byte) would read back as one glyph, and every later
    // column would shift.
    std::vector<uint8_t> textLengths;
    std::vector<uint8_t> replacedLengths;

    bool similar(const CodeEditUndoRecord* other) const;
    bool Similar(const CodeEditUndoRecord* other) const { return similar(other); }
    template <class Editor> void undo(Editor* editor) const { editor->reverseRecord(*this); }
    template <class Editor> void redo(Editor* editor) const { editor->replayRecord(*this); }
    template <class Editor> void Undo(Editor* editor) const { editor->reverseRecord(*this); }
    template <class Editor> void Redo(Editor* editor) const { editor->replayRecord(*this); }
};

enum class CodeEditShortcutType : uint32_t { UndoRedo = 1, Clipboard = 4 };
