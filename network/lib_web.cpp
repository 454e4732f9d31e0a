// The web library: "web_request", the reserved "web", and the verbs of the
// WEB values host code makes (OPEN, CLOSE, SEND).
#include <string>
#include <vector>

#include "lib_values.h"
#include "lmp_hooks.h"
#include "lib_web.h"
#include "network_verbs.h"
#include "text.h"
#include "web_client.h"
#include "web_server.h"

namespace {

// Makes HTTP requests for scripts and hooks WEB values into the generic network verbs. A script's
// web_request call has its arguments popped into a Request, its header list flattened to strings,
// and one short-lived WebClient opened, run and destroyed before the response body is pushed back
// as a string. WEB values take another path: use_lib_web ties their open, close and send verbs,
// and their creator and destroyer, to the WebSvr_Type tag.
bool web_open_verb(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    return network_open_verb(result, s, l, info, NETWORK_PROTOCOL_HTTP, 1);
}

// The STRING elements of a LIST, in order; anything else gives none.
std::vector<std::string> header_lines(lm_interpreter_t* s, void** l, const lm_value_t& headers) {
    std::vector<std::string> lines;
    int count = 0;
    if (headers.type != LM_TYPE_LIST || lm_count_coll(s, l, headers, &count) != LM_FUNC_OK) return lines;
    for (int i = 0; i < count; ++i) {
        lm_value_t index, item = lmp_nil();
        lmp_make_value(s, l, index, i);
        if (lm_get_coll(s, l, headers, index, &item) == LM_FUNC_OK && item.type == LM_TYPE_STRING &&
            item.value.string)
            lines.push_back(item.value.string);
    }
    return lines;
}

// The initial values stand for arguments the script leaves out: a get with no data, and nil
// headers, which header_lines turns into an empty list.
struct Request {
    std::string url, method = "get", data;
    lm_value_t headers = lmp_nil();
};

// Arguments are positional: headers can only be given after url, method and data. The first
// nonzero result ends the pop at once, leaving later fields at their defaults.
int pop_request(lm_interpreter_t* s, void** l, Request* request) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lmp_pop_stdstring(s, l, &request->url)) return result;
    if (lm_has_arg(s, l))
        if (int result = lmp_pop_stdstring(s, l, &request->method)) return result;
    if (lm_has_arg(s, l))
        if (int result = lmp_pop_stdstring(s, l, &request->data)) return result;
    if (lm_has_arg(s, l))
        if (int result = lm_pop_value(s, l, &request->headers)) return result;
    return lm_attempt_close_bracket(s, l);
}

// A prefix test, not equality, so a method of "postal" counts as a post.
bool begins_nocase(const std::string& text, const char* prefix) { return text_starts_with(text.c_str(), prefix, true); }

// A client that cannot be made or opened gives the script an empty string, not an error.
int web_request(lm_interpreter_t* s, void** l) {
    Request request;
    // The result is kept, not returned at once, so that the disposer below already exists when a
    // failed pop leaves the function.
    int popped = pop_request(s, l, &request);
    // The headers value is released however the call ends.
    LMPValueDisposer disposer(s, l, request.headers);
    if (popped) return popped;
    std::vector<std::string> lines = header_lines(s, l, request.headers);
    // Points into lines, which lives until the function returns and so outlasts perform.
    const std::vector<std::string>* passed = lines.empty() ? nullptr : &lines;
    WebClient* client = web_client_create();
    std::string body;
    if (client && client->open(request.url.c_str())) {
        // A method that is neither post nor get still reaches perform, but its body is not read
        // and the result stays empty.
        bool collect = true;
        if (begins_nocase(request.method, "post"))
            client->post(request.data.c_str(), passed);
        else if (begins_nocase(request.method, "get"))
            client->get(passed);
        else
            collect = false;
        client->perform();
        // A body holding a zero byte is a text up to it.
        if (collect) body = client->responsed();
        client->close();
    }
    if (client) web_client_destroy(client);
    // body dies with this call, so the interpreter gets its own heap copy; the extra byte is the
    // terminator.
    return lm_push_string(s, l, (char*)lm_memdup(body.c_str(), (unsigned)body.size() + 1));
}

int web(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

}  // namespace

void use_lib_web(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, (long)WebSvr_Type, "WEB");
    // These registrations take no interpreter, so they are made once, while the type name and
    // functions are registered on each call.
    if (first) {
        common_add_ref_handler(COMMON_OPEN, (long)WebSvr_Type, web_open_verb);
        common_add_ref_handler(COMMON_CLOSE, (long)WebSvr_Type, network_close_verb);
        common_add_ref_handler(COMMON_SEND, (long)WebSvr_Type, network_send_verb);
        network_add_creator(WebSvr_Type, create_web_server, destroy_web_server);
    }
    lm_register_func(s, "web_request", web_request);
    lm_register_func(s, "web", web);
}
