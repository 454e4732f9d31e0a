#pragma once
// The speech kit's letter-to-sound rules for English, in the classic form
// left context [match] right context = phonemes. Context symbols:
//   " "  a word boundary          "#"  one or more vowels
//   ":"  zero or more consonants  "^"  one consonant
//   "."  one voiced consonant     "+"  one front vowel (E, I, Y)
//   "&"  one sibilant (S C G Z X J, CH, SH)
//   "@"  a consonant after which a long U loses its Y (T S R D L Z N J, TH CH SH)
//   "%"  a suffix ending the word (E, ER, ES, ED, ING, ELY)
// and letters stand for themselves. A word's rules are tried in order from
// its current letter; the first that fits gives the phonemes.
#include <span>
#include <string>
#include <string_view>

struct SpeechRule {
    std::string_view left, match, right, phonemes;
};

std::span<const SpeechRule> speech_rules();

// The phoneme codes of one word of upper-case letters, with the primary
// stress on its first full vowel when no rule placed one.
std::string speech_word_phonemes(std::string_view word);
