// "ws://" addresses as OPEN reads them and as the WebSocket connect splits
// them: an address either is refused or gives a host for the kit and a
// request target that starts with "/" and cannot break the request line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network_address.h"
#include "websocket_codec.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    NetworkAddress parsed = network_parse_address(text, 7, NETWORK_DATA_STRING);
    std::string url = parsed.valid && parsed.protocol == NETWORK_PROTOCOL_WEBSOCKET ? parsed.address : "ws://" + text;
    std::string host, target;
    if (!websocket_split_url(url, &host, &target)) return 0;
    require(!host.empty() && host.find('/') == std::string::npos);
    require(!target.empty() && target[0] == '/');
    for (char c : target) require((unsigned char)c > ' ' && c != 0x7F);
    return 0;
}
