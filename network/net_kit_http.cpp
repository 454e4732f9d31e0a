// Requests are parsed by Beast's parser, fed from the connection's receive
// buffer; WebSocket frames by our reader. The layer's state for each
// connection lives in its proto_data.
#include "net_kit_http.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "beast_http.h"
#include "http_request_reader.h"
#include "websocket_codec.h"

namespace http = boost::beast::http;
namespace asio = boost::asio;

namespace {

// A connection's role never changes once its layer is attached. It decides whether outgoing frames
// are masked, what a complete request leads to, and whether the connection count and idle limits
// apply.
enum class Role { Http, WsPeer, WsClient };
// A listener's peer starts in Request and moves to WebSocket when its upgrade is answered. A
// client goes from Request through ClientHandshake to WebSocket. Rejected is final: layer_event
// drops whatever comes after it, the close event included.
enum class Phase { Request, WebSocket, ClientHandshake, Rejected };

typedef std::chrono::steady_clock Clock;

// Owns the descriptor and closes it when destroyed, so resetting Layer::file or freeing the layer
// is enough. It has to be built in place, because a copy would close the same descriptor twice.
struct FileSource {
    int fd = -1;
    uint64_t left = 0;
    ~FileSource() {
        if (fd >= 0) ::close(fd);
    }
};

struct Layer {
    Role role;
    Phase phase;
    HttpRequestReader request;
    // Engaged when the client's handshake is sent, and reset once the answer is accepted.
    std::optional<http::response_parser<http::empty_body>> response;
    WebSocketReader reader;
    std::string waiting;  // frames written before the handshake finished
    std::string key;      // a client's Sec-WebSocket-Key
    std::string target, host;
    std::optional<FileSource> file;
    // Copied from the request before its handler runs, because refill still needs it after the
    // request has been reset.
    bool keepAlive = true;
    // Time of the last receive or send event, which on_polled compares with the idle limit.
    Clock::time_point active = Clock::now();
    Layer(Role r, Phase p) : role(r), phase(p), reader(r == Role::WsPeer) {}
};

Layer* layer_of(const mg_connection* c) { return static_cast<Layer*>(c->proto_data); }
void free_layer(void* data) { delete static_cast<Layer*>(data); }

// Replaces proto_data without freeing it, so the connection must not have a layer yet.
void attach(mg_connection* c, Role role, Phase phase) {
    c->proto_data = new Layer(role, phase);
    c->proto_free = free_layer;
}

void pass(mg_connection* c, int event, void* data) {
    if (c->handler) c->handler(c, event, data);
}

void reply_and_close(mg_connection* c, const char* status) {
    std::string text = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    mg_send(c, text.data(), text.size());
    c->flags |= MG_F_SEND_AND_CLOSE;
}

// The code goes out high byte first: 1000 is 0x03E8 and becomes 03 E8. Code 0 sends an empty
// payload, and only the client role asks for masking.
void send_close_frame(mg_connection* c, unsigned code) {
    unsigned char payload[2] = {(unsigned char)(code >> 8), (unsigned char)code};
    std::string frame;
    websocket_encode(frame, WEBSOCKET_OP_CLOSE, payload, code ? 2 : 0, layer_of(c)->role == Role::WsClient);
    mg_send(c, frame.data(), frame.size());
    c->flags |= MG_F_SEND_AND_CLOSE;
}

// Opcodes below 8 are data messages; the rest are control frames, which the handler sees before
// the layer answers them. Once a close is pending, further frames from the same buffer are
// dropped.
void on_ws_frame(mg_connection* c, int opcode, const std::string& payload) {
    if (c->flags & MG_F_SEND_AND_CLOSE) return;
    websocket_message message{reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), opcode};
    if (opcode < 8) return pass(c, MG_EV_WEBSOCKET_FRAME, &message);
    pass(c, MG_EV_WEBSOCKET_CONTROL_FRAME, &message);
    if (opcode == WEBSOCKET_OP_PING) {
        mg_send_websocket_frame(c, WEBSOCKET_OP_PONG, payload.data(), payload.size());
    } else if (opcode == WEBSOCKET_OP_CLOSE) {
        // The bytes 03 E8 give 3 << 8 | 232 = 1000, which is echoed back. A payload too short for
        // a code gives 0, answered by an empty close frame.
        unsigned code = payload.size() >= 2 ? (unsigned char)payload[0] << 8 | (unsigned char)payload[1] : 0;
        send_close_frame(c, code);
    }
}

void read_frames(mg_connection* c) {
    Layer* layer = layer_of(c);
    mbuf& in = c->recv_mbuf;
    size_t taken = layer->reader.feed(in.buf(), in.len(), [c](int opcode, const std::string& payload) {
        on_ws_frame(c, opcode, payload);
    });
    mbuf_remove(&in, taken);
    // A protocol error is answered with the reader's close code, unless a close is already
    // pending, so a second close frame is not sent. The bytes left over are useless after an error
    // and are dropped.
    if (layer->reader.failure() && !(c->flags & MG_F_SEND_AND_CLOSE)) {
        send_close_frame(c, layer->reader.failure());
        mbuf_remove(&in, in.len());
    }
}

// Frames written during the handshake follow it.
void start_frames(mg_connection* c, Layer* layer) {
    layer->phase = Phase::WebSocket;
    // These frames were encoded when they were queued, so they go out as raw bytes.
    if (!layer->waiting.empty()) mg_send(c, layer->waiting.data(), layer->waiting.size());
    layer->waiting.clear();
}

void open_websocket(mg_connection* c) {
    start_frames(c, layer_of(c));
    pass(c, MG_EV_WEBSOCKET_HANDSHAKE_DONE, nullptr);
}

// The handler hears of the request before the 101 reply is written. The phase is still Request
// then, so frames it sends land in waiting, and open_websocket writes them after the reply, as the
// protocol demands.
void answer_upgrade(mg_connection* c, const HttpRequestReader& request) {
    std::string key;
    if (!request.websocketUpgrade(&key)) return reply_and_close(c, "400 Bad Request");
    pass(c, MG_EV_WEBSOCKET_HANDSHAKE_REQUEST, nullptr);
    std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " +
                        websocket_accept_of(key) + "\r\n\r\n";
    mg_send(c, reply.data(), reply.size());
    open_websocket(c);
}

// keepAlive must be stored before the handler runs: the handler may call mg_http_send_file, and a
// short file can finish inside that call and consult it. While a file is still streaming, closing
// is left to refill.
void hand_over(mg_connection* c, Layer* layer) {
    layer->keepAlive = layer->request.keepAlive();
    http_message message = layer->request.message();
    pass(c, MG_EV_HTTP_REQUEST, &message);
    if (!layer->keepAlive && !layer->file) c->flags |= MG_F_SEND_AND_CLOSE;
}

void finish_request(mg_connection* c, Layer* layer) {
    if (layer->role == Role::WsPeer)
        answer_upgrade(c, layer->request);
    else
        hand_over(c, layer);
    // Only now may the parser be cleared, since the handler's message consists of string views.
    layer->request.reset();
}

// Requests are taken one at a time: the next waits while a file streams.
void read_requests(mg_connection* c) {
    Layer* layer = layer_of(c);
    mbuf& in = c->recv_mbuf;
    // Several requests may sit in one buffer and are served in order. The conditions are tested
    // again after each, because a handler can start a file or ask for a close, and an upgrade
    // changes the phase.
    while (layer->phase == Phase::Request && !layer->file && in.len() > 0 &&
           !(c->flags & (MG_F_SEND_AND_CLOSE | MG_F_CLOSE_IMMEDIATELY))) {
        size_t n = layer->request.feed(in.buf(), in.len());
        mbuf_remove(&in, n);
        HttpRequestReader::Step step = layer->request.step();
        if (step == HttpRequestReader::Step::Failed) return reply_and_close(c, layer->request.failure());
        if (step == HttpRequestReader::Step::More) break;
        finish_request(c, layer);
    }
    // Frames may have arrived right behind the upgrade request; they are read now rather than at
    // the next receive event.
    if (layer->phase == Phase::WebSocket && in.len() > 0) read_frames(c);
}

// Tops up the send buffer from the file until it holds 256 KiB. The level is tested before each
// read, so one chunk of up to 64 KiB can go over it. A 100 KiB file on an empty buffer takes two
// reads, 64 and 36 KiB. mg_http_send_file passes resume as false, so that a call from a request
// handler does not start parsing again before that request is reset.
void refill(mg_connection* c, Layer* layer, bool resume) {
    constexpr size_t AHEAD = size_t(256) << 10;
    FileSource& file = *layer->file;
    char chunk[64 << 10];
    while (file.left > 0 && c->send_mbuf.len() < AHEAD) {
        ssize_t n = ::read(file.fd, chunk, (size_t)std::min<uint64_t>(sizeof chunk, file.left));
        if (n <= 0) {
            // The file shrank under us: the promised length cannot be kept.
            c->flags |= MG_F_SEND_AND_CLOSE;
            layer->file.reset();
            return;
        }
        c->send_mbuf.append(chunk, (size_t)n);
        file.left -= (uint64_t)n;
    }
    if (file.left > 0) return;
    // This closes the descriptor and ends the object behind the local reference, which must not be
    // used below.
    layer->file.reset();
    if (!layer->keepAlive) c->flags |= MG_F_SEND_AND_CLOSE;
    // Requests that arrived during the stream are still in the receive buffer and get their turn
    // here.
    if (resume) read_requests(c);
}

// The one added to the limit leaves room for the listener: with a limit of 256, a count of 257
// passes and 258 is refused. A refused peer's accept is not passed on, and the Rejected phase
// hides its close as well.
bool accept_peer(mg_connection* c, Layer* layer) {
    if (layer->role != Role::Http || mg_count(c->mgr) <= HTTP_CONNECTION_LIMIT + 1) return true;
    layer->phase = Phase::Rejected;
    c->flags |= MG_F_CLOSE_IMMEDIATELY;
    return false;
}

// Runs once TCP is connected. The key is kept because the server's answer must be derived from it,
// and the header limit bounds what a server can make the parser take in.
void send_client_handshake(mg_connection* c, Layer* layer) {
    layer->key = websocket_make_key();
    std::string request = "GET " + layer->target + " HTTP/1.1\r\nHost: " + layer->host +
                          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + layer->key +
                          "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    mg_send(c, request.data(), request.size());
    layer->phase = Phase::ClientHandshake;
    layer->response.emplace();
    layer->response->header_limit(HTTP_HEADER_LIMIT);
}

// The phase is set before the handler is told, so frames it tries to send are refused and the
// later close event does not report a second failure.
void fail_client(mg_connection* c, Layer* layer) {
    layer->phase = Phase::Rejected;
    c->flags |= MG_F_CLOSE_IMMEDIATELY;
    int status = -1;
    pass(c, MG_EV_CONNECT, &status);
}

void read_client_handshake(mg_connection* c, Layer* layer) {
    mbuf& in = c->recv_mbuf;
    boost::system::error_code ec;
    size_t n = layer->response->put(asio::const_buffer(in.buf(), in.len()), ec);
    mbuf_remove(&in, n);
    if (ec == http::error::need_more) return;
    const auto& response = layer->response->get();
    auto accept = response.find(http::field::sec_websocket_accept);
    // The answer counts only if it parsed without error, has status 101 and carries the accept
    // value computed from our key.
    if (ec || !layer->response->is_header_done() || response.result_int() != 101 || accept == response.end() ||
        accept->value() != websocket_accept_of(layer->key))
        return fail_client(c, layer);
    // The response and accept variables point into this parser, so the reset has to follow the
    // checks.
    layer->response.reset();
    // Queued frames go out before the handler hears of the connection, which keeps them ahead of
    // whatever it sends in those events.
    start_frames(c, layer);
    int status = 0;
    pass(c, MG_EV_CONNECT, &status);
    pass(c, MG_EV_WEBSOCKET_HANDSHAKE_DONE, nullptr);
    // The server may have sent frames together with its answer; they are already in the buffer.
    read_frames(c);
}

void on_received(mg_connection* c, Layer* layer) {
    layer->active = Clock::now();
    if (layer->phase == Phase::ClientHandshake)
        read_client_handshake(c, layer);
    else if (layer->phase == Phase::WebSocket)
        read_frames(c);
    else if (layer->phase == Phase::Request)
        read_requests(c);
}

void on_polled(mg_connection* c, Layer* layer) {
    // Sending refreshes the time too, so a long download is not cut off while its data keeps
    // draining. WebSocket connections have no idle limit here.
    if (layer->role == Role::Http && Clock::now() - layer->active > std::chrono::seconds(HTTP_IDLE_SECONDS))
        c->flags |= MG_F_CLOSE_IMMEDIATELY;
    if (layer->file) refill(c, layer, true);
}

// A listener's events pass straight through and it gets no layer. Other connections get theirs at
// their first event, except clients, which already have one holding their target and host.
void layer_event(mg_connection* c, int event, void* data, Role role) {
    if (c->flags & MG_F_LISTENING) return pass(c, event, data);
    if (!c->proto_data) attach(c, role, Phase::Request);
    Layer* layer = layer_of(c);
    if (layer->phase == Phase::Rejected) return;
    switch (event) {
    case MG_EV_ACCEPT:
        if (accept_peer(c, layer)) pass(c, event, data);
        return;
    case MG_EV_CONNECT:
        // Status 0 means only that TCP is up. The handler's connect event is held back until the
        // WebSocket handshake succeeds or fails.
        if (data && *static_cast<int*>(data) == 0) return send_client_handshake(c, layer);
        return pass(c, event, data);
    case MG_EV_RECV: return on_received(c, layer);
    case MG_EV_SEND:
        layer->active = Clock::now();
        if (layer->file) refill(c, layer, true);
        return pass(c, event, data);
    case MG_EV_POLL: on_polled(c, layer); return pass(c, event, data);
    case MG_EV_CLOSE:
        // The connection was lost in mid-handshake: the handler hears of the failed connect first,
        // then of the close.
        if (layer->phase == Phase::ClientHandshake) {
            int status = -1;
            pass(c, MG_EV_CONNECT, &status);
        }
        return pass(c, event, data);
    default: return pass(c, event, data);
    }
}

void http_layer(mg_connection* c, int event, void* data) { layer_event(c, event, data, Role::Http); }
void ws_peer_layer(mg_connection* c, int event, void* data) { layer_event(c, event, data, Role::WsPeer); }
void ws_client_layer(mg_connection* c, int event, void* data) { layer_event(c, event, data, Role::WsClient); }

}  // namespace

void mg_set_protocol_http(mg_connection* listener) {
    if (listener) listener->proto_handler = http_layer;
}

void mg_set_protocol_http_websocket(mg_connection* listener) {
    if (listener) listener->proto_handler = ws_peer_layer;
}

mg_connection* mg_connect_ws_opt(mg_mgr* manager, mg_event_handler_t handler, mg_connect_opts opts, const char* url,
                                 const char*, const char*) {
    std::string host, target;
    if (!websocket_split_url(url ? url : "", &host, &target)) return nullptr;
    mg_connection* c = mg_connect_opt(manager, ("tcp://" + host).c_str(), handler, opts);
    if (!c) return nullptr;
    c->proto_handler = ws_client_layer;
    // Attached here rather than at the first event, because the target and host must be in place
    // when the handshake is built.
    attach(c, Role::WsClient, Phase::Request);
    layer_of(c)->target = target;
    layer_of(c)->host = host;
    return c;
}

bool mg_websocket_ready(const mg_connection* c) {
    const Layer* layer = c ? layer_of(c) : nullptr;
    return layer && layer->phase == Phase::WebSocket && !(c->flags & MG_F_SEND_AND_CLOSE);
}

// The frame is encoded at once, masked for a client, and either sent or, in the Request phase,
// queued. A frame that would take the queue past NET_KIT_SEND_CAP is refused whole, leaving the
// queue as it was.
bool mg_send_websocket_frame(mg_connection* c, int opcode, const void* data, size_t size) {
    Layer* layer = c ? layer_of(c) : nullptr;
    if (!layer || layer->role == Role::Http || (c->flags & MG_F_SEND_AND_CLOSE)) return false;
    std::string frame;
    websocket_encode(frame, opcode, data, size, layer->role == Role::WsClient);
    if (layer->phase == Phase::WebSocket) return mg_send(c, frame.data(), frame.size());
    if (layer->phase != Phase::Request || layer->waiting.size() + frame.size() > NET_KIT_SEND_CAP) return false;
    layer->waiting += frame;
    return true;
}

// Takes over fd in every case: without a layer it is closed at once.
void mg_http_send_file(mg_connection* c, int fd, uint64_t size) {
    Layer* layer = c ? layer_of(c) : nullptr;
    if (!layer) {
        ::close(fd);
        return;
    }
    // If another file was still streaming, this destroys its source and closes that descriptor.
    layer->file.emplace();
    layer->file->fd = fd;
    layer->file->left = size;
    refill(c, layer, false);
    // Start the write now; the rest follows each time the socket drains.
    mg_send(c, nullptr, 0);
}
