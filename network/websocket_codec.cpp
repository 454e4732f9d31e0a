/*
 * Builds the WebSocket handshake strings, writes frames and reads them back. The reader is a state
 * machine: feed() alternates between readHeader(), which checks a header and sets up the frame's
 * state, and finishFrame(), which hands over a control frame or a whole message. Fragments gather
 * in message_ and control payloads in control_, so a ping may arrive between two fragments without
 * disturbing the message. The first fault sets failure_, which stops the loop in this call and in
 * later ones.
 */
#include "websocket_codec.h"

#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/core/detail/sha1.hpp>
#include <random>
#include <strings.h>

namespace {

namespace detail = boost::beast::detail;

std::string base64(const void* data, size_t size) {
    std::string out(detail::base64::encoded_size(size), '\0');
    out.resize(detail::base64::encode(&out[0], data, size));
    return out;
}

bool is_control(int opcode) { return opcode >= 8; }
// Opcodes 3 to 7 and 11 to 15 are reserved, and readHeader() treats them as a protocol fault.
bool is_known(int opcode) { return opcode <= 2 || (opcode >= 8 && opcode <= 10); }

}  // namespace

std::string websocket_make_key() {
    std::random_device device;
    unsigned char key[16];
    for (unsigned char& b : key) b = (unsigned char)device();
    return base64(key, sizeof key);
}

std::string websocket_accept_of(const std::string& key) {
    static const char GUID[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    detail::sha1_context context;
    detail::init(context);
    detail::update(context, key.data(), key.size());
    // The terminating zero that sizeof counts must stay out of the hash, or the peer computes a
    // different key.
    detail::update(context, GUID, sizeof GUID - 1);
    unsigned char digest[detail::sha1_context::digest_size];
    detail::finish(context, digest);
    return base64(digest, sizeof digest);
}

bool websocket_split_url(const std::string& url, std::string* host, std::string* target) {
    if (url.size() < 5 || strncasecmp(url.c_str(), "ws://", 5) != 0) return false;
    std::string rest = url.substr(5);
    size_t slash = rest.find_first_of("/?");
    *host = rest.substr(0, slash);
    *target = slash == std::string::npos ? "/" : rest.substr(slash);
    if ((*target)[0] == '?') *target = "/" + *target;
    for (char c : *target)
        if ((unsigned char)c <= ' ' || c == 0x7F) return false;
    return !host->empty() && host->find_first_of("/@ ") == std::string::npos;
}

void websocket_encode(std::string& out, int opcode, const void* data, size_t size, bool masked) {
    out.push_back((char)(0x80 | (opcode & 0x0F)));
    unsigned char maskBit = masked ? 0x80 : 0;
    if (size < 126) {
        out.push_back((char)(maskBit | size));
    } else if (size <= 0xFFFF) {
        // Lengths from 126 to 65535 go out as 126 and two bytes, high byte first: 300 becomes 126,
        // 0x01, 0x2C.
        out.push_back((char)(maskBit | 126));
        out.push_back((char)(size >> 8));
        out.push_back((char)size);
    } else {
        out.push_back((char)(maskBit | 127));
        for (int i = 7; i >= 0; --i) out.push_back((char)((uint64_t)size >> (8 * i)));
    }
    const auto* p = static_cast<const unsigned char*>(data);
    if (!masked) {
        out.append(reinterpret_cast<const char*>(p), size);
        return;
    }
    static thread_local std::mt19937 random{std::random_device{}()};
    unsigned char mask[4];
    for (unsigned char& b : mask) b = (unsigned char)random();
    out.append(reinterpret_cast<const char*>(mask), 4);
    for (size_t i = 0; i < size; ++i) out.push_back((char)(p[i] ^ mask[i & 3]));
}

// The header of the next frame: its size in bytes once whole, 0 while
// incomplete or after a fault.
size_t WebSocketReader::readHeader(const unsigned char* data, size_t size) {
    if (size < 2) return 0;
    bool fin = (data[0] & 0x80) != 0;
    int opcode = data[0] & 0x0F;
    bool masked = (data[1] & 0x80) != 0;
    uint64_t length = data[1] & 0x7F;
    // A masked frame of 300 bytes needs 2 + 2 + 4 = 8 header bytes. No member changes before they
    // are all present, so the caller can offer the same bytes again with more behind them.
    size_t need = 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + (masked ? 4 : 0);
    if (size < need) return 0;
    size_t at = 2;
    if (length == 126) {
        length = (uint64_t)data[2] << 8 | data[3];
        at = 4;
    } else if (length == 127) {
        length = 0;
        for (int i = 0; i < 8; ++i) length = length << 8 | data[2 + i];
        at = 10;
    }
    if ((data[0] & 0x70) || !is_known(opcode) || masked != server_) return fail(WEBSOCKET_CLOSE_PROTOCOL), 0;
    if (is_control(opcode) && (!fin || length > 125)) return fail(WEBSOCKET_CLOSE_PROTOCOL), 0;
    if (!is_control(opcode)) {
        // A continuation needs an open message; a new message needs none.
        if ((opcode == WEBSOCKET_OP_CONTINUE) != (messageOpcode_ != 0)) return fail(WEBSOCKET_CLOSE_PROTOCOL), 0;
        // Subtracting from the limit cannot wrap, since message_ never outgrows it, whereas adding
        // a 64-bit length to the size could. With 1000000 bytes gathered, a fragment of up to
        // 48576 still fits.
        if (length > WEBSOCKET_MESSAGE_LIMIT - message_.size()) return fail(WEBSOCKET_CLOSE_TOO_BIG), 0;
        // Continuations carry opcode 0, so the first fragment's opcode is kept for the handler.
        if (opcode != WEBSOCKET_OP_CONTINUE) messageOpcode_ = opcode;
    } else {
        control_.clear();
    }
    if (masked) std::copy(data + at, data + at + 4, mask_);
    inFrame_ = true;
    fin_ = fin;
    opcode_ = opcode;
    masked_ = masked;
    remaining_ = length;
    offset_ = 0;
    return need;
}

void WebSocketReader::finishFrame(const Handler& handler) {
    inFrame_ = false;
    if (is_control(opcode_)) {
        handler(opcode_, control_);
        return;
    }
    if (!fin_) return;
    int opcode = messageOpcode_;
    messageOpcode_ = 0;
    // The handler sees message_ itself, so it is cleared only afterwards; a handler that needs the
    // payload later must copy it.
    handler(opcode, message_);
    message_.clear();
}

size_t WebSocketReader::feed(const unsigned char* data, size_t size, const Handler& handler) {
    size_t taken = 0;
    while (!failure_) {
        if (!inFrame_) {
            size_t header = readHeader(data + taken, size - taken);
            if (header == 0) break;
            taken += header;
        }
        // An empty payload gives n = 0 and still reaches finishFrame() below, without waiting for
        // more input.
        size_t n = (size_t)std::min<uint64_t>(remaining_, size - taken);
        std::string& into = is_control(opcode_) ? control_ : message_;
        // offset_ keeps the mask in step across calls: after 5 payload bytes, the next one uses
        // mask_[1].
        for (size_t i = 0; i < n; ++i)
            into.push_back((char)(data[taken + i] ^ (masked_ ? mask_[(offset_ + i) & 3] : 0)));
        taken += n;
        offset_ += n;
        remaining_ -= n;
        if (remaining_ > 0) break;
        finishFrame(handler);
    }
    return taken;
}
