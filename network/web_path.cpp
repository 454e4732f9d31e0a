/*
 * Turns a request's URI into a normalised path, and that path into a real file or folder under a
 * root directory, with helpers for content types and HTML text. web_normalize_path has to come
 * first, since web_resolve simply appends the path to the root. web_resolve then follows links on
 * disk and accepts only what ends up inside the root. The tests for "/op" and ".bas" look at the
 * text alone.
 */
#include "web_path.h"

#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decode(std::string_view uri, std::string* out) {
    out->clear();
    // One pass only: "%252e" becomes "%2e" and stays that way.
    for (size_t i = 0; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == '%') {
            // Two characters must follow the percent sign: in "/a%4" it stands at 2, and 2 + 2
            // reaches the size 4, so the URI is refused.
            if (i + 2 >= uri.size()) return false;
            int high = hex_digit(uri[i + 1]), low = hex_digit(uri[i + 2]);
            if (high < 0 || low < 0) return false;
            // "%2F" gives 2 * 16 + 15 = 47, a slash. As decoding precedes splitting, it separates
            // parts like a written one.
            c = (char)(high * 16 + low);
            i += 2;
        }
        // A NUL would end the path early in the C file calls, which would then see another name
        // than the checks did.
        if (c == '\0') return false;
        out->push_back(c);
    }
    return true;
}

bool real_path(const std::string& path, std::string* out) {
    char buffer[PATH_MAX];
    // Fails for a path that does not exist, so a missing file already ends here.
    if (!realpath(path.c_str(), buffer)) return false;
    *out = buffer;
    return true;
}

bool inside(const std::string& root, const std::string& path) {
    if (path == root) return true;
    // This root already ends in its slash, so the test below would look for a second one.
    if (root == "/") return true;
    // The slash after the prefix is what counts: "/srv/www" holds "/srv/www/a" but not
    // "/srv/www2".
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

}  // namespace

bool web_normalize_path(std::string_view uri, std::string* out) {
    std::string decoded;
    if (uri.empty() || uri[0] != '/' || !decode(uri, &decoded)) return false;
    std::vector<std::string> parts;
    size_t at = 0;
    // The bound includes the size so that the part after the last slash is visited too.
    // "/a/./b/../c/" leaves the parts a and c, and comes out as "/a/c/".
    while (at <= decoded.size()) {
        size_t slash = decoded.find('/', at);
        if (slash == std::string::npos) slash = decoded.size();
        std::string part = decoded.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    out->clear();
    for (const std::string& part : parts) *out += "/" + part;
    std::string_view tail(decoded);
    // A path ending in a dot part names a folder as well: "/a/b/.." becomes "/a/". decoded starts
    // with a slash here, so it has a last character.
    bool folder = tail.back() == '/' || (tail.size() >= 2 && tail.substr(tail.size() - 2) == "/.") ||
                  (tail.size() >= 3 && tail.substr(tail.size() - 3) == "/..");
    if (out->empty() || folder) *out += "/";
    return true;
}

bool web_is_op_path(std::string_view path) { return path.size() >= 3 && path.compare(0, 3, "/op") == 0; }

bool web_is_source_path(std::string_view path) {
    return path.size() >= 4 && strncasecmp(path.data() + path.size() - 4, ".bas", 4) == 0;
}

WebResolved web_resolve(const std::string& root, const std::string& path) {
    WebResolved out;
    // The root's real path is taken once per root: every request would
    // otherwise walk it again, link by link.
    thread_local std::string lastRoot, lastReal;
    // The kept real path holds until this thread asks for another root, even if a link in the root
    // is pointed elsewhere meanwhile.
    if (root != lastRoot || lastReal.empty()) {
        lastReal.clear();
        if (!real_path(root, &lastReal)) return out;
        lastRoot = root;
    }
    const std::string realRoot = lastReal;
    std::string real;
    // Tested after the links are followed, because a link inside the root can lead out of it.
    if (!real_path(realRoot + path, &real) || !inside(realRoot, real)) return out;
    struct stat info;
    if (stat(real.c_str(), &info) != 0) return out;
    // The source test takes the real name, so a link "notes.txt" to "main.bas" is Missing too, as
    // are devices and sockets.
    if (S_ISDIR(info.st_mode))
        out.kind = WebTarget::Folder;
    else if (S_ISREG(info.st_mode) && !web_is_source_path(real))
        out.kind = WebTarget::File;
    else
        return out;
    out.path = real;
    return out;
}

WebResolved web_resolve_index(const std::string& root, const std::string& folder, const std::string& indexFiles) {
    size_t at = 0;
    while (at <= indexFiles.size()) {
        size_t comma = indexFiles.find(',', at);
        if (comma == std::string::npos) comma = indexFiles.size();
        // Names are not trimmed: in "a.html, b.html" the second one starts with a space.
        std::string name = indexFiles.substr(at, comma - at);
        at = comma + 1;
        // An index name is a plain file name of the folder.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        WebResolved found = web_resolve(root, folder + name);
        if (found.kind == WebTarget::File) return found;
    }
    return WebResolved();
}

const char* web_mime_type(std::string_view path) {
    static const struct {
        const char* extension;
        const char* type;
    } TYPES[] = {{".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
                 {".css", "text/css"}, {".js", "application/javascript"}, {".json", "application/json"},
                 {".txt", "text/plain; charset=utf-8"}, {".xml", "application/xml"}, {".svg", "image/svg+xml"},
                 {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
                 {".webp", "image/webp"}, {".ico", "image/x-icon"}, {".wasm", "application/wasm"},
                 {".wav", "audio/wav"}, {".mp3", "audio/mpeg"}, {".ogg", "audio/ogg"}, {".zip", "application/zip"},
                 {".pdf", "application/pdf"}};
    for (const auto& entry : TYPES) {
        size_t n = strlen(entry.extension);
        // Letter case is ignored, so "PHOTO.JPG" is a JPEG. The length is passed because a
        // string_view need not end in a NUL.
        if (path.size() >= n && strncasecmp(path.data() + path.size() - n, entry.extension, n) == 0)
            return entry.type;
    }
    return "application/octet-stream";
}

std::string web_html_escape(std::string_view text) {
    std::string out;
    // Each character is replaced once, so the ampersands of the entities written here are not
    // escaped again.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}
