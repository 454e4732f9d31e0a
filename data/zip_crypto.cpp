/*
 * Encrypts and decrypts ZIP entry data with a password cipher, and inflates deflated data under an
 * output limit. ZipCipher holds three keys that move on with every plain byte, so bytes must pass
 * through one object in stream order, header first. zip_encrypt and zip_decrypt each run a fresh
 * cipher over a 12-byte header and the data behind it. zip_inflate keeps no state between calls.
 */
#include "zip_crypto.h"

#include <algorithm>
#include <climits>
#include <random>

#include <zlib.h>

#include "bytes.h"

namespace {

std::uint32_t crc_step(std::uint32_t crc, std::uint8_t byte) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

// A null password leaves the starting keys untouched, just as an empty one does.
ZipCipher::ZipCipher(const char* password) : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
    for (const char* p = password ? password : ""; *p; ++p) update(static_cast<std::uint8_t>(*p));
}

std::uint8_t ZipCipher::keyByte() const {
    // With keys_[2] at 0x34567890, t is 0x7892; times 0x7893, bits 8 to 15 of the product give
    // 0xAB.
    std::uint32_t t = (keys_[2] | 2u) & 0xFFFFu;
    return static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
}

// Each key feeds on the new value of the one before, so the three lines cannot be reordered.
void ZipCipher::update(std::uint8_t plain) {
    keys_[0] = crc_step(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = crc_step(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::uint8_t ZipCipher::encrypt(std::uint8_t plain) {
    std::uint8_t cipher = plain ^ keyByte();
    update(plain);
    return cipher;
}

std::uint8_t ZipCipher::decrypt(std::uint8_t cipher) {
    std::uint8_t plain = cipher ^ keyByte();
    // The keys advance on the plain byte, as in encrypt; feeding the cipher byte would garble
    // everything after it.
    update(plain);
    return plain;
}

std::vector<std::uint8_t> zip_encrypt(const char* password, std::uint8_t check, const std::uint8_t* data,
                                      std::size_t size) {
    std::random_device random;
    std::vector<std::uint8_t> out(ZIP_CRYPT_HEADER_SIZE + size);
    // Fills bytes 0 to 10; byte 11 is left for the check byte.
    for (std::size_t i = 0; i + 1 < ZIP_CRYPT_HEADER_SIZE; ++i) out[i] = static_cast<std::uint8_t>(random());
    out[ZIP_CRYPT_HEADER_SIZE - 1] = check;
    std::copy(data, data + size, out.begin() + ZIP_CRYPT_HEADER_SIZE);
    ZipCipher cipher(password);
    for (std::uint8_t& byte : out) byte = cipher.encrypt(byte);
    return out;
}

bool zip_decrypt(const char* password, std::uint8_t check, std::vector<std::uint8_t>& data) {
    if (data.size() < ZIP_CRYPT_HEADER_SIZE) return false;
    ZipCipher cipher(password);
    for (std::uint8_t& byte : data) byte = cipher.decrypt(byte);
    // On a mismatch the buffer has already been decrypted in place and still holds its header, so
    // it cannot be tried again with another password.
    if (data[ZIP_CRYPT_HEADER_SIZE - 1] != check) return false;
    data.erase(data.begin(), data.begin() + ZIP_CRYPT_HEADER_SIZE);
    return true;
}

bool zip_inflate(const std::uint8_t* in, std::size_t size, int windowBits, std::size_t cap, Bytes* out) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return false;
    stream.next_in = const_cast<std::uint8_t*>(in);
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
    std::uint8_t scratch[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_NO_FLUSH);
        std::size_t produced = sizeof scratch - stream.avail_out;
        // The cap counts what out already held. With an empty out and a cap of 20000, a first
        // chunk of 16384 is kept and a second of 4000 is refused, leaving 16384 bytes behind a
        // false result.
        if (out->getSize() + produced > cap)
            status = Z_BUF_ERROR;
        else
            out->pushBack(reinterpret_cast<const char*>(scratch), produced);
    }
    inflateEnd(&stream);
    // Input that ends early makes inflate return something other than Z_OK, which ends the loop
    // without Z_STREAM_END.
    return status == Z_STREAM_END;
}
