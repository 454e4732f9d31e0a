#include "platform_home.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform.h"

static std::string with_trailing_slash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

static bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// $HOME comes first, as on every desktop, so that a session (or a test) that
// points HOME elsewhere is honoured; the password entry is the fall-back.
std::string platform_home_path() {
    const char* env = getenv("HOME");
    if (env && env[0] == '/') return with_trailing_slash(env);

    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return with_trailing_slash(found->pw_dir);
    return "~/";
}

// The quoted value of a line `XDG_DOCUMENTS_DIR="..."`, leading blanks
// allowed; nothing for comments, other keys and unterminated quotes.
static std::optional<std::string> documents_value_of_line(const std::string& line) {
    static const std::string key = "XDG_DOCUMENTS_DIR=\"";
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) return std::nullopt;
    size_t open = start + key.size();
    size_t close = line.find('"', open);
    if (close == std::string::npos) return std::nullopt;
    return line.substr(open, close - open);
}

// The file's format allows exactly two forms, "$HOME/..." and an absolute
// path; no other variable is expanded.
static std::optional<std::string> expand_documents_value(const std::string& value, const std::string& home) {
    static const std::string var = "$HOME";
    if (value.compare(0, var.size(), var) == 0) {
        std::string rest = value.substr(var.size());
        if (rest.empty()) return home;
        if (rest[0] != '/') return std::nullopt;
        return with_trailing_slash(home + rest.substr(1));
    }
    if (!value.empty() && value[0] == '/') return with_trailing_slash(value);
    return std::nullopt;
}

std::optional<std::string> platform_user_dirs_documents(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::optional<std::string> value = documents_value_of_line(line);
        if (value) return expand_documents_value(*value, home);
    }
    return std::nullopt;
}

static std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string platform_document_path() {
    std::string home = platform_home_path();
    std::optional<std::string> configured =
        platform_user_dirs_documents(read_whole_file(home + ".config/user-dirs.dirs"), home);
    if (configured && is_directory(*configured)) return *configured;
    if (is_directory(home + "Documents")) return home + "Documents/";
    return home;
}
