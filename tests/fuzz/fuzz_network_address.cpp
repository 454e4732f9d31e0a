// OPEN's address parser on fuzzed texts: a valid address names exactly one
// direction and an allowed protocol, and keeps the text after the
// direction character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network_address.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    unsigned allowed = data[0] & 7;
    auto type = NetworkDataTypes(data[0] >> 3 & 3);
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    NetworkAddress a = network_parse_address(text, allowed, type);
    if (!a.valid) return 0;
    require(a.connect != a.bind);
    require(a.protocol != 0 && (a.protocol & allowed) == a.protocol);
    require(!(a.protocol == NETWORK_PROTOCOL_WEBSOCKET && type == NETWORK_DATA_BYTES));
    bool directed = !text.empty() && (text[0] == '<' || text[0] == '>');
    require(a.address == (directed ? text.substr(1) : text));
    return 0;
}
