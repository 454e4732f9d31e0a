#pragma once
// What the HTTP server makes of a request's path before it looks at it:
// decoded once and normalised, so that the server's rules ("/op" refused,
// ".bas" sources never served) see the path the file system would see; and
// the one file a path may serve, confined to the document root.
#include <string>
#include <string_view>

// The URI decoded once (%XX) and normalised: repeated slashes collapsed,
// "." and ".." resolved, a trailing slash kept. False for an invalid
// escape, a NUL, a path not starting with "/", or a ".." above the root.
bool web_normalize_path(std::string_view uri, std::string* out);
// "/op" by its first three bytes, as written.
bool web_is_op_path(std::string_view path);
// ".bas" at the end, in any letter case.
bool web_is_source_path(std::string_view path);

enum class WebTarget { Missing, File, Folder };

struct WebResolved {
    WebTarget kind = WebTarget::Missing;
    std::string path;  // the real path of the file or folder
};

// The real path that a normalised path names under the root, when it lies
// inside the root's real path and is a regular file (not a source) or a
// folder; Missing otherwise.
WebResolved web_resolve(const std::string& root, const std::string& path);
// The first of the comma-separated index names that resolves to a file of
// the folder (a normalised path ending in "/").
WebResolved web_resolve_index(const std::string& root, const std::string& folder, const std::string& indexFiles);

// The Content-Type of a file name, by its extension.
const char* web_mime_type(std::string_view path);
// Text safe inside HTML and inside a double-quoted attribute.
std::string web_html_escape(std::string_view text);
