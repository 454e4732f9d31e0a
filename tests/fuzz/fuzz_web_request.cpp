// The HTTP server's request path without sockets: the parser with the
// server's limits, fed in two pieces, then the decoded and normalised path
// with the "/op" and ".bas" rules, resolved against a small fixture root
// with links out of it. Nothing resolved lies outside the root, and no
// source is ever the file to serve.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "http_request_reader.h"
#include "web_path.h"

namespace fs = std::filesystem;

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

const std::string& fixture_root() {
    static std::string root = [] {
        char pattern[] = "/tmp/fuzz_web_request_XXXXXX";
        fs::path top = mkdtemp(pattern);
        fs::create_directories(top / "root" / "sub");
        std::ofstream(top / "root" / "page.html") << "p";
        std::ofstream(top / "root" / "main.bas") << "PRINT 1";
        std::ofstream(top / "root" / "sub" / "index.html") << "i";
        std::ofstream(top / "secret") << "s";
        fs::create_symlink("main.bas", top / "root" / "alias.txt");
        fs::create_symlink("../secret", top / "root" / "out");
        fs::create_symlink("..", top / "root" / "up");
        return fs::canonical(top / "root").string();
    }();
    return root;
}

bool inside_root(const std::string& path) {
    const std::string& root = fixture_root();
    return path == root || (path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

void check_request(const HttpRequestReader& reader) {
    http_message request = reader.message();
    std::string key;
    reader.websocketUpgrade(&key);
    std::string path;
    if (!web_normalize_path(request.uri, &path)) return;
    require(!path.empty() && path[0] == '/' && path.find("/../") == std::string::npos);
    require(path.find('\0') == std::string::npos);
    if (web_is_op_path(path) || web_is_source_path(path)) return;
    WebResolved found = web_resolve(fixture_root(), path);
    if (found.kind == WebTarget::Folder) found = web_resolve_index(fixture_root(), path + "/", "index.html,x/../y");
    if (found.kind == WebTarget::Missing) return;
    require(inside_root(found.path));
    require(!web_is_source_path(found.path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t cut = data[0] % (size);
    const unsigned char* bytes = data + 1;
    size_t length = size - 1;
    cut = cut > length ? length : cut;
    HttpRequestReader reader;
    size_t taken = reader.feed(bytes, cut);
    require(taken <= cut);
    // What was not taken stays for the second feed, as in a receive buffer.
    std::string rest(reinterpret_cast<const char*>(bytes) + taken, length - taken);
    for (int requests = 0; requests < 8; ++requests) {
        size_t n = reader.feed(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
        require(n <= rest.size());
        rest.erase(0, n);
        if (reader.step() == HttpRequestReader::Step::Failed) {
            require(reader.failure() != nullptr);
            break;
        }
        if (reader.step() != HttpRequestReader::Step::Done) break;
        require(reader.message().body.size() <= HTTP_BODY_LIMIT);
        check_request(reader);
        reader.reset();
    }
    return 0;
}
