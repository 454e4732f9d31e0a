// The frames on the wire and the splitter that cuts a received stream into
// messages, fed in every split a stream can arrive in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network_framing.h"

namespace {

// Copies the queued bytes out by pointer range, so a frame is compared whole, with its zero bytes
// and its exact length. An empty buffer gives an empty vector.
std::vector<unsigned char> sent(const mg_connection& c) {
    return {c.send_mbuf.buf(), c.send_mbuf.buf() + c.send_mbuf.len()};
}

// The pointer reaches into the string's own storage, so the string must outlive the call. The size
// travels separately, which lets a payload hold zero bytes.
const unsigned char* data_of(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

TEST(NetworkFraming, FramesByKind) {
    struct Case {
        const char* what;
        std::string payload;
        bool sized, terminated;
        std::vector<unsigned char> wire;
    };
    // The length field counts itself and goes lowest byte first: 3 payload bytes and 4 length
    // bytes give 7, 0, 0, 0.
    const Case cases[] = {
        {"a text ends in one zero byte", "hello", false, true, {'h', 'e', 'l', 'l', 'o', 0}},
        {"sized bytes count their own length", "abc", true, false, {7, 0, 0, 0, 'a', 'b', 'c'}},
        {"unsized bytes go alone", "abc", false, false, {'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        // A new connection for each case, so its send buffer holds this one frame and nothing from
        // the case before.
        mg_connection conn;
        EXPECT_TRUE(network_send(&conn, true, data_of(c.payload), c.payload.size(), c.sized, c.terminated)) << c.what;
        EXPECT_EQ(sent(conn), c.wire) << c.what;
    }
}

TEST(NetworkFraming, ScriptFramesStopAt32768Bytes) {
    struct Case {
        size_t payload;
        bool sized, terminated, written;
    };
    // The limit counts the whole frame, not the payload. 32767 bytes and a terminator make 32768
    // and go out, while 32768 and a terminator make 32769 and do not. With the 4-byte length the
    // last payload that fits is 32764, and a bare payload may use all 32768.
    const Case cases[] = {
        {32767, false, true, true}, {32768, false, true, false},
        {32764, true, false, true}, {32765, true, false, false},
        {32768, false, false, true},
    };
    for (const Case& c : cases) {
        mg_connection conn;
        std::string payload(c.payload, 'x');
        EXPECT_EQ(network_send(&conn, true, data_of(payload), payload.size(), c.sized, c.terminated), c.written)
            << c.payload;
        // A refused send must leave the buffer empty. A length or a partial payload left behind
        // would be read by the peer as the start of a frame.
        EXPECT_EQ(conn.send_mbuf.len(), c.written ? std::min<size_t>(32768, c.payload + (c.sized ? 4 : 0) +
                                                                          (c.terminated ? 1 : 0))
                                                  : 0u)
            << c.payload;
    }
    // The native sends have no such limit.
    mg_connection conn;
    std::string big(40000, 'y');
    EXPECT_TRUE(network_send(&conn, false, data_of(big), big.size(), false, true));
    EXPECT_EQ(conn.send_mbuf.len(), 40001u);
}

// Text selects network_receive_text. The other two share network_receive_bytes and differ in its
// second argument, whether a length precedes the payload.
enum class Mode { Text, Sized, Unsized };

// Feeds the stream in two pieces cut at `cut`, taking every message after
// each piece as the endpoint does on a receive event.
std::vector<std::string> receive(const std::string& stream, size_t cut, Mode mode, mg_connection& conn) {
    std::vector<std::string> messages;
    Bytes* cache = bytes_create();
    // A cut at 0 or at the stream's end makes one piece empty, so a receive event that brings no
    // bytes is tried too.
    for (const std::string& piece : {stream.substr(0, cut), stream.substr(cut)}) {
        conn.recv_mbuf.append(piece.data(), piece.size());
        std::string text;
        // Both modes loop until nothing more is complete, because one piece can finish several
        // messages at once.
        if (mode == Mode::Text) {
            while (network_receive_text(&conn, text)) messages.push_back(text);
            continue;
        }
        // The payload is copied into a string at once, since the next round hands the same cache
        // in again. With the third argument false the result is not destroyed here; only the cache
        // is, after the loop.
        while (Bytes* b = network_receive_bytes(&conn, mode == Mode::Sized, false, cache))
            messages.emplace_back(reinterpret_cast<const char*>(b->data()), b->getSize());
    }
    bytes_destroy(cache);
    return messages;
}

// Builds the length prefix by hand, so reading is checked without relying on network_send. "xyz"
// becomes 7, 0, 0, 0, x, y, z, and an empty payload is the bare length 4.
std::string sized(const std::string& payload) {
    uint32_t n = (uint32_t)payload.size() + 4;
    // The braces pick the constructor that takes a list of characters, which keeps the zero bytes
    // of the length.
    return std::string{(char)(n & 0xFF), (char)(n >> 8 & 0xFF), (char)(n >> 16 & 0xFF), (char)(n >> 24)} + payload;
}

TEST(NetworkFraming, EverySplitOfAStreamGivesTheSameMessages) {
    struct Case {
        const char* what;
        Mode mode;
        std::string stream;
        std::vector<std::string> messages;
    };
    // The explicit size 8 is needed because a literal read as a C string would stop at its first
    // zero. The eight bytes are "ab" and its zero, a lone zero for the empty text, and "cde" with
    // its zero.
    const Case cases[] = {
        {"texts, an empty one among them", Mode::Text, std::string("ab\0\0cde\0", 8), {"ab", "", "cde"}},
        {"sized bytes, an empty payload among them", Mode::Sized, sized("xyz") + sized("") + sized("q"),
         {"xyz", "", "q"}},
    };
    // Both ends are included as cuts. The sized stream is 7 + 4 + 5 = 16 bytes, so it is cut in 17
    // ways, some of them inside a length field.
    for (const Case& c : cases)
        for (size_t cut = 0; cut <= c.stream.size(); ++cut) {
            mg_connection conn;
            EXPECT_EQ(receive(c.stream, cut, c.mode, conn), c.messages) << c.what << ", cut at " << cut;
            // Nothing may stay behind once the last message is taken, or it would be read as the
            // head of the next one.
            EXPECT_EQ(conn.recv_mbuf.len(), 0u) << c.what << ", cut at " << cut;
        }
    // Unsized bytes are whatever arrived: the pieces, nothing lost.
    const std::string stream = "0123456789";
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        mg_connection conn;
        std::string joined;
        for (const std::string& m : receive(stream, cut, Mode::Unsized, conn)) {
            // When the cut is at either end, the empty piece must give no message at all, not an
            // empty one.
            EXPECT_FALSE(m.empty());
            joined += m;
        }
        EXPECT_EQ(joined, stream) << "cut at " << cut;
    }
}

TEST(NetworkFraming, ATextWithoutTerminatorIsCutAt32768Bytes) {
    mg_connection conn;
    std::string text(40000, 't');
    conn.recv_mbuf.append(text.data(), text.size());
    std::string message;
    ASSERT_TRUE(network_receive_text(&conn, message));
    EXPECT_EQ(message.size(), 32768u);
    // The first call took 32768 of the 40000 bytes. The 7232 left have no terminator and are under
    // the limit, so they stay buffered and wait for more.
    EXPECT_FALSE(network_receive_text(&conn, message));
    EXPECT_EQ(conn.recv_mbuf.len(), 7232u);
}

TEST(NetworkFraming, ALengthThatCannotFrameAMessageClosesTheConnection) {
    struct Case {
        std::string head;
        bool closes;
    };
    // Read lowest byte first, 3 is too small to cover the length field itself, 0x80000000 has the
    // top bit set, and 0x100001 is one byte past 1 MiB. 0x100000 is exactly 1 MiB and is still
    // accepted, so the reader waits for its payload.
    const Case cases[] = {
        {std::string("\x03\0\0\0abc", 7), true},
        {std::string("\0\0\0\x80", 4), true},
        {std::string("\x01\0\x10\0", 4), true},
        {std::string("\0\0\x10\0", 4), false},
    };
    for (const Case& c : cases) {
        mg_connection conn;
        conn.recv_mbuf.append(c.head.data(), c.head.size());
        Bytes* cache = bytes_create();
        testing::internal::CaptureStderr();
        // Null comes back both for a refused length and for an unfinished frame. The close flag
        // and the text on stderr tell the two apart.
        EXPECT_EQ(network_receive_bytes(&conn, true, false, cache), nullptr);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ((conn.flags & MG_F_CLOSE_IMMEDIATELY) != 0, c.closes) << said;
        EXPECT_EQ(said.empty(), !c.closes) << said;
        // A closing connection buffers nothing more; one waiting for a
        // 1 MiB frame keeps what it has.
        EXPECT_EQ(conn.recv_mbuf.len(), c.closes ? 0u : c.head.size());
        bytes_destroy(cache);
    }
}

TEST(NetworkFraming, AFreshMessageIsCopiedIntoTheCache) {
    mg_connection conn;
    std::string stream = sized("abc");
    conn.recv_mbuf.append(stream.data(), stream.size());
    Bytes* cache = bytes_create();
    // The cache starts with other bytes in it, so the checks below show that the message replaces
    // them and is not appended as "oldabc".
    cache->pushBack("old", 3);
    Bytes* fresh = network_receive_bytes(&conn, true, true, cache);
    ASSERT_NE(fresh, nullptr);
    // With the fourth argument unused for the result, the caller owns the new object and destroys
    // it as well as the cache. Were the two the same, the test would destroy it twice, so it stops
    // here instead.
    ASSERT_NE(fresh, cache);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(fresh->data()), fresh->getSize()), "abc");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cache->data()), cache->getSize()), "abc");
    bytes_destroy(fresh);
    bytes_destroy(cache);
}

}  // namespace

namespace {

// A stream whose buffer never empties (a frame always half there) keeps
// its storage to about what it holds.
TEST(NetworkFraming, APartlyTakenBufferDoesNotGrowWithTheStream) {
    mbuf b;
    std::string chunk(1000, 'c');
    // The first round leaves 1000 bytes. Each later round reaches 2000 and takes 1000 away, so the
    // buffer never empties while 10,000,000 bytes pass through it.
    for (int i = 0; i < 10000; ++i) {
        b.append(chunk.data(), chunk.size());
        mbuf_remove(&b, b.len() > 1500 ? 1000 : 0);
    }
    EXPECT_LE(b.len(), 2500u);
    // This measures the storage behind the buffer, not the bytes it holds. Space freed at the
    // front must be used again, or the storage would grow by 1000 bytes a round.
    EXPECT_LE(b.bytes.size(), 6000u);
}

}  // namespace
