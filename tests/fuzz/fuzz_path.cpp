// The path name operations on arbitrary texts: the input up to its first
// newline is one path, the rest another. Whatever they are, joining keeps
// both parts whole with at most one slash added, and every split gives
// parts that put back together make the path again.
#include <cstdint>
#include <string>

#include "path.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool separator(char c) { return c == '/' || c == '\\'; }

void check_combine(const std::string& a, const std::string& b) {
    std::string joined = Path::combine(a.c_str(), b.c_str());
    if (a.empty()) return require(joined == b);
    bool slash = !separator(a.back()) && !b.empty() && !separator(b.front());
    require(joined == a + (slash ? "/" : "") + b);
}

void check_split(const std::string& path) {
    std::string uniform = path, name, folder, base, ext, fullBase, fullExt, fullFolder;
    Path::uniform(uniform);
    require(uniform.size() == path.size() && uniform.find('\\') == std::string::npos);
    Path::splitFilename(path, name, folder);
    if (folder.empty()) {
        require(name == path);
    } else {
        require(folder + name == uniform && folder.back() == '/');
        // Only one trailing slash of the name is stepped over.
        std::string inner = name.size() > 1 && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
        require(inner.find('/') == std::string::npos || name == "/");
    }
    Path::splitBaseFilename(name, base, ext);
    if (name.find('.') == std::string::npos)
        require(base == name && ext.empty());
    else
        require(base + "." + ext == name && ext.find('.') == std::string::npos);
    Path::splitFullFilename(path, fullBase, fullExt, fullFolder);
    require(fullBase == base && fullExt == ext && fullFolder == folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string a = input.substr(0, newline);
    std::string b = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    check_split(a);
    check_split(b);
    // combine takes C texts: each part ends at its first zero byte.
    check_combine(a.substr(0, a.find('\0')), b.substr(0, b.find('\0')));
    return 0;
}
