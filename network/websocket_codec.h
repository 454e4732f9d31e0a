#pragma once
// The WebSocket protocol's own bytes: the handshake keys, a frame written
// whole, and a reader that cuts a connection's bytes into messages and
// control frames. Nothing here touches a socket, so the reader can be fed
// from anywhere (the kit, or a fuzzer).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum WebSocketOpcodes : int {
    WEBSOCKET_OP_CONTINUE = 0,
    WEBSOCKET_OP_TEXT = 1,
    WEBSOCKET_OP_BINARY = 2,
    WEBSOCKET_OP_CLOSE = 8,
    WEBSOCKET_OP_PING = 9,
    WEBSOCKET_OP_PONG = 10
};

// Close codes this side sends.
constexpr unsigned WEBSOCKET_CLOSE_NORMAL = 1000;
constexpr unsigned WEBSOCKET_CLOSE_PROTOCOL = 1002;
constexpr unsigned WEBSOCKET_CLOSE_TOO_BIG = 1009;

// The largest message read whole; a longer one closes the connection.
constexpr size_t WEBSOCKET_MESSAGE_LIMIT = size_t(1) << 20;

// A fresh Sec-WebSocket-Key, and the Sec-WebSocket-Accept that answers one.
std::string websocket_make_key();
std::string websocket_accept_of(const std::string& key);

// "ws://" (any case), then "host:port" and an optional path: the kit's
// TCP address text and the request target ("/" when no path is given).
// False for another scheme, no host, or a target that cannot stand in a
// request line.
bool websocket_split_url(const std::string& url, std::string* host, std::string* target);

// Appends one frame (FIN set); a client masks what it writes.
void websocket_encode(std::string& out, int opcode, const void* data, size_t size, bool masked);

class WebSocketReader {
public:
    // Whole data messages and each control frame, with their opcode.
    typedef std::function<void(int opcode, const std::string& payload)> Handler;

    // The server side reads masked frames, the client side unmasked ones.
    explicit WebSocketReader(bool server) : server_(server) {}

    // Takes what it can of the bytes and returns how many it took; the
    // rest (a partial frame header) waits for more. After a protocol fault
    // it takes nothing more and failure() gives the close code to send.
    size_t feed(const unsigned char* data, size_t size, const Handler& handler);
    unsigned failure() const { return failure_; }

private:
    size_t readHeader(const unsigned char* data, size_t size);
    void fail(unsigned code) { failure_ = code; }
    void finishFrame(const Handler& handler);

    bool server_;
    unsigned failure_ = 0;
    // The frame whose payload is being read.
    bool inFrame_ = false;
    bool fin_ = false;
    int opcode_ = 0;
    bool masked_ = false;
    unsigned char mask_[4] = {0, 0, 0, 0};
    uint64_t remaining_ = 0;
    uint64_t offset_ = 0;
    // The data message being gathered across fragments, and its opcode
    // (0 while none is open); a control frame's payload.
    std::string message_;
    int messageOpcode_ = 0;
    std::string control_;
};
