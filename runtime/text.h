#pragma once
// The shared string toolkit. Strings are byte strings holding UTF-8; every
// operation works on bytes, and only case conversion minds character
// boundaries. Positions are byte offsets; absence is std::string::npos.
#include <cstddef>
#include <ios>
#include <locale>
#include <string>
#include <vector>

// The "C" locale that numbers are written in unless a caller asks for the
// environment's: "." as the decimal point, no digit grouping. Made at the
// first call, so that a run writing no number never sets up the C++ locales.
const std::locale& patch_locale();

class Text {
public:
    Text() = delete;

    // Only single-byte characters change; the pass stops at the first byte
    // that cannot begin a UTF-8 character.
    static void toLowerCase(std::string& text);
    static void toLowerCase(char* buffer, std::size_t length);
    static void toUpperCase(std::string& text);
    static void toUpperCase(char* buffer, std::size_t length);

    static std::string toString(float value, unsigned short precision = 6, unsigned short width = 0,
                                char fill = ' ', std::ios::fmtflags flags = std::ios::fmtflags(0));
    static std::string toString(double value, unsigned short precision = 6, unsigned short width = 0,
                                char fill = ' ', std::ios::fmtflags flags = std::ios::fmtflags(0));
    // `localized` writes in the locale the environment names (falling back
    // to "C" when that locale is not installed).
    static std::string toString(int value, unsigned short width = 0, char fill = ' ',
                                std::ios::fmtflags flags = std::ios::fmtflags(0), bool localized = false);
    static std::string toString(unsigned int value, unsigned short width = 0, char fill = ' ',
                                std::ios::fmtflags flags = std::ios::fmtflags(0), bool localized = false);
    static std::string toString(long value, unsigned short width = 0, char fill = ' ',
                                std::ios::fmtflags flags = std::ios::fmtflags(0), bool localized = false);
    static std::string toString(long long value, unsigned short width = 0, char fill = ' ',
                                std::ios::fmtflags flags = std::ios::fmtflags(0), bool localized = false);
    static std::string toString(unsigned long value, unsigned short width = 0, char fill = ' ',
                                std::ios::fmtflags flags = std::ios::fmtflags(0), bool localized = false);
    static std::string toString(unsigned long long value, unsigned short width = 0, char fill = ' ',
                                std::ios::fmtflags flags = std::ios::fmtflags(0), bool localized = false);
    static std::string toString(int value, bool localized);
    static std::string toString(unsigned int value, bool localized);
    static std::string toString(long value, bool localized);
    static std::string toString(long long value, bool localized);
    static std::string toString(unsigned long value, bool localized);
    static std::string toString(unsigned long long value, bool localized);
    static std::string toString(bool value, bool yesNo = false);

    // True when the whole text was consumed. The double and long forms store
    // what was read in every case, the int and unsigned forms only on
    // success. Integers are read in base 0 (0x hexadecimal, 0 octal); the
    // double form reads the calling thread's decimal point.
    static bool fromString(const std::string& text, double& out);
    static bool fromString(const std::string& text, int& out);
    static bool fromString(const std::string& text, unsigned int& out);
    static bool fromString(const std::string& text, long& out);
    // "yes"/"true" and "no"/"false", exactly; any other text leaves `out`.
    static bool fromString(const std::string& text, bool& out);

    static void removeChars(std::string& text, const char* chars);
    static std::string trim(const std::string& text);
    static std::size_t indexOf(const std::string& text, char c, std::size_t from = 0);
    static std::size_t indexOf(const std::string& text, const std::string& part, std::size_t from = 0);
    // Splits a trailing run of digits off `text`; false when there is none.
    static bool numPostfix(const std::string& text, std::string& prefix, int& number);
    // Runs of delimiters act as one and yield no empty pieces; with a
    // non-zero limit the last piece keeps the rest of the text.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters,
                                          unsigned int maxSplits = 0);
    // As split, but a byte of `doubleDelimiters` quotes a piece up to the
    // next occurrence of the same byte.
    static std::vector<std::string> tokenise(const std::string& text, const std::string& singleDelimiters,
                                             const std::string& doubleDelimiters, unsigned int maxSplits = 0);
};

// Both texts are required. An empty prefix or suffix never matches.
bool text_starts_with(const char* text, const char* prefix, bool ignoreCase);
bool text_ends_with(const char* text, const char* suffix, bool ignoreCase);
// File-name wildcards over bytes, case-sensitive, whole text: `*` matches any
// run of bytes, `?` one byte or none. Time O(len(text) * len(pattern)), no
// recursion.
bool text_match_wildcard(const char* text, const char* pattern);
std::size_t text_count(const char* text, char c);
