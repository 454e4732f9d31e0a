#pragma once
// The ZIP format's traditional password encryption, done here because the
// system's minizip is built without it. An encrypted entry's data are a
// 12-byte header (random bytes, then a check byte) followed by the
// compressed bytes, all run through a cipher keyed by the password.
#include <cstddef>
#include <cstdint>
#include <vector>

class Bytes;

class ZipCipher {
public:
    explicit ZipCipher(const char* password);
    std::uint8_t encrypt(std::uint8_t plain);
    std::uint8_t decrypt(std::uint8_t cipher);

private:
    std::uint8_t keyByte() const;
    void update(std::uint8_t plain);

    std::uint32_t keys_[3];
};

constexpr std::size_t ZIP_CRYPT_HEADER_SIZE = 12;

// The encryption header and `data`, encrypted; `check` is the byte other
// tools compare after decrypting the header.
std::vector<std::uint8_t> zip_encrypt(const char* password, std::uint8_t check, const std::uint8_t* data,
                                      std::size_t size);
// The data behind the header, decrypted; false when the header's check byte
// is not `check` (a wrong password) or the data are shorter than a header.
bool zip_decrypt(const char* password, std::uint8_t check, std::vector<std::uint8_t>& data);

// Inflates a whole stream (zlib format for windowBits 15, raw deflate for
// -15) into out, ignoring bytes after its end; false for a damaged or cut
// stream and for output past `cap` bytes.
bool zip_inflate(const std::uint8_t* in, std::size_t size, int windowBits, std::size_t cap, Bytes* out);
