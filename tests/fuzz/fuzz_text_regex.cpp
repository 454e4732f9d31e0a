// The bounded regex search on arbitrary patterns and texts: the input up to
// its first newline is the pattern, the rest the text, both read as bytes
// widened one to one. It must answer or refuse, never crash or hang.
#include <cstdint>
#include <string>
#include <vector>

#include "text_regex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring input(data, data + size);
    std::size_t newline = input.find(L'\n');
    std::wstring pattern = input.substr(0, newline);
    std::wstring text = newline == std::wstring::npos ? std::wstring() : input.substr(newline + 1);
    std::vector<std::size_t> starts;
    if (text_regex_search(text, pattern, starts) == RegexOutcome::Found) {
        for (std::size_t at : starts)
            if (at > text.size()) __builtin_trap();
    }
    return 0;
}
