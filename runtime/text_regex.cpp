// The standard library's matcher explores alternatives by recursion, one
// frame per step of a match attempt, and backtracks without limit. Three
// bounds keep it safe on a 1 MiB fiber stack:
// - the compiler descends once per term and once per open group, so the
//   pattern's length and nesting are limited before it starts, and the
//   compiled pattern may have few states, which bounds every run of steps
//   that consume no character;
// - the text is read through an iterator that charges each read and
//   comparison to a step budget and measures how deep the stack has grown;
// - when the backtracking search grows too deep, the search is run again
//   with the library's breadth-first matcher, whose depth does not depend
//   on the text (patterns with back-references cannot take that road).
//
// The state limit is a macro the library reads when its templates are
// instantiated; the private traits type below makes every instantiation of
// this file its own, so the limit cannot leak into other code.
#define _GLIBCXX_REGEX_STATE_LIMIT 1000
// GCC's flow analysis misreads the library's own state copies inside the
// regex compiler as uninitialised; the warning is about library code only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "text_regex.h"

#include <cstdint>
#include <iterator>
#include <new>
#include <regex>
#include <stdexcept>

namespace {

constexpr std::uint64_t STEP_BUDGET = 5'000'000;
constexpr std::uintptr_t STACK_BUDGET = 256 * 1024;
constexpr std::size_t PATTERN_LIMIT = 256;
constexpr int NESTING_LIMIT = 32;

struct ScriptRegexTraits : std::regex_traits<wchar_t> {};
using ScriptRegex = std::basic_regex<wchar_t, ScriptRegexTraits>;

struct BudgetSpent {};
struct StackSpent {};

class Meter {
public:
    Meter() : base_(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))) {}

    void restart() { steps_ = 0; }

    void charge() {
        if (++steps_ > STEP_BUDGET) throw BudgetSpent{};
        auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        if (base_ > here && base_ - here > STACK_BUDGET) throw StackSpent{};
    }

private:
    std::uintptr_t base_;
    std::uint64_t steps_ = 0;
};

class MeteredIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = wchar_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const wchar_t*;
    using reference = const wchar_t&;

    MeteredIterator() = default;
    MeteredIterator(const wchar_t* at, Meter* meter) : at_(at), meter_(meter) {}

    reference operator*() const {
        if (meter_) meter_->charge();
        return *at_;
    }
    MeteredIterator& operator++() {
        ++at_;
        return *this;
    }
    MeteredIterator operator++(int) {
        MeteredIterator before = *this;
        ++at_;
        return before;
    }
    MeteredIterator& operator--() {
        --at_;
        return *this;
    }
    MeteredIterator operator--(int) {
        MeteredIterator before = *this;
        --at_;
        return before;
    }
    friend bool operator==(const MeteredIterator& a, const MeteredIterator& b) {
        if (a.meter_) a.meter_->charge();
        return a.at_ == b.at_;
    }
    const wchar_t* at() const { return at_; }

private:
    const wchar_t* at_ = nullptr;
    Meter* meter_ = nullptr;
};

constexpr std::size_t COUNT_DIGITS_LIMIT = 6;

std::size_t digits_at(const std::wstring& pattern, std::size_t at) {
    std::size_t end = at;
    while (end < pattern.size() && pattern[end] >= L'0' && pattern[end] <= L'9') ++end;
    return end - at;
}

// The library reads repetition counts and back-reference numbers into a
// signed integer without checking for overflow, so long digit runs in
// either place are refused before it sees them.
bool counts_within_limit(const std::wstring& pattern, std::size_t at) {
    std::size_t digits = digits_at(pattern, at);
    if (digits > COUNT_DIGITS_LIMIT) return false;
    if (at + digits < pattern.size() && pattern[at + digits] == L',')
        return digits_at(pattern, at + digits + 1) <= COUNT_DIGITS_LIMIT;
    return true;
}

// Groups opened inside one another (not counting escaped brackets or those
// in a character class), and the numbers the compiler reads, stay small.
bool pattern_within_limits(const std::wstring& pattern) {
    int depth = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        wchar_t c = pattern[i];
        if (c == L'\\') {
            if (!counts_within_limit(pattern, i + 1)) return false;
            ++i;
        } else if (inClass) {
            inClass = c != L']';
        } else if (c == L'[') {
            inClass = true;
        } else if (c == L'{' && !counts_within_limit(pattern, i + 1)) {
            return false;
        } else if (c == L'(' && ++depth > NESTING_LIMIT) {
            return false;
        } else if (c == L')' && depth > 0) {
            --depth;
        }
    }
    return true;
}

bool search(const std::wstring& text, const ScriptRegex& re, Meter& meter, std::vector<std::size_t>& starts) {
    meter.restart();
    MeteredIterator begin(text.data(), &meter);
    MeteredIterator end(text.data() + text.size(), &meter);
    std::match_results<MeteredIterator> found;
    if (!std::regex_search(begin, end, found, re)) return false;
    starts.clear();
    for (const auto& group : found) {
        const wchar_t* at = group.matched ? group.first.at() : end.at();
        starts.push_back(static_cast<std::size_t>(at - text.data()));
    }
    return true;
}

}  // namespace

RegexOutcome text_regex_search(const std::wstring& text, const std::wstring& pattern,
                               std::vector<std::size_t>& starts) {
    starts.clear();
    if (pattern.size() > PATTERN_LIMIT || !pattern_within_limits(pattern)) return RegexOutcome::TooCostly;
    Meter meter;
    try {
        const auto grammar = std::regex_constants::ECMAScript;
        try {
            ScriptRegex re(pattern, grammar);
            return search(text, re, meter, starts) ? RegexOutcome::Found : RegexOutcome::NotFound;
        } catch (const StackSpent&) {
            ScriptRegex breadthFirst(pattern, grammar | std::regex_constants::__polynomial);
            return search(text, breadthFirst, meter, starts) ? RegexOutcome::Found : RegexOutcome::NotFound;
        }
    } catch (const std::regex_error& e) {
        switch (e.code()) {
        case std::regex_constants::error_complexity:
        case std::regex_constants::error_space:
        case std::regex_constants::error_stack: return RegexOutcome::TooCostly;
        default: return RegexOutcome::BadPattern;
        }
    } catch (const BudgetSpent&) {
        return RegexOutcome::TooCostly;
    } catch (const StackSpent&) {
        return RegexOutcome::TooCostly;
    } catch (const std::bad_alloc&) {
        return RegexOutcome::TooCostly;
    } catch (const std::length_error&) {
        return RegexOutcome::TooCostly;
    }
}
