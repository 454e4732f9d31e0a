// The HTTP client against servers of this test's own on 127.0.0.1: one
// that never answers (the time-out), one that sends more than the client
// keeps, and the asynchronous form that web_close waits for.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "web_client.h"

namespace {

// A listening socket on a free loopback port; the kernel completes each
// connection, nobody reads from it.
struct Listener {
    // Declared before the constructor body runs, so the socket already exists when bind is called
    // on it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
        // The port stays zero, which asks the kernel to choose a free one. getsockname, called
        // after bind, reads back which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), size);
        listen(fd, 8);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    // Once this has run, nothing listens on the port and new connections are refused. The last
    // test uses that on purpose.
    ~Listener() { close(fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

struct Client {
    WebClient* client = web_client_create();
    ~Client() { web_client_destroy(client); }
};

class WebClientTest : public ::testing::Test {
protected:
    // Opened once for the whole suite. The closing test below is a plain TEST outside this
    // fixture, so its own web_open and web_close do not nest inside this pair.
    static void SetUpTestSuite() { web_open(); }
    static void TearDownTestSuite() { web_close(); }
};

}  // namespace

TEST_F(WebClientTest, ASilentServerEndsInTheTotalTimeOut) {
    Listener silent;
    Client c;
    // The connection succeeds, because the kernel completes it without an accept. What runs out is
    // the wait for an answer.
    c.client->timeout(2, 1);
    ASSERT_TRUE(c.client->open(silent.url().c_str()));
    c.client->get(nullptr);
    testing::internal::CaptureStderr();
    // The steady clock is not moved by changes to the system time, so the measured span is the
    // real wait.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.client->perform());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CURL failed: Timeout was reached\n");
    // The lower bound shows that the client did wait and did not fail at once. The upper one is
    // wide, to leave room for a slow machine.
    EXPECT_GE(seconds, 1.5);
    EXPECT_LT(seconds, 15.0);
    EXPECT_STREQ(c.client->responsed(), "");
}

TEST_F(WebClientTest, OnlyTheWebIsReachable) {
    Client c;
    // Opening a file URL succeeds; the refusal comes when the transfer is performed.
    ASSERT_TRUE(c.client->open("file:///etc/hostname"));
    c.client->get(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.client->perform());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CURL failed: Unsupported protocol\n");
    // Starts at 1, so the zero checked below must have been written by the call. Asked with a
    // size, an empty answer is a null pointer, while the time-out test above asks without one and
    // gets an empty string.
    size_t size = 1;
    EXPECT_EQ(c.client->responsed(&size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(WebClientTest, ABodyPastTheLimitStopsTheTransferKeepingWhatCame) {
    Listener server;
    std::atomic<bool> stop{false};
    // Plays the server on its own thread, since perform() blocks this one. It announces twice the
    // limit and sends 64 KiB at a time until all is sent, stop is set or the client hangs up.
    std::thread sender([&] {
        int peer = accept(server.fd, nullptr, nullptr);
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(WEB_BODY_LIMIT * 2) + "\r\n\r\n";
        // The client drops the connection in mid-transfer. Without MSG_NOSIGNAL a write after that
        // would raise SIGPIPE and end the whole test process; with it, send just returns an error.
        send(peer, head.data(), head.size(), MSG_NOSIGNAL);
        std::string chunk(1 << 16, 'z');
        for (size_t sent = 0; sent < WEB_BODY_LIMIT * 2 && !stop; sent += chunk.size())
            if (send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
        close(peer);
    });
    Client c;
    c.client->timeout(30, 5);
    ASSERT_TRUE(c.client->open(server.url().c_str()));
    c.client->get(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.client->perform());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CURL failed: Failed writing received data to disk/application\n");
    // Set before the join so that the sender leaves its loop. The join must come before the end of
    // the scope, because the thread uses stop and server by reference.
    stop = true;
    sender.join();
    size_t size = 0;
    c.client->responsed(&size);
    // What arrived before the stop is kept, but not beyond the limit. More than half of it shows
    // that the transfer was cut near the limit and the body was not thrown away.
    EXPECT_LE(size, WEB_BODY_LIMIT);
    EXPECT_GT(size, WEB_BODY_LIMIT / 2);
}

TEST(WebClientClose, WaitsForTheAsynchronousRequests) {
    web_open();
    // Static, so that the callback can reach it without capturing anything.
    static std::atomic<int> done{0};
    int port;
    {
        // Takes a free port only to learn its number, then closes it at the end of this scope. The
        // requests below are then refused quickly and do not wait for a time-out.
        Listener closed;
        port = closed.port;
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        web_client_get(url.c_str(), nullptr, [](const char* data, size_t size, void*) {
            // The delay keeps the callbacks running after web_close has been called. If it
            // returned without waiting for them, the count below would fall short of 3.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // A failed request is reported as null data with size zero.
            if (!data && size == 0) ++done;
        });
    web_close();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(done.load(), 3);
    // With nothing running it returns at once.
    web_open();
    auto start = std::chrono::steady_clock::now();
    web_close();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}
