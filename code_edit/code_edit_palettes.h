#pragma once
// The three built-in palettes of each face; the ImGui twin draws its
// selection half transparent over the text.
#include "code_edit_types.h"

struct CodeEditPalettes {
    const CodeEditPalette& dark;
    const CodeEditPalette& light;
    const CodeEditPalette& retroBlue;
};

const CodeEditPalettes& codeEditSdlPalettes();
const CodeEditPalettes& codeEditImGuiPalettes();
