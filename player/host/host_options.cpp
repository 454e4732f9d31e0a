#include "host_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

// The whole text as a number in C's notation (decimal, "0x" hexadecimal,
// leading "0" octal, sign and leading blanks allowed); an empty text is 0.
// Anything else, or a number beyond an int, leaves target unchanged.
void parse_number(const std::string& text, int& target) {
    errno = 0;
    char* end = nullptr;
    long value = strtol(text.c_str(), &end, 0);
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return;
    target = (int)value;
}

// The pieces between runs of 'x'; empty pieces are dropped.
std::vector<std::string> split_at_x(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c != 'x') {
            piece += c;
        } else if (!piece.empty()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

void parse_size(const std::string& text, DriverConfig& config) {
    std::vector<std::string> pieces = split_at_x(text);
    if (pieces.size() != 2) return;
    parse_number(pieces[0], config.width);
    parse_number(pieces[1], config.height);
}

bool is(const char* arg, const char* option) { return strcasecmp(arg, option) == 0; }

}  // namespace

HostOptions host_parse_options(const char* const* args, int count) {
    HostOptions options;
    for (int i = 0; i < count; ++i) {
        const char* arg = args[i];
        bool takes_value = is(arg, "-m") || is(arg, "-s") || is(arg, "-l") || is(arg, "-p");
        if (takes_value && i + 1 >= count) break;
        if (is(arg, "-b")) {
            options.config.borderless = true;
        } else if (is(arg, "-m")) {
            parse_number(args[++i], options.config.monitor);
        } else if (is(arg, "-s")) {
            parse_size(args[++i], options.config);
        } else if (is(arg, "-c")) {
            options.config.drawCursor = true;
        } else if (is(arg, "-l")) {
            const char* name = args[++i];
            options.locale = is(name, "nil") ? std::nullopt : std::optional<std::string>(name);
        } else if (is(arg, "-d")) {
            options.loadConfigAndPlugins = false;
        } else if (is(arg, "-p")) {
            options.pluginList = args[++i];
        }
    }
    return options;
}
