// Host code serving static files: one WEB server over a document root,
// polled on this thread. "busy" polls update(1) without pause; "30hz"
// polls once every 33 ms, as a script's frame loop at 30 Hz would.
// usage: web_server_bench PORT ROOT SECONDS busy|30hz
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "network.h"
#include "web_server.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: web_server_bench PORT ROOT SECONDS busy|30hz\n");
        return 2;
    }
    network_open();
    network_add_creator(WebSvr_Type, create_web_server, destroy_web_server);
    Network* server = network_create(WebSvr_Type);
    std::string address = std::string("127.0.0.1:") + argv[1];
    if (!server || !server->open(nullptr, nullptr, nullptr, NETWORK_PROTOCOL_HTTP, address.c_str(), argv[2])) {
        fprintf(stderr, "web_server_bench: cannot serve on %s\n", address.c_str());
        return 1;
    }
    bool busy = strcmp(argv[4], "busy") == 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(atoi(argv[3]));
    while (std::chrono::steady_clock::now() < end) {
        server->update(busy ? 1 : 0);
        if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    server->close();
    network_destroy(server);
    network_close();
    return 0;
}
