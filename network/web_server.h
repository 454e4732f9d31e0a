#pragma once
// The HTTP server behind WEB values, which only host code makes: each
// request goes first to the script's request routine as a dictionary; the
// routine answers with SEND and a true result, and what it leaves alone is
// served from the document root. Paths starting "/op" get 501, sources
// ending ".bas" are never served.
#include <string>

#include "network_mongoose.h"
#include "web_static.h"

class WebServer : public NetworkMongoose {
public:
    WebServer() = default;
    unsigned type() const override { return WebSvr_Type; }
    using NetworkMongoose::option;
    void option(const std::string& key, const std::string& value) override;
    bool open(void** out, lm_interpreter_t* s, void** l, NetworkProtocols allowed, const char* address,
              const char* path) override;
    int send(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) override;
    bool send(void* data, size_t size, NetworkDataTypes type) override;

    void doOpen(bool udp, bool tcp, bool ws, bool connect, bool bind, const char* address) override;
    void doClose() override { serve_ = mg_serve_http_opts(); }
    bool onSocket(mg_connection*, int, void*) override { return false; }
    bool onHttp(mg_connection* c, int event, void* data) override;
    bool onWebsocket(mg_connection*, int, void*) override { return false; }

private:
    bool respond(mg_connection* c, const http_message& request);

    mg_serve_http_opts serve_;
};

Network* create_web_server();
void destroy_web_server(Network* n);
lm_value_t web_server_to_value(lm_interpreter_t* s, void** l, WebServer* server);
WebServer* web_server_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);
void web_server_dtor(lm_interpreter_t* s, void* object);
