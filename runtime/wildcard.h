#pragma once
// File-name wildcards over any character type, case-sensitive, whole text:
// `*` matches any run of characters, `?` one character or none. The text
// library matches bytes with it, folder listings code points.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

// The pattern read as a small automaton: state j means "pattern[0, j) has
// matched so far". `*` and `?` may match nothing, so a state reaching one of
// them also reaches the state after it; then each text character moves
// every live state at once. One row of states replaces the recursive
// search's backtracking, so long texts and star-heavy patterns cost no more
// than text length times pattern length.
template <typename Char>
bool wildcard_match(const Char* text, const Char* pattern) {
    const std::size_t m = std::basic_string_view<Char>(pattern).size();
    std::vector<char> live(m + 1, 0), next(m + 1, 0);
    auto close = [&](std::vector<char>& states) {
        for (std::size_t j = 0; j < m; ++j) {
            if (states[j] && (pattern[j] == Char('*') || pattern[j] == Char('?'))) states[j + 1] = 1;
        }
    };
    live[0] = 1;
    close(live);
    for (const Char* t = text; *t; ++t) {
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t j = 0; j < m; ++j) {
            if (!live[j]) continue;
            if (pattern[j] == Char('*')) {
                next[j] = 1;
            } else if (pattern[j] == Char('?') || pattern[j] == *t) {
                next[j + 1] = 1;
            } else {
                continue;
            }
            any = true;
        }
        if (!any) return false;
        close(next);
        live.swap(next);
    }
    return live[m] != 0;
}
