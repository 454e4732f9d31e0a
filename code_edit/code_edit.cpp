/*
 * Connects the shared editor model to SDL. The constructor gives the model a hook table, through
 * which the model asks for frame numbers, the clipboard, glyph widths, table keys and page size,
 * or sends back scrolling and typed units. The other functions supply palettes, time and character
 * sizes.
 */
#include "code_edit.h"

#include <SDL_clipboard.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "code_edit_palettes.h"
#include "code_edit_utf8.h"

namespace {

void setSdlClipboard(const char* text) { SDL_SetClipboardText(text); }

// SDL_GetClipboardText hands over memory that the caller must release with SDL_free, so the text
// is copied first; a null result becomes an empty string.
std::string sdlClipboard() {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

}  // namespace

// The casts hold only for a model that is a CodeEdit, as it is with the constructor below.
const CodeEditHooks CodeEdit::sdlHooks = {
    [](const CodeEditModel& model) { return static_cast<const CodeEdit&>(model).frameCount; },
    setSdlClipboard,
    sdlClipboard,
    [](const CodeEditModel& model, const CodeEditGlyph& glyph) {
        return static_cast<const CodeEdit&>(model).getCharacterWidth(glyph);
    },
    [](CodeEditModel& model, bool toTop) { static_cast<CodeEdit&>(model).scrollToCursor(toTop); },
    [](const CodeEditModel& model, CodeEditKey key) { return static_cast<const CodeEdit&>(model).isTableKeyPressed(key); },
    [](CodeEditModel& model, char16_t unit) { static_cast<CodeEdit&>(model).addInputCharacter(unit); },
    [](const CodeEditModel& model) { return static_cast<const CodeEdit&>(model).getPageSize(); },
};

CodeEdit::CodeEdit() : CodeEditModel(sdlHooks, LanguageDefinition::C(), DarkPalette()) {}

CodeEdit::~CodeEdit() = default;

const CodeEdit::Palette& CodeEdit::DarkPalette() { return codeEditSdlPalettes().dark; }
const CodeEdit::Palette& CodeEdit::LightPalette() { return codeEditSdlPalettes().light; }
const CodeEdit::Palette& CodeEdit::RetroBluePalette() { return codeEditSdlPalettes().retroBlue; }

// Printable codes up to 255 take one column; the bound also keeps std::isprint within its valid
// arguments. Another glyph takes two when the character is wider than a cell: 16 against 8 gives
// 2.
int CodeEdit::getCharacterWidth(const Glyph& glyph) const {
    unsigned int c = glyph.codepoint ? glyph.codepoint : charFromPacked(glyph.character);
    if (c <= 255 && std::isprint(static_cast<int>(c))) return 1;
    return characterSize.x > cellSize[0] ? 2 : 1;
}

long long CodeEdit::realClock(bool systemClock) {
    auto since = systemClock ? std::chrono::system_clock::now().time_since_epoch()
                             : std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

void CodeEdit::setCharacterSize(const Vec2& size) { characterSize = {std::max(1.0f, size.x), std::max(1.0f, size.y)}; }
