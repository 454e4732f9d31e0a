#pragma once
// A disk's identity: sixteen bytes, all zero meaning none. New values come
// from libuuid; the text form is 36 characters, lower-case hexadecimal in
// groups of 8-4-4-4-12 digits.
#include <array>
#include <cstdint>
#include <string>

namespace xg {

class Guid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The all-zero value.
    Guid() = default;
    explicit Guid(const Bytes& bytes) : bytes_(bytes) {}
    // Hyphens anywhere are skipped and every two hexadecimal digits (either
    // case) give the next byte; any other character, a seventeenth byte,
    // fewer than sixteen bytes or an odd digit left over give all zero.
    explicit Guid(const std::string& text);

    // A fresh random value.
    static Guid make();

    bool isValid() const;
    std::string str() const;
    const Bytes& bytes() const { return bytes_; }

    bool operator==(const Guid& other) const = default;

private:
    Bytes bytes_{};
};

}  // namespace xg
