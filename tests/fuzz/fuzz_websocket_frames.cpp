// WebSocket frames from a peer after a handshake: the canned upgrade
// request goes through the server's request parser, then the fuzzed bytes
// through the frame reader of the server side (or the client side, by the
// first byte), cut where the second byte says. Every message stays within
// the limit, every control frame within 125 bytes, and the reader never
// takes more than it was given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http_request_reader.h"
#include "websocket_codec.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

const char HANDSHAKE[] =
    "GET /chat HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    HttpRequestReader request;
    std::string handshake = HANDSHAKE;
    request.feed(reinterpret_cast<const unsigned char*>(handshake.data()), handshake.size());
    std::string key;
    require(request.step() == HttpRequestReader::Step::Done && request.websocketUpgrade(&key));
    require(websocket_accept_of(key) == "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");

    WebSocketReader reader((data[0] & 1) == 0);
    size_t cut = data[1];
    std::string buffered;
    size_t delivered = 0;
    auto handler = [&](int opcode, const std::string& payload) {
        require(payload.size() <= WEBSOCKET_MESSAGE_LIMIT);
        require(opcode < 8 || payload.size() <= 125);
        delivered += payload.size();
    };
    const char* stream = reinterpret_cast<const char*>(data + 2);
    size_t length = size - 2;
    for (size_t at = 0; at < length; at += cut ? cut : length) {
        size_t piece = cut ? cut : length;
        buffered.append(stream + at, piece < length - at ? piece : length - at);
        size_t n = reader.feed(reinterpret_cast<const unsigned char*>(buffered.data()), buffered.size(), handler);
        require(n <= buffered.size());
        buffered.erase(0, n);
        if (reader.failure()) break;
    }
    require(delivered <= length);
    return 0;
}
