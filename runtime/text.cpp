/*
 * Converts, searches and cuts up byte strings, and turns numbers into text and back. Number output
 * goes through one path: a string stream is given its locale, width, fill and flags, then writes a
 * single value. Integer input goes through parse_long, which reports whether the whole text was
 * read, and each caller decides from that what to store. Case conversion walks whole UTF-8
 * characters and changes only those one byte wide, which also lets the affix tests compare lowered
 * copies at unchanged offsets. Apart from the locale object made once, nothing is kept between
 * calls.
 */
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "encoding.h"
#include "wildcard.h"

// A function-local static is set up once even when several threads come first together, and the
// reference stays valid afterwards.
const std::locale& patch_locale() {
    static const std::locale classic = std::locale::classic();
    return classic;
}

namespace {

const char* const WHITE_SPACE = " \f\n\r\t\v";

// Steps by the width of each character, so the bytes of a longer one are never passed to convert.
// What was converted before a stop at width 0 stays converted.
template <typename Convert> void convert_single_bytes(char* buffer, std::size_t length, Convert convert) {
    std::size_t i = 0;
    while (i < length) {
        int width = encoding_expect_utf8_char(buffer + i);
        if (width == 0) return;
        // The cast to unsigned char matters: the C case functions are undefined for negative
        // values other than EOF.
        if (width == 1) buffer[i] = static_cast<char>(convert(static_cast<unsigned char>(buffer[i])));
        i += static_cast<std::size_t>(width);
    }
}

// These are the one-argument C functions, which follow the C locale of the process and not
// patch_locale().
int lower(unsigned char c) { return std::tolower(c); }
int upper(unsigned char c) { return std::toupper(c); }

std::locale environment_locale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // The environment names a locale that is not installed.
        return patch_locale();
    }
}

// The requested flags join the stream's. Within a field that holds one
// choice (base, float notation, adjustment) the requested choice replaces the
// stream's own, or a requested hex would sit beside the default dec and be
// ignored.
void apply_flags(std::ios_base& out, std::ios::fmtflags flags) {
    const std::ios::fmtflags fields[] = {std::ios::basefield, std::ios::floatfield, std::ios::adjustfield};
    std::ios::fmtflags rest = flags;
    for (std::ios::fmtflags field : fields) {
        // The two-argument setf clears the field before setting it, so a requested hex takes the
        // place of dec. A field the caller did not mention keeps the stream's setting.
        if (flags & field) out.setf(flags & field, field);
        rest &= ~field;
    }
    // What is left are independent flags such as showbase or uppercase, which can simply be added.
    out.setf(rest);
}

// The width holds for the next formatted output only, so the stream suits exactly one value. With
// width 5 and fill '0', 42 comes out as 00042.
std::ostringstream number_stream(const std::locale& locale, unsigned short width, char fill,
                                 std::ios::fmtflags flags) {
    std::ostringstream out;
    out.imbue(locale);
    out.width(width);
    out.fill(fill);
    apply_flags(out, flags);
    return out;
}

// Without a float notation flag the precision counts significant digits: 3.14159265 at 6 gives
// 3.14159. With std::ios::fixed it counts the digits after the point and gives 3.141593.
std::string real_to_string(double value, unsigned short precision, unsigned short width, char fill,
                           std::ios::fmtflags flags) {
    std::ostringstream out = number_stream(patch_locale(), width, fill, flags);
    out.precision(precision);
    out << value;
    return out.str();
}

template <typename V>
std::string integer_to_string(V value, unsigned short width, char fill, std::ios::fmtflags flags, bool localized) {
    std::ostringstream out = number_stream(localized ? environment_locale() : patch_locale(), width, fill, flags);
    out << value;
    return out.str();
}

// strtol in base 0 over the whole text; `consumed` tells whether it all was.
long parse_long(const std::string& text, bool& consumed) {
    const char* begin = text.c_str();
    char* end = nullptr;
    long value = std::strtol(begin, &end, 0);
    consumed = end == begin + text.size();
    return value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lowered(const char* text) {
    std::string copy = text;
    Text::toLowerCase(copy);
    return copy;
}

// Whether `part` is the first (or, with `atEnd`, the last) bytes of `text`.
bool affix_matches(const char* text, const char* part, bool atEnd, bool ignoreCase) {
    std::size_t textLength = std::strlen(text);
    std::size_t partLength = std::strlen(part);
    if (partLength == 0 || partLength > textLength) return false;
    std::size_t at = atEnd ? textLength - partLength : 0;
    if (!ignoreCase) return std::memcmp(text + at, part, partLength) == 0;
    return lowered(text).compare(at, partLength, lowered(part)) == 0;
}

}  // namespace

void Text::toLowerCase(std::string& text) { toLowerCase(text.data(), text.size()); }

void Text::toLowerCase(char* buffer, std::size_t length) { convert_single_bytes(buffer, length, lower); }

void Text::toUpperCase(std::string& text) { toUpperCase(text.data(), text.size()); }

void Text::toUpperCase(char* buffer, std::size_t length) { convert_single_bytes(buffer, length, upper); }

std::string Text::toString(float value, unsigned short precision, unsigned short width, char fill,
                           std::ios::fmtflags flags) {
    return real_to_string(value, precision, width, fill, flags);
}

std::string Text::toString(double value, unsigned short precision, unsigned short width, char fill,
                           std::ios::fmtflags flags) {
    return real_to_string(value, precision, width, fill, flags);
}

// Defines both overloads for one integer type. The short one passes no width, a space as fill and
// no flags, so the stream's decimal default applies.
#define ORVANE_TEXT_INTEGER_TO_STRING(V)                                                              \
    std::string Text::toString(V value, unsigned short width, char fill, std::ios::fmtflags flags,   \
                               bool localized) {                                                     \
        return integer_to_string(value, width, fill, flags, localized);                              \
    }                                                                                                 \
    std::string Text::toString(V value, bool localized) {                                            \
        return integer_to_string(value, 0, ' ', std::ios::fmtflags(0), localized);                   \
    }
// This list has to match the integer overloads declared in the class; a type missing here would
// fail at link time once used.
ORVANE_TEXT_INTEGER_TO_STRING(int)
ORVANE_TEXT_INTEGER_TO_STRING(unsigned int)
ORVANE_TEXT_INTEGER_TO_STRING(long)
ORVANE_TEXT_INTEGER_TO_STRING(long long)
ORVANE_TEXT_INTEGER_TO_STRING(unsigned long)
ORVANE_TEXT_INTEGER_TO_STRING(unsigned long long)
#undef ORVANE_TEXT_INTEGER_TO_STRING

std::string Text::toString(bool value, bool yesNo) {
    if (yesNo) return value ? "yes" : "no";
    return value ? "true" : "false";
}

// Comparing the end pointer with the full size also rejects text with a zero byte inside, where
// strtod stops early. "1.5x" stores 1.5 and returns false; empty text stores 0 and returns true.
bool Text::fromString(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    out = std::strtod(begin, &end);
    return end == begin + text.size();
}

bool Text::fromString(const std::string& text, int& out) {
    bool consumed = false;
    long value = parse_long(text, consumed);
    if (consumed) out = static_cast<int>(value);
    return consumed;
}

bool Text::fromString(const std::string& text, unsigned int& out) {
    bool consumed = false;
    long value = parse_long(text, consumed);
    if (consumed) out = static_cast<unsigned int>(value);
    return consumed;
}

bool Text::fromString(const std::string& text, long& out) {
    bool consumed = false;
    out = parse_long(text, consumed);
    return consumed;
}

bool Text::fromString(const std::string& text, bool& out) {
    if (text == "yes" || text == "true") {
        out = true;
    } else if (text == "no" || text == "false") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// One pass over the text for each byte in chars, which must be a zero-terminated string. The order
// of the remaining bytes is kept.
void Text::removeChars(std::string& text, const char* chars) {
    for (const char* c = chars; *c; ++c) text.erase(std::remove(text.begin(), text.end(), *c), text.end());
}

// Text of white space alone has no first byte to keep and gives an empty string. For "  ab " first
// is 2 and last is 3, so two bytes are taken.
std::string Text::trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos) return std::string();
    std::size_t last = text.find_last_not_of(WHITE_SPACE);
    return text.substr(first, last - first + 1);
}

std::size_t Text::indexOf(const std::string& text, char c, std::size_t from) { return text.find(c, from); }

std::size_t Text::indexOf(const std::string& text, const std::string& part, std::size_t from) {
    return text.find(part, from);
}

// Empty text succeeds with an empty prefix and the number 0. Text that ends in no digit is copied
// whole to prefix, with number left at -1. "Map12" is cut at offset 3 into "Map" and 12.
bool Text::numPostfix(const std::string& text, std::string& prefix, int& number) {
    prefix.clear();
    number = -1;
    if (text.empty()) {
        number = 0;
        return true;
    }
    if (!is_digit(text.back())) {
        prefix = text;
        return false;
    }
    std::size_t runStart = text.size();
    while (runStart > 0 && is_digit(text[runStart - 1])) --runStart;
    prefix = text.substr(0, runStart);
    bool consumed = false;
    long value = parse_long(text.substr(runStart), consumed);
    if (consumed) number = static_cast<int>(value);
    return true;
}

// With "," as the delimiter and a limit of 1, "a,b,c" gives "a" and "b,c". Empty text gives one
// empty piece.
std::vector<std::string> Text::split(const std::string& text, const std::string& delimiters,
                                     unsigned int maxSplits) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    unsigned int passes = 0;
    for (;;) {
        std::size_t pos = text.find_first_of(delimiters, start);
        // Equal positions mean either that delimiters stand at the start of the text or that both
        // are npos, after trailing delimiters used up the text. Leading delimiters are skipped but
        // still count as a pass against the limit.
        if (pos == start) {
            if (start == std::string::npos) break;
            start = text.find_first_not_of(delimiters, start);
            ++passes;
            continue;
        }
        if (pos == std::string::npos || (maxSplits != 0 && passes == maxSplits)) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, pos - start));
        // Skips the whole run of delimiters, so the next piece begins on a byte that is kept.
        start = text.find_first_not_of(delimiters, pos);
        ++passes;
    }
    return pieces;
}

// With a space as single and '"' as double delimiter, the text a "b c" d gives a, then b c, then
// d. The quotes themselves are dropped.
std::vector<std::string> Text::tokenise(const std::string& text, const std::string& singleDelimiters,
                                        const std::string& doubleDelimiters, unsigned int maxSplits) {
    std::vector<std::string> pieces;
    const std::string delimiters = singleDelimiters + doubleDelimiters;
    std::size_t start = 0;
    unsigned int passes = 0;
    char quote = 0;
    bool quoteOpen = false;
    for (;;) {
        // Inside quotes only the same quote byte ends the piece, so spaces and other delimiters
        // there are kept. If it never comes, the rest of the text becomes the last piece.
        std::size_t pos = quoteOpen ? text.find(quote, start) : text.find_first_of(delimiters, start);
        if (pos == start) {
            if (start == std::string::npos) break;
            if (doubleDelimiters.find(text[start]) != std::string::npos) {
                quote = text[start];
                quoteOpen = true;
            }
            // Steps over the delimiter itself. After an opening quote, the loop restarts at once
            // so that spaces just inside the quotes are not skipped.
            ++start;
            if (quoteOpen) {
                ++passes;
                continue;
            }
        } else if (pos == std::string::npos || (maxSplits != 0 && passes == maxSplits)) {
            pieces.push_back(text.substr(start));
            break;
        } else {
            pieces.push_back(text.substr(start, pos - start));
            start = pos + 1;
        }
        quoteOpen = false;
        // Only single delimiters are skipped here, so that a quote that comes next is still seen
        // and can open a piece.
        start = text.find_first_not_of(singleDelimiters, start);
        ++passes;
        if (pos == std::string::npos) break;
    }
    return pieces;
}

bool text_starts_with(const char* text, const char* prefix, bool ignoreCase) {
    return affix_matches(text, prefix, false, ignoreCase);
}

bool text_ends_with(const char* text, const char* suffix, bool ignoreCase) {
    return affix_matches(text, suffix, true, ignoreCase);
}

bool text_match_wildcard(const char* text, const char* pattern) { return wildcard_match(text, pattern); }

// Null text counts as empty. The comparison adds 1 for each match, and the terminating zero is
// never counted.
std::size_t text_count(const char* text, char c) {
    if (!text) return 0;
    std::size_t count = 0;
    for (const char* p = text; *p; ++p) count += *p == c;
    return count;
}
