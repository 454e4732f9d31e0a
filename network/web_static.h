#pragma once
// Static files of an HTTP server from its document root: GET and HEAD
// only, confined to the root's real path, ".bas" sources never served,
// folders by their index files, listed only when listing is switched on.
#include <string>

#include "net_kit_http.h"

struct mg_serve_http_opts {
    const char* document_root = nullptr;
    const char* index_files = nullptr;              // comma-separated; "index.html" when unset
    const char* enable_directory_listing = nullptr;  // "yes" lists folders
};

// Answers the request for the normalised path (web_normalize_path).
void mg_serve_http(mg_connection* c, const http_message& request, const std::string& path,
                   const mg_serve_http_opts& opts);

// The canned replies.
extern const char WEB_REPLY_NOT_FOUND[];
extern const char WEB_REPLY_NOT_IMPLEMENTED[];
