// The WebSocket bytes: the handshake key, frames written and read back in
// pieces, fragments with control frames between them, and the faults
// that close a connection.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "websocket_codec.h"

namespace {

// Opcode and payload of each message, in the order in which the reader delivers them.
typedef std::vector<std::pair<int, std::string>> Received;

// Feeds the bytes in pieces of `step`, keeping back what the reader did
// not take, as a receive buffer does.
Received read_all(WebSocketReader& reader, const std::string& bytes, size_t step) {
    Received got;
    std::string buffered;
    for (size_t at = 0; at < bytes.size(); at += step) {
        buffered += bytes.substr(at, step);
        // feed returns how many bytes it took. It may be fewer than it was given when a frame is
        // incomplete.
        size_t n = reader.feed(reinterpret_cast<const unsigned char*>(buffered.data()), buffered.size(),
                               [&](int opcode, const std::string& payload) { got.emplace_back(opcode, payload); });
        // Drops just the bytes taken. The rest stays in front of the next piece, so the reader
        // sees an unbroken stream.
        buffered.erase(0, n);
    }
    return got;
}

std::string frame(int opcode, const std::string& payload, bool masked, bool fin = true) {
    std::string out;
    websocket_encode(out, opcode, payload.data(), payload.size(), masked);
    // Clears the top bit of the first byte, which marks the last frame of a message: 0x81, a whole
    // text, becomes 0x01, its first fragment. The mask covers just the payload, so the header can
    // be changed after encoding.
    if (!fin) out[0] = (char)(out[0] & 0x7F);
    return out;
}

}  // namespace

TEST(WebSocketCodec, AcceptKeyOfTheProtocolsExample) {
    EXPECT_EQ(websocket_accept_of("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // A key is 16 bytes in base64: six groups of up to three bytes, four characters each, make 24.
    EXPECT_EQ(websocket_make_key().size(), 24u);
}

TEST(WebSocketCodec, FramesOfEveryLengthFormReadBackInAnyPieces) {
    // The sizes sit on both sides of each change of length form: 125 is the last that fits in the
    // second byte, 126 to 65535 take two more bytes, and 65536 upward take eight.
    for (size_t size : {0u, 5u, 125u, 126u, 65535u, 65536u, 200000u}) {
        std::string payload(size, 'a');
        // Neighbouring bytes differ and the pattern repeats only after 256, so a lost, doubled or
        // wrongly unmasked byte shows in the comparison.
        for (size_t i = 0; i < size; ++i) payload[i] = (char)(i * 7);
        for (bool masked : {true, false}) {
            // True makes a reader that expects masked frames, as a server does. One reader serves
            // all the step sizes, so it must also be ready for a new message after each one it
            // completes.
            WebSocketReader reader(masked);
            for (size_t step : {size_t(1), size_t(1000), size_t(1) << 20}) {
                // Feeding the largest payload byte by byte would take too many rounds. 65536 still
                // runs that way, so the longest length form is covered in single bytes.
                if (step == 1 && size > 70000) continue;
                Received got = read_all(reader, frame(WEBSOCKET_OP_BINARY, payload, masked), step);
                ASSERT_EQ(got.size(), 1u) << size << " " << masked << " " << step;
                EXPECT_EQ(got[0].first, WEBSOCKET_OP_BINARY);
                EXPECT_EQ(got[0].second, payload);
            }
            EXPECT_EQ(reader.failure(), 0u);
        }
    }
}

TEST(WebSocketCodec, FragmentsMakeOneMessageAroundControlFrames) {
    WebSocketReader reader(true);
    std::string bytes = frame(WEBSOCKET_OP_TEXT, "hel", true, false) + frame(WEBSOCKET_OP_PING, "p", true) +
                        frame(WEBSOCKET_OP_CONTINUE, "lo", true, false) + frame(WEBSOCKET_OP_CONTINUE, "!", true) +
                        frame(WEBSOCKET_OP_TEXT, "next", true);
    // A masked header is 6 bytes here, so pieces of 3 cut through headers as well as payloads.
    Received got = read_all(reader, bytes, 3);
    // The ping comes first because it is delivered as soon as it is read, while the text around it
    // is still open. The joined message carries the opcode of its first fragment, not that of a
    // continuation.
    Received wanted = {{WEBSOCKET_OP_PING, "p"}, {WEBSOCKET_OP_TEXT, "hello!"}, {WEBSOCKET_OP_TEXT, "next"}};
    EXPECT_EQ(got, wanted);
}

TEST(WebSocketCodec, FaultsGiveTheirCloseCodeAndStopTheReader) {
    // One such fragment is within the limit, but two together go past it, so the fault appears
    // only when the sizes are added up.
    std::string longer(WEBSOCKET_MESSAGE_LIMIT / 2 + 1, 'x');
    struct Case {
        const char* what;
        bool server;
        // In the hand-written case 0xC1 is the final bit, a reserved bit and the text opcode,
        // followed by a masked length of zero and the 4 mask bytes. The 14 bytes kept of the 2 MiB
        // frame are 2 of header, 8 of length and 4 of mask.
        std::string bytes;
        unsigned code;
    } cases[] = {
        {"unmasked to a server", true, frame(WEBSOCKET_OP_TEXT, "a", false), WEBSOCKET_CLOSE_PROTOCOL},
        {"masked to a client", false, frame(WEBSOCKET_OP_TEXT, "a", true), WEBSOCKET_CLOSE_PROTOCOL},
        {"a continuation of nothing", true, frame(WEBSOCKET_OP_CONTINUE, "a", true), WEBSOCKET_CLOSE_PROTOCOL},
        {"a message inside a message", true,
         frame(WEBSOCKET_OP_TEXT, "a", true, false) + frame(WEBSOCKET_OP_TEXT, "b", true), WEBSOCKET_CLOSE_PROTOCOL},
        {"a fragmented control frame", true, frame(WEBSOCKET_OP_PING, "a", true, false), WEBSOCKET_CLOSE_PROTOCOL},
        {"a long control frame", true, frame(WEBSOCKET_OP_PING, std::string(126, 'a'), true),
         WEBSOCKET_CLOSE_PROTOCOL},
        {"an unknown opcode", true, frame(3, "a", true), WEBSOCKET_CLOSE_PROTOCOL},
        {"a reserved bit", true, std::string("\xC1\x80\0\0\0\0", 6), WEBSOCKET_CLOSE_PROTOCOL},
        {"fragments past the limit", true,
         frame(WEBSOCKET_OP_TEXT, longer, true, false) + frame(WEBSOCKET_OP_CONTINUE, longer, true),
         WEBSOCKET_CLOSE_TOO_BIG},
        // Only the header is sent: the length alone closes the connection.
        {"a 2 MiB frame", true, frame(WEBSOCKET_OP_BINARY, std::string(2 << 20, 'x'), true).substr(0, 14),
         WEBSOCKET_CLOSE_TOO_BIG},
    };
    for (const Case& c : cases) {
        WebSocketReader reader(c.server);
        // A valid frame follows each fault. It must not be delivered, which shows that the reader
        // stays stopped even though more bytes keep coming.
        Received got = read_all(reader, c.bytes + frame(WEBSOCKET_OP_TEXT, "after", c.server), 7);
        EXPECT_EQ(reader.failure(), c.code) << c.what;
        // Nothing at all may come out, so a first fragment that was good when the fault came is
        // dropped with it.
        EXPECT_TRUE(got.empty()) << c.what;
    }
}

TEST(WebSocketCodec, UrlsSplitIntoAddressAndTarget) {
    // The scheme is matched in any case, a missing path becomes "/", and a query without one gets
    // a slash in front: "?x" gives "/?x". A space or line break is refused because the target goes
    // into the HTTP request line, where it would end the target or start another header.
    struct Case {
        const char* url;
        const char* host;  // null: refused
        const char* target;
    } cases[] = {
        {"ws://127.0.0.1:80", "127.0.0.1:80", "/"},
        {"WS://h:1/a/b?x=1", "h:1", "/a/b?x=1"},
        {"ws://h:1?x", "h:1", "/?x"},
        {"ws://", nullptr, nullptr},
        {"ws:///path", nullptr, nullptr},
        {"ws://h:1/a b", nullptr, nullptr},
        {"ws://h:1/a\r\nX: y", nullptr, nullptr},
        {"ws://user@h:1/", nullptr, nullptr},
        {"tcp://h:1", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::string host, target;
        bool ok = websocket_split_url(c.url, &host, &target);
        EXPECT_EQ(ok, c.host != nullptr) << c.url;
        // Guards the comparisons below against a null host, since the loop goes on after a failed
        // EXPECT.
        if (ok && c.host) {
            EXPECT_EQ(host, c.host) << c.url;
            EXPECT_EQ(target, c.target) << c.url;
        }
    }
}
