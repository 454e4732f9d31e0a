// The receive splitter on fuzzed streams: the first byte picks the data
// type and size mode, the next ones where the stream is cut, the rest is
// the stream. Every message taken fits the limits, the buffer never holds
// more than it was given, and a stream is never read past its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network_framing.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void drain(mg_connection& c, int mode, Bytes* cache, size_t* taken) {
    std::string text;
    if (mode == 0) {
        while (network_receive_text(&c, text)) {
            require(text.size() <= NETWORK_FRAME_LIMIT);
            *taken += text.size();
        }
        return;
    }
    bool fresh = mode == 3;
    while (Bytes* b = network_receive_bytes(&c, mode != 2, fresh, cache)) {
        require(b->getSize() <= NET_KIT_RECV_CAP);
        *taken += b->getSize();
        if (fresh) bytes_destroy(b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int mode = data[0] % 4;  // text, sized into the cache, unsized, sized and fresh
    size_t cuts[2] = {data[1], (size_t)data[1] + data[2]};
    const uint8_t* stream = data + 3;
    size_t length = size - 3, at = 0, taken = 0;
    mg_connection c;
    Bytes* cache = bytes_create();
    for (size_t cut : {cuts[0], cuts[1], length}) {
        cut = cut < length ? cut : length;
        if (cut < at) continue;
        c.recv_mbuf.append(stream + at, cut - at);
        at = cut;
        drain(c, mode, cache, &taken);
        require(c.recv_mbuf.len() <= at);
        // A closing connection has dropped what it held and reads no more.
        if (c.flags & MG_F_CLOSE_IMMEDIATELY) {
            require(c.recv_mbuf.len() == 0);
            break;
        }
    }
    require(taken <= length);
    bytes_destroy(cache);
    return 0;
}
