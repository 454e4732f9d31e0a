/*
 * Answers HTTP requests for a script, with files on disk as the fallback. open binds the listener;
 * onHttp then normalises each request's path, refuses some paths, offers the request to the
 * script's routine through respond, and passes what is left to mg_serve_http. While the routine
 * runs, current_ holds the connection being answered; both send methods write there and fail at
 * any other time. Options keep the first value given, so the host's own must be set before open
 * fills in the document root.
 */
#include "web_server.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "lib_values.h"
#include "network_verbs.h"
#include "text.h"
#include "web_path.h"

namespace {

const char BAD_REQUEST[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

void reply(mg_connection* c, const char* text) { mg_send(c, text, strlen(text)); }

// Only a number other than zero claims a request. A routine that returns nothing, or a text,
// leaves it to the file server.
bool truthy(const lm_value_t& v) {
    if (v.type == LM_TYPE_INTEGER) return v.value.integer != 0;
    if (v.type == LM_TYPE_REAL) return v.value.real != 0.0 || std::isnan(v.value.real);
    return false;
}

std::map<std::string, std::string> parts_of(const http_message& request) {
    std::map<std::string, std::string> parts;
    const std::pair<const char*, std::string_view> all[] = {
        {"message", request.message}, {"body", request.body},   {"method", request.method},
        {"uri", request.uri},         {"proto", request.proto}, {"query_string", request.query_string}};
    // Empty parts get no key at all: a request without a query has no "query_string" entry, so a
    // reader must test for the key.
    for (const auto& [key, text] : all)
        if (!text.empty()) parts[key] = std::string(text);
    return parts;
}

}  // namespace

void WebServer::option(const std::string& key, const std::string& value) {
    std::string lower = key;
    Text::toLowerCase(lower);
    // The first value of a key wins, in any letter case, and later ones are ignored.
    if (options_.count(lower)) return;
    // serve_ holds bare pointers into these stored texts, so an entry must not be changed or
    // erased while serve_ still refers to it.
    const std::string& stored = options_[lower] = value;
    if (lower == "document_root") {
        serve_.document_root = stored.c_str();
    } else if (lower == "index_files") {
        serve_.index_files = stored.c_str();
    } else if (lower == "enable_directory_listing") {
        std::string word = value;
        Text::toLowerCase(word);
        bool on = false;
        Text::fromString(word, on);
        // mg_serve_http turns listings on for exactly "yes", so other spellings of a true value
        // are reduced to that word.
        serve_.enable_directory_listing = on ? "yes" : "no";
    }
}

bool WebServer::open(void** out, lm_interpreter_t* s, void** l, NetworkProtocols allowed, const char* address,
                     const char* path) {
    if (out) *out = nullptr;
    if (opened_ || !manager_) return false;
    // Plain HTTP on an address that asks for TLS would leave traffic
    // meant to be protected in the clear.
    if (address && text_starts_with(address, "https://", true)) {
        fprintf(stderr, "Web server: https is not supported.\n");
        return false;
    }
    opened_ = true;
    interpreter_ = s;
    cursor_ = l ? *l : nullptr;
    mg_mgr_init(manager_, this);
    // Without the HTTP bit nothing is bound.
    if (!(allowed & NETWORK_PROTOCOL_HTTP)) return false;
    protocol_ = NETWORK_PROTOCOL_HTTP;
    // Has no effect if the host has already set this option; the path is only a default, and the
    // current directory is the default after that.
    option("document_root", path ? path : ".");
    doOpen(false, false, true, false, true, address ? address : "");
    // A failed bind shows here as null, not in the return value, which is true either way.
    if (out) *out = main_;
    return true;
}

void WebServer::doOpen(bool, bool, bool, bool, bool, const char* address) {
    std::string local = address;
    if (text_starts_with(local.c_str(), "http://", true)) local = local.substr(strlen("http://"));
    mg_bind_opts opts;
    opts.user_data = this;
    main_ = mg_bind_opt(manager_, ("tcp://" + local).c_str(), network_event_handler, opts);
    if (main_) mg_set_protocol_http(main_);
    state_ = main_ ? 1 : 0;
    printf("Web server (%p) bind from %s.\n", (void*)this, address);
}

bool WebServer::onHttp(mg_connection* c, int event, void* data) {
    if (event < MG_EV_HTTP_REQUEST || event > 106) return false;
    // data is read as a message for the request event alone, so the others return before the cast.
    // Of those, 103 and 104 give false, like events outside the range.
    if (event != MG_EV_HTTP_REQUEST) return event != 103 && event != 104;
    const http_message& request = *static_cast<const http_message*>(data);
    // The rules see the path the file system would: decoded once and
    // normalised, so no escape or ".." slips a source or "/op" past them.
    std::string path;
    if (!web_normalize_path(request.uri, &path)) {
        reply(c, BAD_REQUEST);
        // Closes only after the queued reply has gone out.
        c->flags |= MG_F_SEND_AND_CLOSE;
        return true;
    }
    // Checked before the script is asked, so its routine never gets such a request.
    if (web_is_op_path(path)) {
        reply(c, WEB_REPLY_NOT_IMPLEMENTED);
        return true;
    }
    // The script comes before the source rule: it may answer a ".bas" path itself, and only one it
    // leaves alone gets the 404.
    if (respond(c, request)) {
        // The script framed its own response: its end is the connection's.
        c->flags |= MG_F_SEND_AND_CLOSE;
        return true;
    }
    if (web_is_source_path(path)) {
        reply(c, WEB_REPLY_NOT_FOUND);
        return true;
    }
    // Gets the normalised path that the rules above have checked, not the URI in the request.
    mg_serve_http(c, request, path, serve_);
    return true;
}

bool WebServer::respond(mg_connection* c, const http_message& request) {
    // The script sees the URI as it was sent, escapes included, not the normalised path.
    std::map<std::string, std::string> parts = parts_of(request);
    // Without a usable routine the host's callback may look at the parts, but it cannot claim the
    // request: false sends it on to the file server.
    if (routineReceiving_.empty() || !valid()) {
        if (functionReceiving_) functionReceiving_(&parts, parts.size(), nullptr);
        return false;
    }
    lm_interpreter_t* s = interpreter_;
    lm_value_t dict = lmp_nil();
    dict.type = LM_TYPE_DICT;
    if (lm_init_coll(s, astPtr(), &dict) != LM_FUNC_OK) return false;
    // Holds the dictionary through the routine's call; the release at the end matches it.
    lm_ref_value(s, nullptr, dict);
    for (const auto& [key, text] : parts) {
        lm_value_t k, v;
        lmp_make_value(s, nullptr, k, key);
        lmp_make_value(s, nullptr, v, text);
        lm_set_coll(s, astPtr(), dict, k, v);
    }
    lm_value_t result = lmp_nil();
    {
        // Cleared by a destructor so that current_ is reset however the call ends. Left set, it
        // would let a later SEND write to a connection that is no longer being answered.
        struct Reset {
            mg_connection*& current;
            ~Reset() { current = nullptr; }
        } reset{current_};
        current_ = c;
        std::vector<lm_value_t> args{dict};
        const_cast<LMPRoutine&>(routineReceiving_).eval(&result, astPtr(), args);
    }
    bool answered = truthy(result);
    if (lmp_is_ref(result)) lm_unref_value(s, nullptr, result);
    // The dictionary lives on only where the script kept it.
    lm_unref_value(s, nullptr, dict);
    return answered;
}

// The script writes the response bytes itself: no prefix, no terminator,
// no limit, and only to the request its routine is answering.
int WebServer::send(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    lm_value_t value = lmp_nil();
    // The value is taken before the check for a request, so the statement's argument is consumed
    // in either case.
    if ((*result = lm_pop_value(s, l, &value)) != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    LMPValueDisposer disposer(s, l, value);
    mg_connection* to = current_;
    auto write = [to](const unsigned char* data, size_t size, bool, bool) { return to && mg_send(to, data, size); };
    // A SEND outside the request routine raises an error in the script instead of dropping the
    // bytes unnoticed.
    if (!to) {
        *result = lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_OPERATION);
        info->error_raised = true;
        return false;
    }
    return doPush(result, s, l, info, value, write);
}

bool WebServer::send(void* data, size_t size, NetworkDataTypes type) {
    mg_connection* to = current_;
    // The host's form has no interpreter to raise an error in, so false is the only sign that no
    // request is being answered.
    if (!to) return false;
    return doPush(data, size, type, [to](const unsigned char* bytes, size_t n, bool, bool) {
        return mg_send(to, bytes, n);
    });
}

Network* create_web_server() { return lmp_new<WebServer>(); }

void destroy_web_server(Network* n) {
    // Only for servers made by create_web_server, whose lmp_new this lmp_delete matches.
    auto* server = static_cast<WebServer*>(n);
    lmp_delete(server);
}

lm_value_t web_server_to_value(lm_interpreter_t* s, void** l, WebServer* server) {
    return network_to_value_of(s, l, server, WebSvr_Type);
}

WebServer* web_server_from_value(lm_interpreter_t* s, void**, lm_value_t* v) {
    // The kind must be the same one that web_server_to_value gives its values.
    return v ? ref_object<WebServer>(s, *v, (long)WebSvr_Type) : nullptr;
}

void web_server_dtor(lm_interpreter_t* s, void* object) { network_value_dtor(s, object); }
