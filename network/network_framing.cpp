/*
 * Puts messages into frames for sending and takes them out of a connection's receive buffer. A
 * plain frame can carry a length in front, a zero byte behind, or both; WebSocket messages go out
 * without either, since that protocol frames them itself. The receiving functions take one message
 * per call and return false or null when none is complete, leaving the partial bytes in place, so
 * a caller can repeat them until then.
 */
#include "network_framing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "net_kit_http.h"
#include "websocket_codec.h"

namespace {

size_t frame_size(size_t size, bool sized, bool terminated) {
    return size + (sized ? 4 : 0) + (terminated ? 1 : 0);
}

// The whole frame in one buffer, reused, so a UDP frame is one datagram
// and a TCP one a single write.
const std::vector<unsigned char>& frame_of(const unsigned char* data, size_t size, bool sized, bool terminated) {
    // The returned reference holds only until the next call on the same thread, which overwrites
    // the buffer.
    thread_local std::vector<unsigned char> frame;
    frame.clear();
    if (sized) {
        // The length counts its own four bytes and goes out low byte first: a 3-byte message gives
        // 7, sent as 07 00 00 00.
        uint32_t length = (uint32_t)(size + 4);
        for (int i = 0; i < 4; ++i) frame.push_back((unsigned char)(length >> (8 * i)));
    }
    frame.insert(frame.end(), data, data + size);
    if (terminated) frame.push_back(0);
    return frame;
}

void close_malformed(mg_connection* c, uint64_t length) {
    char peer[64];
    mg_sock_addr_to_str(&c->sa, peer, sizeof peer, 3);
    fprintf(stderr, "Network frame length %llu from %s cannot frame a message: connection closed.\n",
            (unsigned long long)length, peer);
    // The stream has lost its frame boundaries, so nothing buffered can be read any more.
    mbuf_remove(&c->recv_mbuf, c->recv_mbuf.len());
    c->flags |= MG_F_CLOSE_IMMEDIATELY;
}

}  // namespace

bool network_send(mg_connection* c, bool limited, const unsigned char* data, size_t size, bool sized,
                  bool terminated) {
    if (limited && frame_size(size, sized, terminated) > NETWORK_FRAME_LIMIT) return false;
    const std::vector<unsigned char>& frame = frame_of(data, size, sized, terminated);
    return mg_send(c, frame.data(), frame.size());
}

bool network_broadcast(mg_mgr& manager, mg_connection* skip1, mg_connection* skip2, bool limited,
                       const unsigned char* data, size_t size, bool sized, bool terminated) {
    bool anyone = false;
    for (mg_connection* c = mg_next(&manager, nullptr); c; c = mg_next(&manager, c))
        anyone = anyone || (c != skip1 && c != skip2);
    // With nobody to reach, the broadcast succeeds even if the message is over the limit.
    if (!anyone) return true;
    if (limited && frame_size(size, sized, terminated) > NETWORK_FRAME_LIMIT) return false;
    const std::vector<unsigned char>& frame = frame_of(data, size, sized, terminated);
    // A failed send to one connection neither stops the others nor changes the result.
    for (mg_connection* c = mg_next(&manager, nullptr); c; c = mg_next(&manager, c))
        if (c != skip1 && c != skip2) mg_send(c, frame.data(), frame.size());
    return true;
}

// A text message for a terminated frame, a binary one for bytes; the
// limit counts what the plain frame would hold.
bool network_send_websocket(mg_connection* c, bool limited, const unsigned char* data, size_t size, bool sized,
                            bool terminated) {
    if (limited && frame_size(size, sized, terminated) > NETWORK_FRAME_LIMIT) return false;
    return mg_send_websocket_frame(c, terminated ? WEBSOCKET_OP_TEXT : WEBSOCKET_OP_BINARY, data, size);
}

bool network_broadcast_websocket(mg_mgr& manager, mg_connection* skip1, mg_connection* skip2, bool limited,
                                 const unsigned char* data, size_t size, bool sized, bool terminated) {
    auto reached = [&](mg_connection* c) { return c != skip1 && c != skip2 && mg_websocket_ready(c); };
    bool anyone = false;
    for (mg_connection* c = mg_next(&manager, nullptr); c; c = mg_next(&manager, c)) anyone = anyone || reached(c);
    if (!anyone) return true;
    if (limited && frame_size(size, sized, terminated) > NETWORK_FRAME_LIMIT) return false;
    // The limit was checked once above, so each send skips it.
    for (mg_connection* c = mg_next(&manager, nullptr); c; c = mg_next(&manager, c))
        if (reached(c)) network_send_websocket(c, false, data, size, sized, terminated);
    return true;
}

// Returns the text up to the first zero byte and removes both. Without a zero the text stays
// buffered until NETWORK_FRAME_LIMIT bytes have come; then that many are handed out as one
// message, so an unterminated stream cannot wait forever.
bool network_receive_text(mg_connection* c, std::string& out) {
    mbuf& in = c->recv_mbuf;
    if (in.len() == 0) return false;
    size_t scan = in.len() < NETWORK_FRAME_LIMIT ? in.len() : NETWORK_FRAME_LIMIT;
    const void* zero = memchr(in.buf(), 0, scan);
    if (!zero && scan < NETWORK_FRAME_LIMIT) return false;
    size_t length = zero ? (size_t)(static_cast<const unsigned char*>(zero) - in.buf()) : scan;
    out.assign(reinterpret_cast<const char*>(in.buf()), length);
    mbuf_remove(&in, zero ? length + 1 : length);
    return true;
}

// With fresh set the caller gets a new object and cache, if given, receives a copy. Otherwise
// cache itself is refilled and returned, so its previous message is lost. Unsized input takes
// everything buffered as one message.
Bytes* network_receive_bytes(mg_connection* c, bool sized, bool fresh, Bytes* cache) {
    mbuf& in = c->recv_mbuf;
    size_t skip = 0, size = in.len();
    if (sized) {
        if (in.len() < 4) return nullptr;
        const unsigned char* p = in.buf();
        uint32_t length = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        // A length below 4 could not even cover its own prefix, and one above the receive cap
        // could never arrive whole.
        if (length < 4 || length > NET_KIT_RECV_CAP) {
            close_malformed(c, length);
            return nullptr;
        }
        // The rest of the frame is still on its way; the prefix stays buffered and is read again
        // next time.
        if (length > in.len()) return nullptr;
        skip = 4;
        size = length - 4;
    } else if (size == 0) {
        return nullptr;
    }
    Bytes* target = fresh ? bytes_create() : cache;
    if (!target) return nullptr;
    const char* message = reinterpret_cast<const char*>(in.buf()) + skip;
    if (!fresh) target->clear();
    target->pushBack(message, size);
    if (fresh && cache) {
        cache->clear();
        cache->pushBack(message, size);
    }
    mbuf_remove(&in, skip + size);
    return target;
}
