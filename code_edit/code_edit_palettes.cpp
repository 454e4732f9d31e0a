/*
 * Builds the fixed colour tables of both faces at compile time. The SDL face takes the three base
 * tables as written, while the ImGui face takes copies that differ in the selection slot alone.
 * Each accessor hands out one shared set of references to these tables, so no palette is copied
 * and the references hold until the program ends.
 */
#include "code_edit_palettes.h"

namespace {

constexpr size_t selection = static_cast<size_t>(CodeEditPaletteIndex::Selection);

constexpr CodeEditPalette dark = {
    0xFFFFFFFF, 0xFFD69C56, 0xFFA8CEB5, 0xFF859DD6, 0xFF70A0E0, 0xFFB4B4B4, 0xFF409090, 0xFFDADADA,
    0xFFB0C94E, 0xFFC040A0, 0xFF4AA657, 0xFF4AA657, 0xFF2C2C2C, 0xFFE0E0E0, 0xFFA06020, 0x804D00FF,
    0x40F08000, 0xFFAF912B, 0x40000000, 0x40808080, 0x40A0A0A0, 0xFF84F2EF, 0xFF307457, 0xFFFA955F};
constexpr CodeEditPalette light = {
    0xFF000000, 0xFFFF0C06, 0xFF008000, 0xFF2020A0, 0xFF304070, 0xFF000000, 0xFF409090, 0xFF404040,
    0xFF606010, 0xFFC040A0, 0xFF205020, 0xFF405020, 0xFFFFFFFF, 0xFF000000, 0xFF600000, 0xA00010FF,
    0x80F08000, 0xFF505000, 0x40000000, 0x40808080, 0x40000000, 0xFF84F2EF, 0xFF307457, 0xFFFA955F};
constexpr CodeEditPalette retroBlue = {
    0xFF00FFFF, 0xFFFFFF00, 0xFF00FF00, 0xFF808000, 0xFF808000, 0xFFFFFFFF, 0xFF008000, 0xFF00FFFF,
    0xFFFFFFFF, 0xFFFF00FF, 0xFF808080, 0xFF404040, 0xFF800000, 0xFF0080FF, 0xFFFFFF00, 0xA00000FF,
    0x80FF8000, 0xFF808000, 0x40000000, 0x40808080, 0x40000000, 0xFF84F2EF, 0xFF307457, 0xFFFA955F};

constexpr CodeEditPalette halfSelection(CodeEditPalette palette) {
    // Keeps the three colour bytes and replaces the top one, the alpha, with 0x80: 0xFFA06020
    // would become 0x80A06020. The parameter is a copy, so the base palette stays unchanged.
    palette[selection] = (palette[selection] & 0x00FFFFFFu) | 0x80000000u;
    return palette;
}

constexpr CodeEditPalette twinDark = halfSelection(dark);
constexpr CodeEditPalette twinLight = halfSelection(light);
constexpr CodeEditPalette twinRetroBlue = halfSelection(retroBlue);

}  // namespace

const CodeEditPalettes& codeEditSdlPalettes() {
    static const CodeEditPalettes palettes{dark, light, retroBlue};
    return palettes;
}

const CodeEditPalettes& codeEditImGuiPalettes() {
    static const CodeEditPalettes palettes{twinDark, twinLight, twinRetroBlue};
    return palettes;
}
