/*
 * Turns the text of an address into a protocol and a choice between connecting and binding. The
 * direction character is stripped first, then the scheme is matched against the table and the
 * allowed protocols. An unknown or disallowed scheme, or WebSocket with byte data, returns with
 * valid still false.
 */
#include "network_address.h"

#include "lm_api.h"
#include "text.h"

namespace {

struct Scheme {
    const char* prefix;
    unsigned protocol;
};

const Scheme SCHEMES[] = {{"udp://", NETWORK_PROTOCOL_UDP},
                          {"tcp://", NETWORK_PROTOCOL_TCP},
                          {"ws://", NETWORK_PROTOCOL_WEBSOCKET}};

// An empty text counts as a number, so "tcp://" alone binds.
bool whole_number(const std::string& text) {
    if (text.empty()) return true;
    char* end = nullptr;
    lm_str_to_long(text.c_str(), &end, 0);
    return end && end != text.c_str() && *end == '\0';
}

}  // namespace

NetworkAddress network_parse_address(const std::string& text, unsigned allowed, NetworkDataTypes dataType) {
    NetworkAddress out;
    out.address = text;
    char direction = text.empty() ? '\0' : text[0];
    if (direction == '>' || direction == '<') out.address = text.substr(1);
    for (const Scheme& scheme : SCHEMES) {
        if (!text_starts_with(out.address.c_str(), scheme.prefix, true)) continue;
        if (!(allowed & scheme.protocol)) return out;
        if (scheme.protocol == NETWORK_PROTOCOL_WEBSOCKET && dataType == NETWORK_DATA_BYTES) return out;
        out.protocol = scheme.protocol;
        break;
    }
    if (!out.protocol) return out;
    out.valid = true;
    if (direction == '>')
        out.connect = true;
    else if (direction == '<')
        out.bind = true;
    else if (whole_number(out.address.substr(out.address.find("://") + 3)))
        out.bind = true;
    else
        out.connect = true;
    return out;
}
