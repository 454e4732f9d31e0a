// The networking kit over Boost.Asio: one io_context per manager, run only
// from mg_mgr_poll on the caller's thread. Sockets are non-blocking; the
// kit waits for readiness and then reads or writes directly into the
// connection's buffers, so no buffer is lent to an operation in flight.
#include "net_kit.h"

#include <arpa/inet.h>

#include <algorithm>
// Boost 1.74's awaitable header uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio.hpp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

// Opens UDP and TCP endpoints and turns their socket activity into handler events. A bind or
// connect parses its address, adds a connection to the manager's list and starts a wait; each poll
// re-arms missing waits, runs the io_context, and lets the finished waits read or write and emit
// events. Errors met on the way only set a flag, and the connection is closed when the poll ends,
// so handlers are not cut off halfway. A UDP listener passes each datagram to a per-sender
// connection that shares its socket. The manager's tick dates activity for retiring idle peers.
enum class Kind { TcpListener, TcpStream, UdpListener, UdpPeer, UdpClient };

// Owned by the manager's list and by each pending wait that captured it, so it can outlive its
// removal from the list until those callbacks have run or been destroyed. Shared ownership from
// this lets mg_send, which has only a raw pointer, obtain an owning one.
struct NetKitConnection : std::enable_shared_from_this<NetKitConnection> {
    mg_connection c;
    Kind kind = Kind::TcpStream;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<tcp::socket> stream;
    // Shared between a bound UDP endpoint and its peers.
    std::shared_ptr<udp::socket> datagrams;
    // Where a UDP connection sends; a client also uses it to ignore datagrams from other senders.
    udp::endpoint peer;
    // UDP keeps whole datagrams here instead of using send_mbuf, because joining them would lose
    // their boundaries.
    std::deque<std::vector<unsigned char>> outgoing;
    // The sum of the sizes in outgoing, kept in step on every push and pop so the send cap can be
    // checked without a walk.
    size_t outgoingBytes = 0;
    // Weak, so a listener does not keep closed peers alive; udp_peer sweeps out the dead entries.
    std::vector<std::weak_ptr<NetKitConnection>> udpPeers;
    // The waiting flags allow one pending wait per direction. connecting holds both back until
    // finish_connect, and gone is set once, by close_now, after which callbacks do nothing.
    bool waitingRead = false, waitingWrite = false, connecting = false, gone = false;
    size_t readThisPoll = 0;
    unsigned long long lastActive = 0;
    ~NetKitConnection() {
        // Runs when the last owner lets go, which may be later than the close event, so protocol
        // state is still there during that event.
        if (c.proto_free && c.proto_data) c.proto_free(c.proto_data);
    }
};

struct NetKitManager {
    asio::io_context io;
    // Declared after io, so it is destroyed first and the list releases its connections while
    // their io_context still exists.
    std::vector<std::shared_ptr<NetKitConnection>> connections;
    unsigned long long tick = 0;
};

namespace {

typedef std::shared_ptr<NetKitConnection> Conn;

// A protocol layer replaces the handler here: the handler then sees only what the layer passes on.
// With neither set, the event is dropped.
void emit(NetKitConnection* k, int event, void* data) {
    if (k->c.proto_handler)
        k->c.proto_handler(&k->c, event, data);
    else if (k->c.handler)
        k->c.handler(&k->c, event, data);
}

sockaddr_in to_sockaddr(const asio::ip::address_v4& address, unsigned short port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address.to_uint());
    return sa;
}

template <typename Endpoint>
sockaddr_in to_sockaddr(const Endpoint& e) {
    // An endpoint that is not IPv4 gives an all-zero address.
    return e.address().is_v4() ? to_sockaddr(e.address().to_v4(), e.port()) : sockaddr_in{};
}

// The connection is listed before it has a socket; each caller attaches one before control returns
// to the poll loop.
Conn add(mg_mgr* manager, Kind kind, mg_event_handler_t handler, void* user_data) {
    auto k = std::make_shared<NetKitConnection>();
    k->kind = kind;
    k->c.mgr = manager;
    k->c.handler = handler;
    k->c.user_data = user_data;
    k->c.impl = k.get();
    if (kind == Kind::TcpListener || kind == Kind::UdpListener) k->c.flags |= MG_F_LISTENING;
    if (kind == Kind::UdpListener || kind == Kind::UdpPeer || kind == Kind::UdpClient) k->c.flags |= MG_F_UDP;
    // Starting at the current tick keeps a brand-new peer from looking like the idlest one.
    k->lastActive = manager->impl->tick;
    manager->impl->connections.push_back(k);
    return k;
}

struct Target {
    bool udp = false;
    asio::ip::address_v4 host = asio::ip::address_v4::any();
    unsigned short port = 0;
};

bool starts_with_nocase(const std::string& text, const char* prefix) {
    size_t n = strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

bool parse_port(const std::string& text, unsigned short* port) {
    // Five digits at most keeps stoul from overflowing or throwing; "65536" passes this test and
    // fails the next, while "00080" gives 80.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long value = std::stoul(text);
    if (value > 65535) return false;
    *port = (unsigned short)value;
    return true;
}

// Names resolve to IPv4 only; "localhost" needs no resolver.
bool parse_host(asio::io_context& io, const std::string& text, asio::ip::address_v4* host) {
    boost::system::error_code ec;
    *host = asio::ip::make_address_v4(text, ec);
    if (!ec) return true;
    if (strcasecmp(text.c_str(), "localhost") == 0) {
        *host = asio::ip::address_v4::loopback();
        return true;
    }
    // This lookup is synchronous and blocks the caller until it ends; the first IPv4 result is
    // taken.
    udp::resolver resolver(io);
    auto results = resolver.resolve(udp::v4(), text, "", ec);
    if (ec || results.empty()) return false;
    *host = results.begin()->endpoint().address().to_v4();
    return true;
}

bool parse_target(asio::io_context& io, const char* address, Target* out) {
    std::string text = address ? address : "";
    if (starts_with_nocase(text, "udp://"))
        out->udp = true;
    else if (!starts_with_nocase(text, "tcp://"))
        return false;
    text = text.substr(6);
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return parse_port(text, &out->port);
    return parse_port(text.substr(colon + 1), &out->port) && parse_host(io, text.substr(0, colon), &out->host);
}

void close_now(mg_mgr* manager, const Conn& k);

// Marks a connection for closing at the end of this poll.
void fail(NetKitConnection* k) { k->c.flags |= MG_F_CLOSE_IMMEDIATELY; }

void arm_read(const Conn& k);
void arm_write(const Conn& k);

// The smallest of the free receive space, what is left of this poll's allowance and 64 KiB. With
// 1,000,000 bytes buffered and nothing read this poll, the room is 1,048,576 - 1,000,000 = 48,576.
// The inner min keeps the unsigned subtractions from wrapping.
size_t read_room(NetKitConnection* k) {
    size_t room = NET_KIT_RECV_CAP - std::min(NET_KIT_RECV_CAP, k->c.recv_mbuf.len());
    size_t left = NET_KIT_POLL_READ - std::min(NET_KIT_POLL_READ, k->readThisPoll);
    return std::min({room, left, size_t(64) << 10});
}

// Call it after the bytes are in the buffer, since the handler may consume them during the event.
void note_read(NetKitConnection* k, size_t n) {
    k->readThisPoll += n;
    k->lastActive = k->c.mgr->impl->tick;
    int count = (int)n;
    emit(k, MG_EV_RECV, &count);
}

void read_stream(const Conn& k) {
    size_t room = read_room(k.get());
    // No wait is armed here, so reading pauses until a later poll finds room again.
    if (room == 0) return;
    // Read into scratch space and keep only what came: growing the buffer
    // first would zero the whole room on every read.
    thread_local std::vector<unsigned char> scratch(size_t(64) << 10);
    boost::system::error_code ec;
    size_t n = k->stream->read_some(asio::buffer(scratch.data(), std::min(room, scratch.size())), ec);
    if (n > 0) k->c.recv_mbuf.append(scratch.data(), n);
    // Readiness can be reported with nothing to read; that is no error, so wait again.
    if (ec == asio::error::would_block) return arm_read(k);
    // The end of the stream arrives as an error too, and closes the connection at the end of the
    // poll.
    if (ec || n == 0) return fail(k.get());
    note_read(k.get(), n);
    // One read per wait, rather than a loop, gives other connections a turn between chunks.
    arm_read(k);
}

// The datagram goes to the peer's own connection, made on its first one.
Conn udp_peer(const Conn& listener, const udp::endpoint& from);

// Drains the socket until it would block. A datagram that does not fit the target's receive buffer
// is dropped whole, since part of one would be useless to the handler.
void read_datagrams(const Conn& k) {
    unsigned char datagram[65536];
    for (;;) {
        udp::endpoint from;
        boost::system::error_code ec;
        size_t n = k->datagrams->receive_from(asio::buffer(datagram), from, 0, ec);
        if (ec == asio::error::would_block) break;
        if (ec) continue;
        Conn target = k->kind == Kind::UdpListener ? udp_peer(k, from) : k;
        // The accept event in udp_peer runs handler code, so the target is checked again before
        // use.
        if (!target || target->gone) continue;
        if (k->kind == Kind::UdpClient && from != k->peer) continue;
        mbuf& in = target->c.recv_mbuf;
        if (in.len() + n > NET_KIT_RECV_CAP) continue;
        in.append(datagram, n);
        note_read(target.get(), n);
        // The receive event may have closed this connection, and its socket with it.
        if (k->gone) return;
    }
    arm_read(k);
}

void arm_read(const Conn& k) {
    if (k->waitingRead || k->gone || k->connecting) return;
    // A peer's datagrams arrive through its listener's wait, and a TCP listener waits in
    // accept_next instead.
    if (k->kind == Kind::UdpPeer || k->kind == Kind::TcpListener) return;
    if (k->kind == Kind::TcpStream && read_room(k.get()) == 0) return;
    k->waitingRead = true;
    // Capturing k by value keeps the connection alive while the wait is pending. Closing the
    // socket cancels the wait, and the callback then sees gone or an error and leaves.
    auto done = [k](const boost::system::error_code& ec) {
        k->waitingRead = false;
        if (k->gone || ec) return;
        if (k->kind == Kind::TcpStream)
            read_stream(k);
        else
            read_datagrams(k);
    };
    if (k->stream)
        k->stream->async_wait(tcp::socket::wait_read, done);
    else
        k->datagrams->async_wait(udp::socket::wait_read, done);
}

// Sends what the socket takes now and arms a wait for the rest. On would_block n is 0, so nothing
// is removed and the same bytes are tried again later.
void write_stream(const Conn& k) {
    mbuf& out = k->c.send_mbuf;
    if (out.len() == 0) return;
    boost::system::error_code ec;
    size_t n = k->stream->write_some(asio::buffer(out.buf(), out.len()), ec);
    if (ec && ec != asio::error::would_block) return fail(k.get());
    mbuf_remove(&out, n);
    if (n > 0) {
        int count = (int)n;
        emit(k.get(), MG_EV_SEND, &count);
    }
    // Checked after the send event, because the handler may have queued more during it.
    if (out.len() > 0)
        arm_write(k);
    else if (k->c.flags & MG_F_SEND_AND_CLOSE)
        fail(k.get());
}

void write_datagrams(const Conn& k) {
    while (!k->outgoing.empty()) {
        const std::vector<unsigned char>& d = k->outgoing.front();
        boost::system::error_code ec;
        k->datagrams->send_to(asio::buffer(d), k->peer, 0, ec);
        // The datagram stays at the front for the retry. Any other outcome, failure included,
        // removes it, so one bad send does not block the queue.
        if (ec == asio::error::would_block) return arm_write(k);
        k->outgoingBytes -= d.size();
        k->outgoing.pop_front();
    }
}

void arm_write(const Conn& k) {
    // While connecting, data just stays queued; finish_connect or a later poll starts the write.
    if (k->waitingWrite || k->gone || k->connecting) return;
    k->waitingWrite = true;
    auto done = [k](const boost::system::error_code& ec) {
        k->waitingWrite = false;
        if (k->gone || ec) return;
        if (k->stream)
            write_stream(k);
        else
            write_datagrams(k);
    };
    if (k->stream)
        k->stream->async_wait(tcp::socket::wait_write, done);
    else
        k->datagrams->async_wait(udp::socket::wait_write, done);
}

// Closes the live peer with the oldest lastActive. Only creation and received data refresh that
// tick, so a peer that is merely sent to still ages. On a tie the earlier entry goes.
void retire_idlest(const Conn& listener) {
    Conn idlest;
    for (auto& weak : listener->udpPeers)
        if (Conn p = weak.lock())
            if (!p->gone && (!idlest || p->lastActive < idlest->lastActive)) idlest = p;
    if (idlest) close_now(listener->c.mgr, idlest);
}

// Finds the connection for a sender, or makes one. Closed peers are swept first so that they do
// not count towards the limit; at 256 live peers the idlest is closed to make space.
Conn udp_peer(const Conn& listener, const udp::endpoint& from) {
    auto& peers = listener->udpPeers;
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [](const std::weak_ptr<NetKitConnection>& w) {
                                   Conn p = w.lock();
                                   return !p || p->gone;
                               }),
                peers.end());
    for (auto& weak : peers)
        if (Conn p = weak.lock())
            if (p->peer == from) return p;
    if (peers.size() >= NET_KIT_UDP_PEERS) retire_idlest(listener);
    Conn p = add(listener->c.mgr, Kind::UdpPeer, listener->c.handler, listener->c.user_data);
    p->datagrams = listener->datagrams;
    p->peer = from;
    p->c.sa = to_sockaddr(from);
    peers.push_back(p);
    // The handler gets a copy, so writing through the event data does not change the connection's
    // stored address.
    sockaddr_in sa = p->c.sa;
    emit(p.get(), MG_EV_ACCEPT, &sa);
    return p;
}

// Keeps one accept pending and starts the next from its own callback. The socket is shared with
// that callback so it lives as long as the accept does. A failed accept makes no connection, but
// the chain goes on until the listener is gone.
void accept_next(const Conn& k) {
    auto socket = std::make_shared<tcp::socket>(k->c.mgr->impl->io);
    k->acceptor->async_accept(*socket, [k, socket](const boost::system::error_code& ec) {
        if (k->gone) return;
        if (!ec) {
            boost::system::error_code ignored;
            socket->non_blocking(true, ignored);
            socket->set_option(tcp::no_delay(true), ignored);
            Conn c = add(k->c.mgr, Kind::TcpStream, k->c.handler, k->c.user_data);
            // Set before the accept event, so the layer sees this connection from its very first
            // event. The layer's data is not copied.
            c->c.proto_handler = k->c.proto_handler;
            // The stream must be in place before the event, as the handler may call mg_send from
            // it.
            c->stream = std::make_unique<tcp::socket>(std::move(*socket));
            c->c.sa = to_sockaddr(c->stream->remote_endpoint(ignored));
            sockaddr_in sa = c->c.sa;
            emit(c.get(), MG_EV_ACCEPT, &sa);
            arm_read(c);
            if (c->c.send_mbuf.len() > 0) arm_write(c);
        }
        accept_next(k);
    });
}

void remove_from(mg_mgr* manager, const Conn& k) {
    auto& list = manager->impl->connections;
    list.erase(std::remove(list.begin(), list.end(), k), list.end());
}

// k must not refer to the list's own element, because remove_from erases that; callers pass a
// copy. gone is set first, so a nested call returns at once and the close event is sent once. The
// socket is still open while the handler runs.
void close_now(mg_mgr* manager, const Conn& k) {
    if (k->gone) return;
    k->gone = true;
    remove_from(manager, k);
    emit(k.get(), MG_EV_CLOSE, nullptr);
    boost::system::error_code ignored;
    if (k->stream) k->stream->close(ignored);
    if (k->acceptor) k->acceptor->close(ignored);
    // A bound UDP endpoint's socket stays open for its other peers.
    if (k->datagrams && k->kind != Kind::UdpPeer) k->datagrams->close(ignored);
}

void close_flagged(mg_mgr* manager) {
    // A copy, because close handlers may add or remove connections during the walk.
    std::vector<Conn> list = manager->impl->connections;
    for (const Conn& k : list) {
        // Catches a connection flagged when its buffer was already empty, for which no further
        // write would come to notice the flag.
        bool drained = (k->c.flags & MG_F_SEND_AND_CLOSE) && k->c.send_mbuf.len() == 0;
        if ((k->c.flags & MG_F_CLOSE_IMMEDIATELY) || drained) close_now(manager, k);
    }
}

template <typename Socket, typename Protocol>
bool open_socket(Socket& socket, Protocol protocol) {
    boost::system::error_code ec;
    socket.open(protocol, ec);
    if (!ec) socket.non_blocking(true, ec);
    return !ec;
}

mg_connection* bind_tcp(mg_mgr* manager, const Target& t, mg_event_handler_t handler, void* user_data) {
    auto acceptor = std::make_unique<tcp::acceptor>(manager->impl->io);
    boost::system::error_code ec;
    if (!open_socket(*acceptor, tcp::v4())) return nullptr;
    // Has to precede bind to take effect; it allows a restart while old connections on the port
    // linger. Its own error is overwritten by bind's, so only bind and listen decide failure.
    acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    acceptor->bind(tcp::endpoint(t.host, t.port), ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return nullptr;
    Conn k = add(manager, Kind::TcpListener, handler, user_data);
    // Read back from the socket, so binding port 0 records the port the system chose.
    k->c.sa = to_sockaddr(acceptor->local_endpoint(ec));
    k->acceptor = std::move(acceptor);
    accept_next(k);
    return &k->c;
}

mg_connection* bind_udp(mg_mgr* manager, const Target& t, mg_event_handler_t handler, void* user_data) {
    auto socket = std::make_shared<udp::socket>(manager->impl->io);
    boost::system::error_code ec;
    if (!open_socket(*socket, udp::v4())) return nullptr;
    socket->set_option(udp::socket::reuse_address(true), ec);
    socket->bind(udp::endpoint(t.host, t.port), ec);
    if (ec) return nullptr;
    Conn k = add(manager, Kind::UdpListener, handler, user_data);
    k->c.sa = to_sockaddr(socket->local_endpoint(ec));
    k->datagrams = socket;
    // One wait on the listener serves all its peers, which have none of their own for reading.
    arm_read(k);
    return &k->c;
}

void finish_connect(const Conn& k, const boost::system::error_code& ec) {
    // Cleared before the connect event, so an mg_send made in the handler can write straight away.
    k->connecting = false;
    if (k->gone) return;
    // Zero means connected to the handler, so an error whose value happens to be 0 is reported as
    // -1.
    int status = ec ? (ec.value() ? ec.value() : -1) : 0;
    if (!ec && k->stream) {
        boost::system::error_code ignored;
        k->stream->non_blocking(true, ignored);
        k->stream->set_option(tcp::no_delay(true), ignored);
    }
    emit(k.get(), MG_EV_CONNECT, &status);
    // The handler first learns the status from the connect event; the close event follows at the
    // end of the poll.
    if (ec) return fail(k.get());
    arm_read(k);
    if (k->c.send_mbuf.len() > 0) arm_write(k);
}

mg_connection* connect_tcp(mg_mgr* manager, const Target& t, mg_event_handler_t handler, void* user_data) {
    auto stream = std::make_unique<tcp::socket>(manager->impl->io);
    if (!open_socket(*stream, tcp::v4())) return nullptr;
    Conn k = add(manager, Kind::TcpStream, handler, user_data);
    k->stream = std::move(stream);
    // Set before the connect starts, so a send made right after this returns is only buffered.
    k->connecting = true;
    k->c.sa = to_sockaddr(t.host, t.port);
    k->stream->async_connect(tcp::endpoint(t.host, t.port),
                             [k](const boost::system::error_code& ec) { finish_connect(k, ec); });
    return &k->c;
}

mg_connection* connect_udp(mg_mgr* manager, const Target& t, mg_event_handler_t handler, void* user_data) {
    auto socket = std::make_shared<udp::socket>(manager->impl->io);
    if (!open_socket(*socket, udp::v4())) return nullptr;
    Conn k = add(manager, Kind::UdpClient, handler, user_data);
    k->datagrams = socket;
    k->peer = udp::endpoint(t.host, t.port);
    k->c.sa = to_sockaddr(t.host, t.port);
    k->connecting = true;
    // UDP has no handshake: the connect event comes with the first poll.
    asio::post(manager->impl->io, [k]() { finish_connect(k, {}); });
    return &k->c;
}

mg_connection* open_target(mg_mgr* manager, const char* address, mg_event_handler_t handler, void* user_data,
                           bool bind) {
    if (!manager || !manager->impl) return nullptr;
    Target t;
    if (!parse_target(manager->impl->io, address, &t)) return nullptr;
    if (bind) return t.udp ? bind_udp(manager, t, handler, user_data) : bind_tcp(manager, t, handler, user_data);
    // A connect needs a real destination, while a bind may use port 0 or any address.
    if (t.port == 0 || t.host.is_unspecified()) return nullptr;
    return t.udp ? connect_udp(manager, t, handler, user_data) : connect_tcp(manager, t, handler, user_data);
}

}  // namespace

void mbuf::compact() {
    // With 100 stored bytes, 49 taken are left in place and 50 are erased. Waiting for half keeps
    // the cost of moving the rest in proportion to the bytes consumed.
    if (head > 0 && head >= bytes.size() / 2) {
        bytes.erase(bytes.begin(), bytes.begin() + (std::ptrdiff_t)head);
        head = 0;
    }
}

void mbuf::append(const void* data, size_t size) {
    compact();
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

void mbuf_remove(mbuf* b, size_t count) {
    // Taking bytes only moves head, and a count beyond the content empties the buffer. Once all is
    // taken, the storage is cleared without any move.
    b->head += std::min(count, b->len());
    if (b->head == b->bytes.size()) {
        b->bytes.clear();
        b->head = 0;
    }
}

void mg_mgr_init(mg_mgr* manager, void* user_data) {
    manager->user_data = user_data;
    manager->impl = new NetKitManager();
}

void mg_mgr_free(mg_mgr* manager) {
    if (!manager || !manager->impl) return;
    // Newest first, so a listener closes after the peers it accepted.
    while (!manager->impl->connections.empty()) {
        // The local copy keeps the connection alive while close_now removes it from the list. The
        // loop looks at the list afresh each time, so connections opened by a close handler are
        // closed too.
        Conn k = manager->impl->connections.back();
        close_now(manager, k);
    }
    delete manager->impl;
    // The other manager calls test this pointer, so they do nothing after a free.
    manager->impl = nullptr;
}

void mg_mgr_poll(mg_mgr* manager, int ms) {
    if (!manager || !manager->impl) return;
    NetKitManager* m = manager->impl;
    ++m->tick;
    // Handlers may open connections during the poll event, so the walk uses a copy; new ones join
    // at the next poll.
    std::vector<Conn> list = m->connections;
    for (const Conn& k : list) {
        // Reset before arm_read, which would otherwise see last poll's spent allowance and refuse
        // to wait.
        k->readThisPoll = 0;
        arm_read(k);
        if (k->c.send_mbuf.len() > 0 || !k->outgoing.empty()) arm_write(k);
        if (!k->gone) emit(k.get(), MG_EV_POLL, nullptr);
    }
    // An io_context that ran out of work stays stopped, and would run nothing without this.
    m->io.restart();
    // run_for lasts until the time is up or no work remains, so a pending wait holds it for the
    // full ms. poll runs only what is ready now.
    if (ms > 0)
        m->io.run_for(std::chrono::milliseconds(ms));
    else
        m->io.poll();
    close_flagged(manager);
}

mg_connection* mg_bind_opt(mg_mgr* manager, const char* address, mg_event_handler_t handler, mg_bind_opts opts) {
    return open_target(manager, address, handler, opts.user_data, true);
}

mg_connection* mg_connect_opt(mg_mgr* manager, const char* address, mg_event_handler_t handler,
                              mg_connect_opts opts) {
    return open_target(manager, address, handler, opts.user_data, false);
}

bool mg_send(mg_connection* c, const void* data, size_t size) {
    if (!c || (c->flags & MG_F_CLOSE_IMMEDIATELY)) return false;
    NetKitConnection* k = c->impl;
    if (k && (k->c.flags & MG_F_UDP)) {
        // A UDP listener has no single destination; replies go through the peer connections it
        // announced with the accept event.
        if (k->kind == Kind::UdpListener || k->outgoingBytes + size > NET_KIT_SEND_CAP) return false;
        const auto* p = static_cast<const unsigned char*>(data);
        k->outgoing.emplace_back(p, p + size);
        k->outgoingBytes += size;
        // Earlier datagrams are sent first, as the whole queue is written from the front.
        if (!k->connecting) write_datagrams(k->shared_from_this());
        return true;
    }
    if (c->send_mbuf.len() + size > NET_KIT_SEND_CAP) return false;
    if (k && k->kind == Kind::TcpListener) return false;
    c->send_mbuf.append(data, size);
    // With a write wait pending, the bytes are only appended and that wait sends them in order.
    // Otherwise the send event can fire inside this call.
    if (k && k->stream && !k->connecting && !k->waitingWrite) write_stream(k->shared_from_this());
    return true;
}

mg_connection* mg_next(mg_mgr* manager, mg_connection* c) {
    if (!manager || !manager->impl) return nullptr;
    auto& list = manager->impl->connections;
    if (!c) return list.empty() ? nullptr : &list.front()->c;
    // Searches by address, so a connection that has left the list gives null and ends the walk;
    // fetch the next one before closing the current.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (&list[i]->c == c) return &list[i + 1]->c;
    return nullptr;
}

size_t mg_count(mg_mgr* manager) { return manager && manager->impl ? manager->impl->connections.size() : 0; }

int mg_sock_addr_to_str(const sockaddr_in* address, char* buffer, size_t size, int) {
    if (!buffer || size == 0) return 0;
    char ip[INET_ADDRSTRLEN] = "0.0.0.0";
    if (address) inet_ntop(AF_INET, &address->sin_addr, ip, sizeof ip);
    return snprintf(buffer, size, "%s:%u", ip, address ? (unsigned)ntohs(address->sin_port) : 0u);
}
