// Syntax colouring: lines are tokenised ten per frame, and block comments
// are found by one pass over the whole text once typing pauses.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "code_edit_model.h"

namespace {

constexpr int linesPerStep = 10;
constexpr int framesBeforeCommentPass = 60;

}  // namespace

// Widens the pending range to cover the new lines and any gap between: with 5 to 12 pending,
// colorize(20, 3) gives 5 to 23, the end being exclusive. A count of -1 reaches the text's end.
// Each call also puts the comment pass off to 60 frames from now.
void CodeEditModel::colorize(int fromLine, int count) {
    int64_t end = count == -1 ? getTotalLines() : std::min<int64_t>(int64_t{fromLine} + count, getTotalLines());
    colorRangeMin = std::max(0, std::min(colorRangeMin, fromLine));
    colorRangeMax = static_cast<int>(std::max<int64_t>({colorRangeMax, colorRangeMin, end}));
    commentPassFrame = frameNow() + framesBeforeCommentPass;
}

// Does one step per call. A comment pass that is due takes the whole call, so tokenising waits for
// the next one; commentPassFrame 0 means none is due. 25 pending lines take three calls, of 10, 10
// and 5.
void CodeEditModel::colorizeInternal() {
    if (textLines.empty()) return;
    if (commentPassFrame != 0 && frameNow() > commentPassFrame) {
        commentPass();
        commentPassFrame = 0;
        onColorized(true);
        return;
    }
    if (colorRangeMin >= colorRangeMax) return;
    int stepEnd = std::min(colorRangeMin + linesPerStep, colorRangeMax);
    colorizeRange(colorRangeMin, stepEnd);
    colorRangeMin = stepEnd;
    if (stepEnd == colorRangeMax) {
        // An empty range is a minimum of INT_MAX and a maximum of 0, so the next colorize takes
        // its own fromLine as the minimum.
        colorRangeMin = INT_MAX;
        colorRangeMax = 0;
    }
    onColorized(false);
}

void CodeEditModel::onColorized(bool commentPassDone) const {
    if (colorizedHandler) colorizedHandler(commentPassDone);
}

void CodeEditModel::colorizeRange(int fromLine, int toLine) {
    if (textLines.empty() || toLine <= fromLine) return;
    int end = std::clamp(toLine, 0, getTotalLines());
    std::string bytes;
    for (int line = std::max(0, fromLine); line < end; ++line) colorizeLine(textLines[line], bytes);
}

// Resets the line to Default, then walks its bytes. tokenRegexes is tried in order and the first
// match of non-zero length wins, so that order sets the priority. The bytes buffer is scratch
// space that colorizeRange reuses from line to line.
void CodeEditModel::colorizeLine(Line& line, std::string& bytes) {
    bytes.clear();
    // For each byte of the line, the glyph it belongs to: a token colours
    // every glyph whose first byte lies inside it.
    std::vector<int> firstByteOf;
    firstByteOf.reserve(line.glyphs.size() + 1);
    for (Glyph& glyph : line.glyphs) {
        firstByteOf.push_back(static_cast<int>(bytes.size()));
        glyph.appendBytes(bytes);
        glyph.paletteIndex = static_cast<uint8_t>(PaletteIndex::Default);
    }
    bool preprocessorLine = false;
    size_t glyphIndex = 0;
    size_t position = 0;
    std::string word;
    while (position < bytes.size()) {
        size_t length = 0;
        PaletteIndex slot = PaletteIndex::Default;
        for (const auto& [matcher, patternSlot] : tokenRegexes) {
            length = matcher->matchAt(bytes, position);
            if (length > 0) {
                slot = patternSlot;
                break;
            }
        }
        if (length == 0) {
            ++position;
            continue;
        }
        // Stays set for the rest of the line, so later identifiers are looked up only among
        // preprocIdentifiers.
        if (slot == PaletteIndex::Preprocessor) preprocessorLine = true;
        if (slot == PaletteIndex::Identifier) {
            word.assign(bytes, position, length);
            // Only the word is folded to lower case, so a case-insensitive language needs
            // lower-case entries in its tables.
            if (!languageDefinition.caseSensitive)
                for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto& definition = languageDefinition;
            if (preprocessorLine) {
                if (definition.preprocIdentifiers.count(word)) slot = PaletteIndex::PreprocIdentifier;
            } else if (definition.keywords.count(word)) {
                slot = PaletteIndex::Keyword;
            } else if (definition.identifiers.count(word)) {
                slot = PaletteIndex::KnownIdentifier;
            } else if (definition.preprocIdentifiers.count(word)) {
                slot = PaletteIndex::PreprocIdentifier;
            }
        }
        // glyphIndex only moves forward, as the tokens do. If a two-byte glyph stands before '=',
        // the first bytes are 0 and 2, so a token over byte 2 colours glyph 1.
        size_t tokenEnd = position + length;
        while (glyphIndex < firstByteOf.size() && static_cast<size_t>(firstByteOf[glyphIndex]) < position) ++glyphIndex;
        for (; glyphIndex < firstByteOf.size() && static_cast<size_t>(firstByteOf[glyphIndex]) < tokenEnd; ++glyphIndex)
            line.glyphs[glyphIndex].paletteIndex = static_cast<uint8_t>(slot);
        position = tokenEnd;
    }
}

// An empty delimiter never matches, nor does one that would run off either end of the line or that
// follows the guard character. A guard of 0 turns that last test off.
bool CodeEditModel::delimiterAt(const Line& line, int first, const std::string& delimiter) const {
    int length = static_cast<int>(delimiter.size());
    if (length == 0 || first < 0 || first + length > static_cast<int>(line.glyphs.size())) return false;
    for (int k = 0; k < length; ++k)
        if ((line.glyphs[first + k].character & 0xFF) != static_cast<unsigned char>(delimiter[k])) return false;
    uint32_t guard = languageDefinition.commentGuardChar;
    return !(guard != 0 && first > 0 && line.glyphs[first - 1].character == guard);
}

void CodeEditModel::commentPass() {
    // One line past the text, so it sorts after every real position and openedAt <= here is false
    // outside comments.
    const Coordinates noComment(getTotalLines(), 0);
    Coordinates openedAt = noComment;
    bool inString = false;
    int lineIndex = 0;
    int column = 0;
    // Moves to the next glyph in text order, passing over empty lines.
    auto step = [&] {
        ++column;
        while (lineIndex < getTotalLines() && column >= static_cast<int>(textLines[lineIndex].glyphs.size())) {
            ++lineIndex;
            column = 0;
        }
    };
    if (textLines.empty()) return;
    column = -1;
    step();
    while (lineIndex < getTotalLines()) {
        Line& line = textLines[lineIndex];
        Glyph& glyph = line.glyphs[column];
        const Coordinates here(lineIndex, column);
        bool inComment = openedAt <= here;
        if (inString) {
            glyph.commentFlag = inComment;
            if (glyph.character == '"') {
                if (column + 1 < static_cast<int>(line.glyphs.size()) && line.glyphs[column + 1].character == '"') {
                    step();
                    textLines[lineIndex].glyphs[column].commentFlag = inComment;
                } else {
                    inString = false;
                }
            } else if (glyph.character == '\\') {
                // The escaped glyph is stepped over so that an escaped quote does not end the
                // string. The step may leave the text, hence the check.
                step();
                if (lineIndex < getTotalLines()) textLines[lineIndex].glyphs[column].commentFlag = inComment;
            }
        } else if (glyph.character == '"') {
            inString = true;
            glyph.commentFlag = inComment;
        } else {
            if (delimiterAt(line, column, languageDefinition.commentStart)) openedAt = here;
            glyph.commentFlag = openedAt <= here;
            int endLength = static_cast<int>(languageDefinition.commentEnd.size());
            if (delimiterAt(line, column + 1 - endLength, languageDefinition.commentEnd)) openedAt = noComment;
        }
        step();
    }
}
