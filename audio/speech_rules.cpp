/*
 * Turns upper-case words into phoneme codes with an ordered table of letter rules, and converts
 * whole texts in place. `TextToPhonemes` copies the text out of the buffer, splits it into words,
 * digits and pauses, sends words and digit names through `speech_word_phonemes`, and writes back
 * what the `CodeWriter` could hold. Within a word, the first rule that fits at a position supplies
 * the codes, and the stress is placed afterwards by reading those codes back through the phoneme
 * inventory.
 */
#include "speech_rules.h"

#include <array>
#include <cstring>

#include "speech_kit.h"
#include "speech_phonemes.h"

namespace {

constexpr SpeechRule rule(std::string_view text) {
    // `W[A]S=AA` splits into left context W, match A, right context S and codes AA. The codes may
    // be empty, which makes the match silent.
    std::size_t open = text.find('['), close = text.find(']'), equals = text.find('=', close);
    return {text.substr(0, open), text.substr(open + 1, close - open - 1), text.substr(close + 1, equals - close - 1),
            text.substr(equals + 1)};
}

// Grouped by the match's first letter, A to Z; within a letter the more
// particular rules come first and the last one always fits. An H sounded
// after D, X or Z would read back as DH, SH or ZH, so it stays silent.
constexpr SpeechRule Rules[] = {
    // A
    rule(" [A] =AX"), rule(" [ARE] =AA1R"), rule(" [AS] =AEZ"), rule(" [ANY]=EH1NIY"),
    rule("[AGAIN]=AXGEH1N"), rule("[ALL]=AOL"), rule("[AL]K=AO"), rule("W[A]S=AA"), rule("W[A]T=AA"),
    rule("[AW]=AO"), rule("[AY]=EY"), rule("[AI]=EY"), rule("[AU]=AO"), rule("[A]^%=EY"),
    rule("[ARR]=AER"), rule("[AR]=AAR"), rule("[A] =AX"), rule("[A]=AE"),
    // B
    rule("M[B] ="), rule("[BB]=B"), rule("[B]=B"),
    // C
    rule("S[CH]=K"), rule("[CH]=CH"), rule("[CK]=K"), rule("[CI]A=SH"), rule("[CI]O=SH"), rule("[CC]+=KS"),
    rule("[CC]=K"), rule("[C]+=S"), rule("[C]=K"),
    // D
    rule("[DD]=D"), rule("[DG]E=J"), rule("[D]=D"),
    // E
    rule(" [EVEN]=IY1VAXN"), rule("[EIGH]=EY"), rule("#:T[ED] =IXD"), rule("#:D[ED] =IXD"), rule("#:P[ED] =T"),
    rule("#:K[ED] =T"), rule("#:S[ED] =T"), rule("#:F[ED] =T"), rule("#:CH[ED] =T"), rule("#:SH[ED] =T"),
    rule("#:[ED] =D"), rule("#:[EN] =AXN"), rule("#:&[ES] =IXZ"), rule("#:[ES] =Z"), rule("#:[E] ="), rule(" :[E] =IY"),
    rule("[EE]=IY"), rule("[EAR]=IYR"), rule("[EA]=IY"), rule("[EI]=IY"), rule("[EY] =IY"), rule("[EY]=EY"),
    rule("[EW]=UW"), rule("[ER]#=EHR"), rule("[ER]=ER"), rule("[E]=EH"),
    // F
    rule(" [FOUR]=FAO1R"), rule(" [FOR] =FAOR"), rule("[FF]=F"), rule("[F]=F"),
    // G
    rule(" [GET]=GEHT"), rule(" [GIV]=GIHV"), rule(" [GIRL]=GERL"), rule(" [GH]=G"), rule("#[GH]="),
    rule("[GG]=G"), rule("[GN]=N"), rule("[G]+=J"), rule("[G]=G"),
    // H
    rule(" [HAVE] =HAEV"), rule(" [HERE] =HIYR"), rule(" [HE] =HIY"), rule(" [HOUR]=AW1ER"), rule(" [HOW]=HAW"),
    rule("D[H]="), rule("X[H]="), rule("Z[H]="), rule("[H]#=H"), rule("[H]="),
    // I
    rule(" [I] =AY1"), rule("[IGH]=AY"), rule("[I]GN=AY"), rule("[IE] =AY"), rule("[IE]=IY"), rule("[I]^%=AY"),
    rule("[IND]=AYND"), rule("[IL]D=AYL"), rule("[IR]=ER"), rule("[I]O=IY"), rule("[I]A=IY"), rule("[I]=IH"),
    // J
    rule("[J]=J"),
    // K
    rule(" [K]N="), rule("[K]=K"),
    // L
    rule("[LL]=L"), rule("^[LE] =EL"), rule("[L]=L"),
    // M
    rule("[MM]=M"), rule("[M]=M"),
    // N
    rule(" [NOW] =NAW1"), rule("[NN]=N"), rule("[NG]+=NJ"), rule("[NG]=NX"), rule("[NK]=NXK"), rule("[N]=N"),
    // O
    rule(" [OF] =AHV"), rule(" [ONE] =WAH1N"), rule(" [ONCE]=WAH1NS"), rule(" [ONLY]=OW1NLIY"), rule(" [ON] =AAN"),
    rule("[OO]K=UH"), rule("[OOR]=AOR"), rule("[OO]=UW"), rule("[OUGH]T=AO"), rule("[OUGH]=OW"),
    rule("[OULD]=UHD"), rule("Y[OUR]=AOR"), rule("[OUR]=AWER"), rule("[OU]=AW"), rule("[OW] =OW"),
    rule("[OW]=AW"), rule("[OY]=OY"), rule("[OI]=OY"), rule("[OA]=OW"), rule("W[OR]=ER"), rule("[OR]=AOR"),
    rule("[O]^%=OW"), rule("[OE] =OW"), rule("[O] =OW"), rule("[O]=AA"),
    // P
    rule("[PH]=F"), rule("[PP]=P"), rule("[P]=P"),
    // Q
    rule("[QU]=KW"), rule("[Q]=K"),
    // R
    rule("[RR]=R"), rule("[R]=R"),
    // S
    rule(" [SAID]=SEH1D"), rule(" [SO] =SOW1"), rule("[SCH]=SK"), rule("[SC]+=S"), rule("[SH]=SH"), rule("[SS]=S"),
    rule("#[SION]=ZHAXN"), rule("[SION]=SHAXN"), rule("#[S]#=Z"), rule(".[S] =Z"), rule("#[S] =Z"), rule("[S]=S"),
    // T
    rule(" [THE] #=DHIY"), rule(" [THE] =DHAX"), rule(" [THIS] =DHIHS"), rule(" [THAT] =DHAET"),
    rule(" [THEY] =DHEY"), rule(" [THEM] =DHEHM"), rule(" [THEN] =DHEHN"), rule(" [THERE] =DHEHR"),
    rule(" [THEIR] =DHEHR"), rule(" [THESE] =DHIYZ"), rule(" [THOSE] =DHOWZ"), rule(" [THAN] =DHAEN"),
    rule(" [TO] =TUW"), rule(" [TWO] =TUW1"), rule("[TION]=SHAXN"), rule("[TCH]=CH"), rule("[TH]=TH"),
    rule("[TT]=T"), rule("[T]=T"),
    // U
    rule(" [UN]=AHN"), rule(" [UP]=AHP"), rule(" [US] =AHS"), rule("[UR]=ER"), rule("@[U]^%=UW"),
    rule("[U]^%=YUW"), rule("@[UE] =UW"), rule("[UE] =YUW"), rule("B[UI]=IH"), rule("[UI]=UW"), rule("[U]=AH"),
    // V
    rule("[V]=V"),
    // W
    rule(" [WERE] =WER"), rule(" [WAS] =WAAZ"), rule(" [WHO]=HUW"), rule(" [WHAT]=WAH1T"), rule("[WR]=R"),
    rule("[WH]=W"), rule("[W]=W"),
    // X
    rule(" [X]=Z"), rule("[X]=KS"),
    // Y
    rule(" [YOU]=YUW"), rule(" [YES] =YEH1S"), rule(" [Y]=Y"), rule(" :[Y] =AY"), rule("#:[Y] =IY"),
    rule("[Y]#=Y"), rule("[Y]=IH"),
    // Z
    rule(" [ZERO] =ZIY1ROW"), rule("[ZZ]=Z"), rule("[Z]=Z"),
};

// `strchr` also finds the terminating NUL, so without the first test a word boundary would belong
// to every set.
bool in(const char* set, char c) { return c && std::strchr(set, c); }
bool is_vowel(char c) { return in("AEIOUY", c); }
bool is_consonant(char c) { return c >= 'A' && c <= 'Z' && !is_vowel(c); }

// One letter of the word, or NUL outside it: the word boundary.
struct Word {
    std::string_view letters;
    char at(long i) const { return i >= 0 && i < long(letters.size()) ? letters[std::size_t(i)] : 0; }
};

// Steps over one context symbol at `i`, moving by `step` (-1 leftwards,
// +1 rightwards); false when the word does not fit it there.
bool step_over(char symbol, const Word& w, long& i, long step) {
    switch (symbol) {
    case ' ': return w.at(i) == 0;
    case '#':
        // One or more vowels, taken greedily; the loop stops at the word's edge, where `at` gives
        // NUL.
        if (!is_vowel(w.at(i))) return false;
        while (is_vowel(w.at(i))) i += step;
        return true;
    // Zero or more consonants, so this symbol fits anywhere. In ` :[E] =IY` it walks back over the
    // H and S of SHE and leaves the boundary test to the space.
    case ':':
        while (is_consonant(w.at(i))) i += step;
        return true;
    case '^': return is_consonant(w.at(i)) && ((i += step), true);
    case '.': return in("BDGJLMNRVWZ", w.at(i)) && ((i += step), true);
    case '+': return in("EIY", w.at(i)) && ((i += step), true);
    case '&':
    case '@': {
        // the two-letter sibilants CH and SH (and for "@" TH) in reading order
        long first = step < 0 ? i - 1 : i, second = first + 1;
        // Going left, `i` stands on the H, so the pair begins one letter earlier. In WISHES the ES
        // rule with `&` finds SH here, steps over both letters and gives IXZ.
        if (w.at(second) == 'H' && in(symbol == '&' ? "CS" : "CST", w.at(first))) {
            i += 2 * step;
            return true;
        }
        return in(symbol == '&' ? "SCGZXJ" : "TSRDLZNJ", w.at(i)) && ((i += step), true);
    }
    default: return w.at(i) == symbol && ((i += step), true);
    }
}

// `i` must not exceed the word's length, or `substr` throws. The suffix has to end the word: in
// MAKING the K takes `^`, ING fits here and the A becomes EY.
bool suffix_fits(const Word& w, long i) {
    for (std::string_view suffix : {"ING", "ELY", "ER", "ES", "ED", "E"}) {
        if (w.letters.substr(std::size_t(i)).starts_with(suffix) && w.at(i + long(suffix.size())) == 0) return true;
    }
    return false;
}

bool rule_fits(const SpeechRule& r, const Word& w, std::size_t pos) {
    if (!w.letters.substr(pos).starts_with(r.match)) return false;
    long i = long(pos) - 1;
    // The left context is read outwards from the match, so its last symbol is tested first.
    for (std::size_t k = r.left.size(); k-- > 0;)
        if (!step_over(r.left[k], w, i, -1)) return false;
    i = long(pos + r.match.size());
    for (char symbol : r.right) {
        // The suffix symbol settles the rule, so anything after it in the right context would be
        // ignored.
        if (symbol == '%') {
            if (i > long(w.letters.size()) || !suffix_fits(w, i)) return false;
            return true;
        }
        if (!step_over(symbol, w, i, +1)) return false;
    }
    return true;
}

// Where each letter's rules begin in the table (and the next letter's end them).
std::array<std::size_t, 27> letter_starts() {
    std::array<std::size_t, 27> starts{};
    std::size_t r = 0;
    // One pass is enough only while the table is grouped from A to Z. A rule placed after its
    // letter's group would hold `r` there and leave all later letters with empty ranges, hence
    // silent.
    for (int letter = 0; letter < 26; letter++) {
        starts[letter] = r;
        while (r < std::size(Rules) && Rules[r].match[0] == 'A' + letter) r++;
    }
    starts[26] = r;
    return starts;
}

// Puts the primary stress on the first full vowel when no rule gave one.
void add_stress(std::string& codes) {
    // A stress digit from any rule, even a secondary one, settles the whole word.
    if (codes.find_first_of("12") != std::string::npos) return;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t used = 1;
        const SpeechPhoneme* p =
            speech_phoneme_at(reinterpret_cast<const unsigned char*>(codes.data()) + i, codes.size() - i, used);
        i += used;
        // AX and IX do not take the stress, so THE stays `DHAX` with no digit.
        if (p && p->kind == SpeechClass::Vowel && std::strcmp(p->code, "AX") && std::strcmp(p->code, "IX")) {
            // `i` is already past the vowel's code, which is where the layout expects its digit.
            codes.insert(i, 1, '1');
            return;
        }
    }
}

}  // namespace

std::span<const SpeechRule> speech_rules() { return Rules; }

// WISHES yields W, IH, SH and IXZ, then `WIH1SHIXZ` once the stress is in. Characters outside A to
// Z are passed over without a code, and an empty word gives an empty string.
std::string speech_word_phonemes(std::string_view letters) {
    static const std::array<std::size_t, 27> starts = letter_starts();
    Word w{letters};
    std::string codes;
    for (std::size_t pos = 0; pos < letters.size();) {
        int letter = letters[pos] - 'A';
        std::size_t used = 1;
        if (letter >= 0 && letter < 26) {
            // Order decides: the first fitting rule wins, so a new rule must stand before the more
            // general ones of its letter.
            for (std::size_t r = starts[letter]; r < starts[letter + 1]; r++) {
                if (rule_fits(Rules[r], w, pos)) {
                    codes += Rules[r].phonemes;
                    // Only the match is used up; letters seen as right context are still converted
                    // in their turn.
                    used = Rules[r].match.size();
                    break;
                }
            }
        }
        pos += used;
    }
    add_stress(codes);
    return codes;
}

namespace {

// Phoneme codes written over the caller's buffer: at most 253 of them, so
// that with the closing 155 they pass whole through SetInput's 254 bytes.
constexpr std::size_t CodeRoom = 253;
constexpr unsigned char CodesEnd = 155;

const char* pause_for(unsigned char c) {
    switch (c) {
    case '.': case '!': return ".";
    case '?': return "?";
    case ',': case ';': case ':': return ",";
    case '-': return "-";
    default: return nullptr;
    }
}

// Digits are spoken one by one through the word rules: 42 becomes FOUR and TWO, giving `FAO1R
// TUW1`.
constexpr const char* DigitWords[10] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};

// Gathers the codes unit by unit (a word, a digit, a pause); a unit that
// would not fit ends the conversion with what came before it.
struct CodeWriter {
    std::string codes;
    bool word_before = false;
    // Once set it stays set, so a shorter later unit cannot slip in after a dropped one.
    bool cut = false;

    void add(const std::string& unit, bool is_word) {
        if (cut || unit.empty()) return;
        std::size_t gap = is_word && word_before ? 1 : 0;
        // The gap counts too: with 250 characters held, a three-character word after a word needs
        // 254 and is refused, but after a pause it makes 253 and fits.
        if (codes.size() + gap + unit.size() > CodeRoom) {
            cut = true;
            return;
        }
        if (gap) codes += ' ';
        codes += unit;
        word_before = is_word;
    }
};

}  // namespace

int TextToPhonemes(unsigned char* buffer) {
    std::string text;
    for (std::size_t i = 0; i < 256 && buffer[i] != '[' && buffer[i] != 0; i++) text.push_back(char(buffer[i]));

    CodeWriter out;
    std::string word;
    auto end_word = [&] {
        // Repeated separators call this with an empty word, whose empty codes the writer ignores.
        out.add(speech_word_phonemes(word), true);
        word.clear();
    };
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Lower-case letters and marks such as an apostrophe match no branch and do not end the
        // word, so DON'T is read as DONT.
        if (c >= 'A' && c <= 'Z') {
            word.push_back(ch);
        } else if (c >= '0' && c <= '9') {
            end_word();
            out.add(speech_word_phonemes(DigitWords[c - '0']), true);
        } else if (const char* pause = pause_for(c)) {
            end_word();
            out.add(pause, false);
        } else if (in(" \t\n\r\f\v", ch)) {
            end_word();
        }
    }
    end_word();

    std::memcpy(buffer, out.codes.data(), out.codes.size());
    // With at most 253 characters of codes the end byte lands at index 253 or below, inside the
    // 254 bytes that `SetInput` copies.
    buffer[out.codes.size()] = CodesEnd;
    // The rest of the 256 bytes is cleared even after a short text, so the caller's buffer must
    // really be that large.
    std::memset(buffer + out.codes.size() + 1, 0, 256 - out.codes.size() - 1);
    return out.cut ? 0 : 1;
}
