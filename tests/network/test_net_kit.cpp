// The networking kit's limits on loopback: the receive buffer cap that slows
// a TCP peer without losing bytes, the send cap, and the bound UDP
// endpoint's peer cap that retires the idlest peer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "net_kit.h"

namespace {

struct Events {
    int accepts = 0, closes = 0;
    size_t received = 0;
    bool consume = false;
    std::vector<mg_connection*> peers;
};

void record(mg_connection* c, int event, void*) {
    auto* e = static_cast<Events*>(c->user_data);
    if (event == MG_EV_ACCEPT) {
        ++e->accepts;
        e->peers.push_back(c);
    }
    if (event == MG_EV_CLOSE) ++e->closes;
    if (event == MG_EV_RECV && e->consume) {
        e->received += c->recv_mbuf.len();
        mbuf_remove(&c->recv_mbuf, c->recv_mbuf.len());
    }
}

int port_of(const mg_connection* c) { return ntohs(c->sa.sin_port); }

int socket_to(int type, int port) {
    int fd = socket(AF_INET, type, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons((unsigned short)port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    return fd;
}

// Polls until the condition holds, for at most five seconds.
template <typename Condition>
bool poll_until(mg_mgr* m, Condition done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        mg_mgr_poll(m, 5);
    }
    return true;
}

class NetKitTest : public ::testing::Test {
protected:
    mg_mgr manager;
    Events events;
    void SetUp() override { mg_mgr_init(&manager, nullptr); }
    void TearDown() override { mg_mgr_free(&manager); }
    mg_connection* bind(const char* address) {
        mg_bind_opts opts;
        opts.user_data = &events;
        mg_connection* c = mg_bind_opt(&manager, address, record, opts);
        EXPECT_NE(c, nullptr);
        return c;
    }
};

TEST_F(NetKitTest, AFullReceiveBufferSlowsTheTcpPeerAndLosesNothing) {
    mg_connection* listener = bind("tcp://127.0.0.1:0");
    int fd = socket_to(SOCK_STREAM, port_of(listener));
    const size_t total = 3 << 20;
    std::string chunk(1 << 16, 'k');
    size_t written = 0;
    ASSERT_TRUE(poll_until(&manager, [&] { return events.accepts == 1; }));
    // The peer writes while the buffer fills; it can hand the kernel only
    // so much before the kit reads again.
    for (int round = 0; round < 200 && written < total; ++round) {
        ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n > 0) written += (size_t)n;
        mg_mgr_poll(&manager, 1);
        ASSERT_LE(events.peers[0]->recv_mbuf.len(), NET_KIT_RECV_CAP);
    }
    events.consume = true;
    events.received = events.peers[0]->recv_mbuf.len();
    mbuf_remove(&events.peers[0]->recv_mbuf, events.received);
    while (written < total) {
        ssize_t n = send(fd, chunk.data(), std::min(chunk.size(), total - written), MSG_DONTWAIT);
        if (n > 0) written += (size_t)n;
        mg_mgr_poll(&manager, 1);
    }
    EXPECT_TRUE(poll_until(&manager, [&] { return events.received == total; })) << events.received;
    close(fd);
}

TEST_F(NetKitTest, ASendPastTheSendCapWritesNothing) {
    mg_connection* listener = bind("tcp://127.0.0.1:0");
    int fd = socket_to(SOCK_STREAM, port_of(listener));
    ASSERT_TRUE(poll_until(&manager, [&] { return events.accepts == 1; }));
    std::string big(NET_KIT_SEND_CAP / 4, 'b');
    int taken = 0;
    while (taken < 8 && mg_send(events.peers[0], big.data(), big.size())) ++taken;
    // What the socket took at once left the buffer; the rest stops at the cap.
    EXPECT_LT(taken, 8);
    EXPECT_LE(events.peers[0]->send_mbuf.len(), NET_KIT_SEND_CAP);
    EXPECT_FALSE(mg_send(listener, "x", 1));
    close(fd);
}

TEST_F(NetKitTest, ABoundUdpEndpointRetiresItsIdlestPeer) {
    mg_connection* listener = bind("udp://127.0.0.1:0");
    std::vector<int> senders;
    for (size_t i = 0; i <= NET_KIT_UDP_PEERS; ++i) {
        senders.push_back(socket_to(SOCK_DGRAM, port_of(listener)));
        ASSERT_EQ(send(senders.back(), "hi", 2, 0), 2);
        ASSERT_TRUE(poll_until(&manager, [&] { return events.accepts == (int)i + 1; }));
    }
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(mg_count(&manager), NET_KIT_UDP_PEERS + 1);
    // The retired peer comes back as a new one.
    ASSERT_EQ(send(senders[0], "again", 5, 0), 5);
    EXPECT_TRUE(poll_until(&manager, [&] { return events.accepts == (int)NET_KIT_UDP_PEERS + 2; }));
    for (int fd : senders) close(fd);
}

}  // namespace
