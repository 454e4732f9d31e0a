#pragma once
// The kit's HTTP and WebSocket layer over its TCP connections: an HTTP
// server's requests, parsed with Boost.Beast within fixed limits, and
// WebSocket connections both ways (handshake, framing, masking, fragments,
// ping, pong and close). The connection's handler gets the layer's events
// (100, 111 to 114) besides accept, close, poll and send.
#include <cstdint>
#include <string_view>

#include "net_kit.h"

// A complete request. "uri" is the target up to "?", as sent.
struct http_message {
    std::string_view message, body, method, uri, proto, query_string;
};

// One whole WebSocket message or control frame; flags hold its opcode.
struct websocket_message {
    const unsigned char* data;
    size_t size;
    int flags;
};

constexpr size_t HTTP_HEADER_LIMIT = 8192;
constexpr size_t HTTP_BODY_LIMIT = size_t(1) << 20;
constexpr size_t HTTP_CONNECTION_LIMIT = 256;
constexpr int HTTP_IDLE_SECONDS = 30;

// An HTTP server's listener: each request comes as MG_EV_HTTP_REQUEST.
// A request that breaks the limits is answered 431 (headers), 413 (body)
// or 400 (malformed), and its connection closes.
void mg_set_protocol_http(mg_connection* listener);
// A WebSocket listener: an upgrade request is answered and the peer's
// frames follow; any other request gets 400 and its connection closes.
void mg_set_protocol_http_websocket(mg_connection* listener);
// "ws://host:port[/path]": the connect event comes once the handshake is
// done (status 0), or with a non-zero status when it fails. protocol and
// extra_headers are not used.
mg_connection* mg_connect_ws_opt(mg_mgr* manager, mg_event_handler_t handler, mg_connect_opts opts, const char* url,
                                 const char* protocol, const char* extra_headers);

// One WebSocket message; on a peer still in its handshake it waits for
// the handshake to finish. False when the connection cannot take it.
bool mg_send_websocket_frame(mg_connection* c, int opcode, const void* data, size_t size);
// The handshake is done: frames reach the peer.
bool mg_websocket_ready(const mg_connection* c);

// The rest of a response, size bytes of the open file fd (which the layer
// now owns), streamed through the send buffer as the socket drains.
void mg_http_send_file(mg_connection* c, int fd, uint64_t size);
