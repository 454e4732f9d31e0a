/*
 * Serves GET and HEAD requests from the document root: a file, a folder's index file, or a listing
 * of the folder if that is turned on. mg_serve_http checks the method, has the normalised path
 * resolved to a real one, and picks serve_file or serve_listing. Small files leave in one block
 * with their head, larger ones as an open descriptor given to mg_http_send_file. HEAD takes the
 * same route but stops after the head.
 */
#include "web_static.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "web_path.h"

// The zero length tells the client that no body follows, so it does not wait for one.
const char WEB_REPLY_NOT_FOUND[] = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
const char WEB_REPLY_NOT_IMPLEMENTED[] = "HTTP/1.0 501 Not Implemented\r\nContent-Length: 0\r\n\r\n";

namespace {

// Allow has to name the same methods that mg_serve_http lets through.
const char METHOD_NOT_ALLOWED[] = "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\n\r\n";

void reply(mg_connection* c, const char* text) { mg_send(c, text, strlen(text)); }

// Files up to this size go out with their head in one write.
constexpr off_t WHOLE_FILE = 64 << 10;

std::string head_of(const char* type, uint64_t length) {
    // Ample for the types used here: the fixed text, the longest type and a 20-digit length come
    // to under 100 characters. snprintf returns the length it wanted, so a type too long for the
    // buffer would make the copy below read past it.
    char head[256];
    int n = snprintf(head, sizeof head, "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %llu\r\n\r\n", type,
                     (unsigned long long)length);
    return std::string(head, (size_t)n);
}

void send_head(mg_connection* c, const char* type, uint64_t length) {
    std::string head = head_of(type, length);
    mg_send(c, head.data(), head.size());
}

// A small file read whole after its head; false when it could not be.
bool send_whole(mg_connection* c, int fd, const char* type, off_t size) {
    std::string response = head_of(type, (uint64_t)size);
    size_t at = response.size();
    response.resize(at + (size_t)size);
    ssize_t n = pread(fd, &response[at], (size_t)size, 0);
    // The file may have shrunk since its size was taken, and the head would then promise too much.
    // Nothing has been sent yet, so the caller can still answer 404.
    if (n != (ssize_t)size) return false;
    mg_send(c, response.data(), response.size());
    return true;
}

void serve_file(mg_connection* c, const std::string& real, bool head) {
    // The real path holds no link, so a link swapped in since it was
    // resolved is not followed.
    int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    // Asks the open descriptor, not the path, so type and size belong to the very file that will
    // be read.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        return reply(c, WEB_REPLY_NOT_FOUND);
    }
    const char* type = web_mime_type(real);
    if (!head && info.st_size <= WHOLE_FILE) {
        bool sent = send_whole(c, fd, type, info.st_size);
        ::close(fd);
        if (!sent) reply(c, WEB_REPLY_NOT_FOUND);
        return;
    }
    // From here on the answer is fixed at 200 and this length.
    send_head(c, type, (uint64_t)info.st_size);
    if (head) {
        ::close(fd);
        return;
    }
    // The descriptor stays open on this path, as it goes along with the call.
    mg_http_send_file(c, fd, (uint64_t)info.st_size);
}

std::string percent_encode(const std::string& name) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 are valid for isalnum and index HEX correctly: 0xC3 gives
    // 12 and 3, "%C3".
    for (unsigned char ch : name) {
        if (isalnum(ch) || strchr("-._~", ch)) {
            out.push_back((char)ch);
        } else {
            out.push_back('%');
            out.push_back(HEX[ch >> 4]);
            out.push_back(HEX[ch & 15]);
        }
    }
    return out;
}

void serve_listing(mg_connection* c, const std::string& real, const std::string& path, bool head) {
    std::vector<std::string> names;
    // A folder that cannot be read gives an empty list, not an error.
    if (DIR* dir = opendir(real.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == ".." || web_is_source_path(name)) continue;
            struct stat info;
            // stat follows links, so a link to a folder is listed as a folder; a broken link stays
            // in the list as a plain name.
            bool folder = stat((real + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            names.push_back(folder ? name + "/" : name);
        }
        closedir(dir);
    }
    // readdir has no fixed order. This one is by bytes, with capitals before small letters.
    std::sort(names.begin(), names.end());
    std::string title = web_html_escape(path);
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title></head><body><h1>" + title + "</h1><ul>\n";
    for (const std::string& name : names) {
        bool folder = name.back() == '/';
        // The slash comes off before encoding, which would turn it into "%2F", and is put back
        // after it.
        std::string bare = folder ? name.substr(0, name.size() - 1) : name;
        // The name is encoded for the URL first and the whole then escaped for the attribute; the
        // other way round, the entities themselves would be encoded.
        page += "<li><a href=\"" + web_html_escape(path + percent_encode(bare) + (folder ? "/" : "")) + "\">" +
                web_html_escape(name) + "</a></li>\n";
    }
    page += "</ul></body></html>\n";
    send_head(c, "text/html; charset=utf-8", page.size());
    if (!head) mg_send(c, page.data(), page.size());
}

}  // namespace

void mg_serve_http(mg_connection* c, const http_message& request, const std::string& path,
                   const mg_serve_http_opts& opts) {
    bool head = request.method == "HEAD";
    if (!head && request.method != "GET") return reply(c, METHOD_NOT_ALLOWED);
    // An unset or empty option falls back to the current directory.
    std::string root = opts.document_root && *opts.document_root ? opts.document_root : ".";
    WebResolved found = web_resolve(root, path);
    if (found.kind == WebTarget::Folder) {
        // A folder asked for without its slash is served directly, with no redirect; the slash is
        // added because index names and listing links are appended to it.
        std::string folder = path.back() == '/' ? path : path + "/";
        const char* index = opts.index_files && *opts.index_files ? opts.index_files : "index.html";
        WebResolved file = web_resolve_index(root, folder, index);
        if (file.kind == WebTarget::File) return serve_file(c, file.path, head);
        if (opts.enable_directory_listing && strcmp(opts.enable_directory_listing, "yes") == 0)
            return serve_listing(c, found.path, folder, head);
        return reply(c, WEB_REPLY_NOT_FOUND);
    }
    if (found.kind == WebTarget::File) return serve_file(c, found.path, head);
    reply(c, WEB_REPLY_NOT_FOUND);
}
