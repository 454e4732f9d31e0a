#pragma once
// A language definition: what the colouring of one language reads.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "code_edit_types.h"

struct CodeEditIdentifier {
    CodeEditCoordinates location;
    std::string declaration;
};

struct CodeEditLanguage {
    using TokenPattern = std::pair<std::string, CodeEditPaletteIndex>;

    std::string name;
    std::unordered_set<std::string> keywords;
    std::unordered_map<std::string, CodeEditIdentifier> identifiers;
    std::unordered_map<std::string, CodeEditIdentifier> preprocIdentifiers;
    std::string commentStart;
    std::string commentEnd;
    uint32_t commentGuardChar = 0;
    std::vector<TokenPattern> tokenPatterns;
    bool caseSensitive = true;

    static CodeEditLanguage AngelScript();
    static CodeEditLanguage C();
    static CodeEditLanguage CPlusPlus();
    static CodeEditLanguage GLSL();
    static CodeEditLanguage HLSL();
    static CodeEditLanguage Lua();
    static CodeEditLanguage SQL();
    // The BASIC dialect with the identifier table of the SDL editor, and
    // with the longer one of the ImGui twin.
    static CodeEditLanguage ORVANE();
    static CodeEditLanguage ORVANETwin();
    // Wren, which only the driver's code-edit control installs.
    static CodeEditLanguage Wren();
};
