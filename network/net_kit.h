#pragma once
// The networking kit: UDP and TCP connections over IPv4, bound or
// connected, driven by an event manager that the interpreter thread polls.
// Each connection delivers its events to its handler with its user data;
// nothing here runs on a thread of its own.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct mg_connection;
struct mg_mgr;
struct NetKitManager;
struct NetKitConnection;

typedef void (*mg_event_handler_t)(mg_connection* c, int event, void* data);

enum NetKitEvents : int {
    MG_EV_POLL = 0,
    MG_EV_ACCEPT = 1,   // data: the peer's sockaddr_in
    MG_EV_CONNECT = 2,  // data: int status, 0 when connected
    MG_EV_RECV = 3,     // data: int count of bytes added to the receive buffer
    MG_EV_SEND = 4,     // data: int count of bytes written
    MG_EV_CLOSE = 5,
    MG_EV_TIMER = 6,
    // The HTTP and WebSocket layer's events (net_kit_http.h).
    MG_EV_HTTP_REQUEST = 100,               // data: http_message*
    MG_EV_WEBSOCKET_HANDSHAKE_REQUEST = 111,
    MG_EV_WEBSOCKET_HANDSHAKE_DONE = 112,
    MG_EV_WEBSOCKET_FRAME = 113,            // data: websocket_message*
    MG_EV_WEBSOCKET_CONTROL_FRAME = 114     // data: websocket_message*
};

// Connection flags.
constexpr unsigned long MG_F_LISTENING = 1;
constexpr unsigned long MG_F_UDP = 2;
// Asked for by the owner: the connection closes, with its close event, at
// the end of the current poll.
constexpr unsigned long MG_F_CLOSE_IMMEDIATELY = 4;
// The connection closes once its send buffer has drained.
constexpr unsigned long MG_F_SEND_AND_CLOSE = 8;

// What a connection buffers. A full receive buffer stops a TCP connection
// reading (its peer waits) and drops a UDP endpoint's datagrams; a poll
// reads at most NET_KIT_POLL_READ per connection; a send that would pass
// the send cap writes nothing.
constexpr size_t NET_KIT_RECV_CAP = size_t(1) << 20;
constexpr size_t NET_KIT_POLL_READ = size_t(4) << 20;
constexpr size_t NET_KIT_SEND_CAP = size_t(16) << 20;
constexpr size_t NET_KIT_UDP_PEERS = 256;

// A run of bytes taken from the front and added at the back.
struct mbuf {
    const unsigned char* buf() const { return bytes.data() + head; }
    size_t len() const { return bytes.size() - head; }
    void append(const void* data, size_t size);
    // Drops the bytes already taken once they are half the storage, so a
    // stream that never empties the buffer does not grow it without end.
    void compact();
    std::vector<unsigned char> bytes;
    size_t head = 0;
};
void mbuf_remove(mbuf* b, size_t count);

struct mg_connection {
    mg_mgr* mgr = nullptr;
    mg_event_handler_t handler = nullptr;
    void* user_data = nullptr;
    mbuf recv_mbuf;
    mbuf send_mbuf;
    sockaddr_in sa{};
    unsigned long flags = 0;
    NetKitConnection* impl = nullptr;
    // A protocol layer sees the connection's events before its handler
    // (and passes on what it chooses); its state is freed with the
    // connection. Accepted connections inherit the listener's layer.
    mg_event_handler_t proto_handler = nullptr;
    void* proto_data = nullptr;
    void (*proto_free)(void* data) = nullptr;
};

struct mg_mgr {
    void* user_data = nullptr;
    NetKitManager* impl = nullptr;
};

struct mg_bind_opts {
    void* user_data = nullptr;
};
typedef mg_bind_opts mg_connect_opts;

void mg_mgr_init(mg_mgr* manager, void* user_data);
// Closes every connection (each with its close event) and frees the
// manager's resources; the block itself stays the caller's.
void mg_mgr_free(mg_mgr* manager);
// Runs what is ready, waiting up to ms for something when ms > 0.
void mg_mgr_poll(mg_mgr* manager, int ms);

// "udp://" or "tcp://" (any case) and either "port" or "host:port"; null
// when the address cannot be used. A connect reports its outcome with the
// connect event.
mg_connection* mg_bind_opt(mg_mgr* manager, const char* address, mg_event_handler_t handler, mg_bind_opts opts);
mg_connection* mg_connect_opt(mg_mgr* manager, const char* address, mg_event_handler_t handler,
                              mg_connect_opts opts);

// Writes what the socket takes at once and keeps the rest for the next
// poll; false, nothing kept, when the send buffer cannot take it all. A UDP
// connection sends each call as one datagram.
bool mg_send(mg_connection* c, const void* data, size_t size);
// The manager's connections in order; null starts and ends the walk.
mg_connection* mg_next(mg_mgr* manager, mg_connection* c);
// The manager's connections, listeners included; a closing one has left
// the count before its close event.
size_t mg_count(mg_mgr* manager);
// "a.b.c.d:port" of the address (flags 3); the other flags are not used.
int mg_sock_addr_to_str(const sockaddr_in* address, char* buffer, size_t size, int flags);
