// Arbitrary bytes into the code editor: they come back unchanged up to the
// first NUL, and every language colours them and finds block comments.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "code_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string expected(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
    using L = CodeEdit::LanguageDefinition;
    static CodeEdit editors[9];
    static bool installed = false;
    if (!installed) {
        int i = 0;
        for (auto definition : {L::AngelScript, L::C, L::CPlusPlus, L::GLSL, L::HLSL, L::Lua, L::SQL, L::ORVANE, L::Wren})
            editors[i++].setLanguageDefinition(definition());
        installed = true;
    }
    for (CodeEdit& editor : editors) {
        editor.setText(bytes);
        if (editor.getText("\n") != expected) abort();
        editor.colorizeRange(0, editor.getTotalLines());
        editor.setFrameCount(editor.getFrameCount() + 61);
        editor.colorizeInternal();
    }
    return 0;
}
