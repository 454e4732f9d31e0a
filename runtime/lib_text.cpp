// Texts arrive as UTF-8. lcase, ucase, split, starts_with and ends_with work
// on the bytes; like, regex and FIND work on code points, so a text that is
// not well-formed UTF-8 is refused there with "Invalid string" rather than
// matched by guesswork.
#include "lib_text.h"

#include <optional>
#include <string>
#include <vector>

#include "lib_common.h"
#include "encoding.h"
#include "lm_memory.h"
#include "lmp_hooks.h"
#include "lmp_types.h"
#include "text.h"
#include "text_regex.h"

namespace {

// The list is made, filled and only then pushed, which gives it its holder.
template <typename Element>
int push_list(lm_interpreter_t* s, void** l, const std::vector<Element>& elements) {
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    if (int result = lm_init_coll(s, l, &list)) return result;
    int result = LM_FUNC_OK;
    for (std::size_t i = 0; i < elements.size() && result == LM_FUNC_OK; ++i) {
        lm_value_t key, element;
        lmp_make_value(s, l, key, (int)i);
        lmp_make_value(s, l, element, elements[i]);
        result = lm_set_coll(s, l, list, key, element);
    }
    int pushed = lm_push_value(s, l, list);
    return result != LM_FUNC_OK ? result : pushed;
}

int raise_one_off(lm_interpreter_t* s, void** l, const char* message) {
    lmp_set_one_off_error_message(lmp_get_interpreter_plus(s), message);
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LMP_ABORT_ONE_OFF);
}

// Pops the given number of strings inside the bracket.
int pop_texts(lm_interpreter_t* s, void** l, std::string* a, std::string* b = nullptr) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lmp_pop_stdstring(s, l, a)) return result;
    if (b) {
        if (int result = lmp_pop_stdstring(s, l, b)) return result;
    }
    return lm_attempt_close_bracket(s, l);
}

// Both texts as code points, or "Invalid string" raised.
int widen(lm_interpreter_t* s, void** l, const std::string& a, const std::string& b, std::wstring& wa,
          std::wstring& wb) {
    std::optional<std::wstring> first = Encoding::toWide(a.c_str());
    std::optional<std::wstring> second = Encoding::toWide(b.c_str());
    if (!first || !second) return lm_raise_error(s, l, LM_INVALID_STRING, LM_FUNC_ERR);
    wa = std::move(*first);
    wb = std::move(*second);
    return LM_FUNC_OK;
}

// The script's wildcards: `*` any run of characters, `?` exactly one. Only
// the latest star is ever retried, which is enough because an earlier star
// can absorb whatever a later one would have: O(text * pattern) time.
bool like_wildcard(const std::wstring& text, const std::wstring& pattern) {
    std::size_t t = 0, p = 0;
    std::size_t star = std::wstring::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

int change_case(lm_interpreter_t* s, void** l, void (*convert)(std::string&)) {
    std::string text;
    if (int result = pop_texts(s, l, &text)) return result;
    convert(text);
    return lmp_push_stdstring(s, l, text);
}

int lcase(lm_interpreter_t* s, void** l) { return change_case(s, l, Text::toLowerCase); }
int ucase(lm_interpreter_t* s, void** l) { return change_case(s, l, Text::toUpperCase); }

int split(lm_interpreter_t* s, void** l) {
    std::string text, delimiters;
    if (int result = pop_texts(s, l, &text, &delimiters)) return result;
    return push_list(s, l, Text::split(text, delimiters));
}

// Case is ignored unless the optional third argument is 0.
int test_affix(lm_interpreter_t* s, void** l, bool (*test)(const char*, const char*, bool)) {
    std::string text, affix;
    int ignoreCase = 1;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lmp_pop_stdstring(s, l, &text)) return result;
    if (int result = lmp_pop_stdstring(s, l, &affix)) return result;
    if (lm_has_arg(s, l)) {
        if (int result = lm_pop_int(s, l, &ignoreCase)) return result;
    }
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    return lm_push_int(s, l, test(text.c_str(), affix.c_str(), ignoreCase != 0) ? 1 : 0);
}

int starts_with(lm_interpreter_t* s, void** l) { return test_affix(s, l, text_starts_with); }
int ends_with(lm_interpreter_t* s, void** l) { return test_affix(s, l, text_ends_with); }

int like(lm_interpreter_t* s, void** l) {
    std::string text, pattern;
    if (int result = pop_texts(s, l, &text, &pattern)) return result;
    std::wstring wideText, widePattern;
    if (int result = widen(s, l, text, pattern, wideText, widePattern)) return result;
    return lm_push_int(s, l, like_wildcard(wideText, widePattern) ? 1 : 0);
}

int regex(lm_interpreter_t* s, void** l) {
    std::string text, pattern;
    if (int result = pop_texts(s, l, &text, &pattern)) return result;
    std::wstring wideText, widePattern;
    if (int result = widen(s, l, text, pattern, wideText, widePattern)) return result;
    std::vector<std::size_t> starts;
    switch (text_regex_search(wideText, widePattern, starts)) {
    case RegexOutcome::Found: return push_list(s, l, std::vector<int>(starts.begin(), starts.end()));
    case RegexOutcome::NotFound: return lm_push_value(s, l, lmp_nil());
    case RegexOutcome::BadPattern: return raise_one_off(s, l, "Invalid regular expression");
    case RegexOutcome::TooCostly: break;
    }
    return raise_one_off(s, l, "Regular expression too complex");
}

int format(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

// FIND(text, part [, start]) on plain texts: the code-point index of the
// first occurrence of part from start on, or -1. An empty part is never
// found, and a negative start searches from the beginning.
int find_part(lm_interpreter_t* s, void** l, std::string& text, std::string& part, int& start) {
    if (lmp_pop_stdstring(s, l, &text) || lmp_pop_stdstring(s, l, &part))
        return lm_raise_error(s, l, LM_STRING_EXPECTED, LM_FUNC_ERR);
    if (lm_has_arg(s, l) && lm_pop_int(s, l, &start)) return lm_raise_error(s, l, LM_INTEGER_EXPECTED, LM_FUNC_ERR);
    return LM_FUNC_OK;
}

bool find_in_text(int* ret, lm_interpreter_t* s, void** l, CommonStackedInfo* info) {
    std::string text, part;
    int start = 0;
    *ret = find_part(s, l, text, part, start);
    if (*ret != LM_FUNC_OK) {
        info->error_raised = true;
        lm_push_int(s, l, 0);
        return false;
    }
    std::wstring wideText, widePart;
    *ret = widen(s, l, text, part, wideText, widePart);
    if (*ret != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
    std::size_t at = widePart.empty() || from >= wideText.size() ? std::wstring::npos : wideText.find(widePart, from);
    *ret = lm_push_int(s, l, at == std::wstring::npos ? -1 : static_cast<int>(at));
    if (*ret != LM_FUNC_OK) *ret = LM_FUNC_ERR;
    return *ret == LM_FUNC_OK;
}

}  // namespace

void use_lib_text(LMPInterpreter* p, bool first) {
    if (first) common_add_stk_handler(COMMON_FIND, COMMON_ANY_ARGUMENT, find_in_text);
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lm_register_func(s, "lcase", lcase);
    lm_register_func(s, "ucase", ucase);
    lm_register_func(s, "split", split);
    lm_register_func(s, "starts_with", starts_with);
    lm_register_func(s, "ends_with", ends_with);
    lm_register_func(s, "like", like);
    lm_register_func(s, "regex", regex);
    lm_register_func(s, "format", format);
}
