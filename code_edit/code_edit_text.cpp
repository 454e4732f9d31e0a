// The text as lines of glyphs: loading, extracting, display text and
// position arithmetic.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "code_edit_model.h"
#include "code_edit_utf8.h"

// ch holds packed UTF-8 bytes, the first one lowest. They stay whole in character, which
// extraction and display read; codepoint is only derived from them. The mask keeps the slot within
// its seven-bit field.
CodeEditGlyph::CodeEditGlyph(unsigned int ch, CodeEditPaletteIndex index)
    : codepoint(0), character(ch), paletteIndex(static_cast<uint8_t>(index) & 0x7F), commentFlag(0) {
    // A single byte stands for itself, even a lone one of 0x80 or more, which decoding would turn
    // into U+FFFD. Longer glyphs are decoded: the bytes C3 A9 arrive as 0xA9C3 and give 0xE9.
    if (ch <= 255) {
        codepoint = static_cast<uint16_t>(ch);
        return;
    }
    codepoint = static_cast<uint16_t>(charFromPacked(ch));
}

int CodeEditGlyph::byteCount() const {
    // The first zero byte ends the count: 0xA9C3 counts 2, while a glyph whose character is 0
    // counts none and adds nothing to extracted text.
    int count = 0;
    while (count < 4 && ((character >> (8 * count)) & 0xFF) != 0) ++count;
    return count;
}

void CodeEditGlyph::appendBytes(std::string& out) const {
    for (int i = 0, n = byteCount(); i < n; ++i) out += static_cast<char>((character >> (8 * i)) & 0xFF);
}

CodeEditModel::CodeEditModel(const CodeEditHooks& h, const LanguageDefinition& definition, const Palette& p)
    : palette(p), hooks(h) {
    setLanguageDefinition(definition);
    textLines.emplace_back();
}

// Only the line feed splits lines; a carriage return stays in its line as a glyph. A final line
// feed opens one more, empty line, so "a\n" gives two lines.
void CodeEditModel::setText(const std::string& text) {
    textLines.clear();
    textLines.emplace_back();
    const char* p = text.data();
    // Loading stops at the first NUL byte, even when the string goes on after it.
    const char* end = p + strnlen(p, text.size());
    while (p < end) {
        auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lineEnd) lineEnd = end;
        auto& glyphs = textLines.back().glyphs;
        glyphs.reserve(lineEnd - p);
        while (p < lineEnd) {
            if (static_cast<unsigned char>(*p) < 0x80) {
                glyphs.emplace_back(static_cast<unsigned char>(*p++), PaletteIndex::Default);
                continue;
            }
            // At least one byte is taken, so the loop moves on over invalid input too, and lineEnd
            // bounds the read.
            int length = utf8GlyphLength(p, lineEnd);
            glyphs.emplace_back(packUtf8(p, length), PaletteIndex::Default);
            p += length;
        }
        if (p < end) {
            textLines.emplace_back();
            ++p;
        }
    }
    // The old records hold positions in the text just replaced. Clearing them also makes the
    // loaded text the save point.
    clearUndoRedoStack();
    colorize(0, -1);
}

std::string CodeEditModel::getText(const char* separator) const {
    // The end lies one line past the last, so the last line is copied whole. No separator follows
    // it, because copyText stops where there is no next line.
    return getText({0, 0}, {getTotalLines(), 0}, separator);
}

std::string CodeEditModel::getText(const Coordinates& start, const Coordinates& end, const char* separator) const {
    return copyText(start, end, separator, nullptr);
}

std::string CodeEditModel::selectionWithLengths(std::vector<uint8_t>& lengths) const {
    lengths.clear();
    return copyText(cursorState.selectionStart, cursorState.selectionEnd, "\n", &lengths);
}

// Copies the half-open range [start, end). A column past the line's end counts as the line's end,
// and a start outside the lines gives an empty string. With lengths given, one entry is added per
// glyph and per line break, in the order of the text.
std::string CodeEditModel::copyText(const Coordinates& start, const Coordinates& end, const char* separator,
                                    std::vector<uint8_t>* lengths) const {
    std::string out;
    Coordinates p(start.line, std::max(0, start.column));
    while (p.line >= 0 && p.line < getTotalLines() && p < end) {
        const auto& glyphs = textLines[p.line].glyphs;
        if (p.column < static_cast<int>(glyphs.size())) {
            const Glyph& glyph = glyphs[p.column++];
            glyph.appendBytes(out);
            if (lengths) lengths->push_back(static_cast<uint8_t>(glyph.byteCount()));
            continue;
        }
        // The line break belongs to the range when the next line's start
        // does.
        Coordinates next(p.line + 1, 0);
        // With the lines "ab" and "cd", the range {0,1} to {1,0} gives "b" and a separator; ending
        // at {0,2} it gives "b" alone.
        if (next.line >= getTotalLines() || end < next) break;
        out += separator;
        if (lengths) lengths->push_back(static_cast<uint8_t>(std::strlen(separator)));
        p = next;
    }
    return out;
}

std::string CodeEditModel::getSelectionText() const {
    return getText(cursorState.selectionStart, cursorState.selectionEnd, "\n");
}

std::vector<std::string> CodeEditModel::getTextLines(bool includeComments, bool includeStrings) const {
    std::vector<std::string> result;
    for (const Line& line : textLines) {
        // Each line gets its entry even when all its glyphs are left out, so an index in the
        // result is still the line number.
        std::string& out = result.emplace_back();
        bool startsInComment = !line.glyphs.empty() && line.glyphs.front().commentFlag;
        for (const Glyph& glyph : line.glyphs) {
            auto slot = static_cast<PaletteIndex>(glyph.paletteIndex);
            bool comment = slot == PaletteIndex::Comment || slot == PaletteIndex::MultiLineComment || startsInComment;
            if (comment && !includeComments) continue;
            if (slot == PaletteIndex::String && !includeStrings) continue;
            glyph.appendBytes(out);
        }
    }
    return result;
}

int CodeEditModel::appendBuffer(std::string& buffer, const Glyph& glyph, int column, int& width) const {
    if (glyph.character == '\t') {
        // A tab runs to the next multiple of tabWidth: with a width of 4, column 6 gets 2 spaces
        // and column 8 gets 4. It therefore needs the true column, not just the text.
        int spaces = tabWidth - column % tabWidth;
        buffer.append(spaces, ' ');
        width += spaces;
        return column + spaces;
    }
    int cells = 1;
    if (utf8Support) {
        glyph.appendBytes(buffer);
        // Single-byte glyphs take one cell without asking the hook; only longer ones can be wider.
        if (glyph.byteCount() > 1) cells = hooks.characterWidth(*this, glyph);
    } else if (glyph.character < 256 && std::isprint(static_cast<int>(glyph.character))) {
        buffer += static_cast<char>(glyph.character);
    } else {
        buffer += '?';
    }
    width += cells;
    return column + cells;
}

int CodeEditModel::getColumnsAt(int line) const {
    if (line < 0 || line >= getTotalLines()) return 0;
    return static_cast<int>(textLines[line].glyphs.size());
}

CodeEditCoordinates CodeEditModel::sanitizeCoordinates(const Coordinates& position) const {
    if (textLines.empty()) return {0, 0};
    int last = getTotalLines() - 1;
    if (position.line > last) return {last, getColumnsAt(last)};
    int line = std::max(0, position.line);
    return {line, std::clamp(position.column, 0, getColumnsAt(line))};
}

void CodeEditModel::advance(Coordinates& position) const {
    if (position.line < 0 || position.line >= getTotalLines()) return;
    // From the last glyph the step goes to the next line's start, not to the line's end. After the
    // last line this gives the line number getTotalLines(), where further calls change nothing.
    if (getColumnsAt(position.line) > position.column + 1) ++position.column;
    else position = {position.line + 1, 0};
}

void CodeEditModel::setLanguageDefinition(const LanguageDefinition& definition) {
    languageDefinition = definition;
    // A pattern that does not compile is skipped, and the others keep their order and slots.
    tokenRegexes.clear();
    for (const auto& [pattern, slot] : languageDefinition.tokenPatterns)
        if (auto matcher = CodeEditTokenMatcher::compile(pattern, languageDefinition.caseSensitive))
            tokenRegexes.emplace_back(std::move(matcher), slot);
}
