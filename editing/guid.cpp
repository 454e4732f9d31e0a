/*
 * Converts identities between bytes and text and draws new ones from libuuid. Parsing collects
 * into a local array and stores it only when the whole text fits, so malformed text leaves the
 * all-zero value that isValid reports as false. What str writes can be read back by the text
 * constructor.
 */
#include "guid.h"

#include <uuid/uuid.h>

#include <cstdio>

namespace xg {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid::Guid(const std::string& text) {
    Bytes read{};
    std::size_t count = 0;
    // Holds the first digit of a pair, or -1 between pairs; '3' then 'f' gives 3 << 4 | 15, which
    // is 63.
    int high = -1;
    for (char c : text) {
        if (c == '-') continue;
        int digit = hex_value(c);
        if (digit < 0) return;
        if (high < 0) {
            high = digit;
            continue;
        }
        if (count == read.size()) return;
        read[count++] = static_cast<std::uint8_t>(high << 4 | digit);
        high = -1;
    }
    if (count == read.size() && high < 0) bytes_ = read;
}

Guid Guid::make() {
    uuid_t value;
    uuid_generate(value);
    Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = value[i];
    return Guid(bytes);
}

bool Guid::isValid() const {
    for (std::uint8_t byte : bytes_)
        if (byte) return true;
    return false;
}

std::string Guid::str() const {
    std::string text;
    text.reserve(36);
    // Two digits and the terminator that snprintf writes.
    char digits[3];
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(digits, sizeof digits, "%02x", bytes_[i]);
        text += digits;
    }
    return text;
}

}  // namespace xg
