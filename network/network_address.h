#pragma once
// What OPEN's address says: an optional direction (">" connect, "<" bind),
// a scheme in any case, then the kit's address text. With no direction a
// port number alone binds and anything else connects.
#include <string>

#include "network.h"

struct NetworkAddress {
    bool valid = false;
    unsigned protocol = 0;
    bool connect = false;
    bool bind = false;
    // Without the direction character, scheme included.
    std::string address;
};

NetworkAddress network_parse_address(const std::string& text, unsigned allowed, NetworkDataTypes dataType);
