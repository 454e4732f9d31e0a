#pragma once
// Regular-expression search for scripts: the ECMAScript grammar over wide
// texts, with the work any pattern and text may cause bounded, so that a
// script cannot exhaust a fiber's stack or stall its interpreter.
#include <cstddef>
#include <string>
#include <vector>

enum class RegexOutcome { Found, NotFound, BadPattern, TooCostly };

// On Found, `starts` holds the index where the match starts, then for each
// capture group the index where its match starts (the text's length for a
// group that took no part).
RegexOutcome text_regex_search(const std::wstring& text, const std::wstring& pattern,
                               std::vector<std::size_t>& starts);
