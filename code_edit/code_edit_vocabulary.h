/*
 * Declares read-only word lists in pairs, keywords and identifiers for one language, with a second
 * identifier list for the basic family. A span is only a pointer and a length, so passing one on
 * copies no words and the table behind it must stay alive. The extern is needed because a const at
 * namespace scope is otherwise private to each source file that includes the header.
 */
#pragma once
// The vocabularies the language definitions are filled from, each a
// constant table in the order its factory inserts it.
#include <span>
#include <string_view>

namespace code_edit_vocabulary {

extern const std::span<const std::string_view> basicKeywords;
extern const std::span<const std::string_view> basicIdentifiers;
extern const std::span<const std::string_view> basicTwinIdentifiers;
extern const std::span<const std::string_view> wrenKeywords;
extern const std::span<const std::string_view> wrenIdentifiers;
extern const std::span<const std::string_view> cKeywords;
extern const std::span<const std::string_view> cIdentifiers;
extern const std::span<const std::string_view> cppKeywords;
extern const std::span<const std::string_view> cppIdentifiers;
extern const std::span<const std::string_view> angelScriptKeywords;
extern const std::span<const std::string_view> angelScriptIdentifiers;
extern const std::span<const std::string_view> hlslKeywords;
extern const std::span<const std::string_view> hlslIdentifiers;
extern const std::span<const std::string_view> luaKeywords;
extern const std::span<const std::string_view> luaIdentifiers;
extern const std::span<const std::string_view> sqlKeywords;
extern const std::span<const std::string_view> sqlIdentifiers;

}  // namespace code_edit_vocabulary
