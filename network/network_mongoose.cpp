// NET endpoints: options, opening, the wait for a connection, polling, the
// kit's connection events and closing. Moving messages is in
// network_messages.cpp.
#include "network_mongoose.h"

#include <cstdio>
#include <cstring>

#include "lib_bytes.h"
#include "network_address.h"
#include "network_interfaces.h"
#include "text.h"

namespace {

// The longest that establish() waits for a connect to succeed or fail.
constexpr double ESTABLISH_SECONDS = 2.0;

// Raises a flag for the length of a scope. It ends by clearing the flag, not by restoring it, so
// callers first check that the flag is down.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

// The connection whose event is handled, for the callbacks it runs.
struct Current {
    mg_connection*& current;
    Current(mg_connection*& c, mg_connection* value) : current(c) { current = value; }
    // Sets null instead of the earlier value, so it may only be used when no connection is
    // current; its users test current_ first.
    ~Current() { current = nullptr; }
};

// The word is lower-cased first, so case does not matter. True is the starting value and stands
// unless Text::fromString changes it.
bool word_of(const std::string& value) {
    std::string word = value;
    Text::toLowerCase(word);
    bool truth = true;
    Text::fromString(word, truth);
    return truth;
}

}  // namespace

NetworkAddressName::NetworkAddressName(const sockaddr_in* address) {
    // Without an address the text stays "(EMPTY)".
    if (address) mg_sock_addr_to_str(address, text_, sizeof text_, 3);
}

NetworkMongoose::NetworkMongoose() : manager_(lmp_new<mg_mgr>()) {}

NetworkMongoose::~NetworkMongoose() {
    if (opened_) {
        if (polling_)
            ++closeRequests_;
        else
            close();
    }
    lmp_delete(manager_);
}

void NetworkMongoose::onPurging(LMPInterpreter*) {
    if (!opened_) return;
    if (polling_)
        ++closeRequests_;
    else
        close();
}

// Keys match in any case. An option that was not set reads as an empty string, the same as one set
// to empty.
std::string NetworkMongoose::option(const std::string& key) {
    std::string lower = key;
    Text::toLowerCase(lower);
    auto it = options_.find(lower);
    return it == options_.end() ? std::string() : it->second;
}

// Options can change only while the endpoint is closed. The value is stored under the lower-case
// key even when its word is unknown; an unknown data type then leaves dataType_ as it was.
void NetworkMongoose::option(const std::string& key, const std::string& value) {
    if (opened_) return;
    std::string lower = key;
    Text::toLowerCase(lower);
    options_[lower] = value;
    if (lower == "bytes_with_size") {
        bytesWithSize_ = word_of(value);
    } else if (lower == "data_type") {
        std::string kind = value;
        Text::toLowerCase(kind);
        if (kind == "string")
            dataType_ = NETWORK_DATA_STRING;
        else if (kind == "bytes")
            dataType_ = NETWORK_DATA_BYTES;
        else if (kind == "json")
            dataType_ = NETWORK_DATA_JSON;
    }
}

// True means that the address was accepted, not that a connection stands: main_ may be null, and
// state_ tells the outcome. After a refused address opened_ stays set, so close() must run before
// another try.
bool NetworkMongoose::open(void** out, lm_interpreter_t* s, void** l, NetworkProtocols allowed, const char* address,
                           const char* path) {
    (void)path;
    if (out) *out = nullptr;
    if (opened_ || !manager_) return false;
    // Must come before opened_ is set, because option() ignores changes on an open endpoint.
    option("interfaces", network_get_interfaces());
    opened_ = true;
    interpreter_ = s;
    // Routines are evaluated with this copy of the caller's position, so the caller's own pointer
    // is not moved.
    cursor_ = l ? *l : nullptr;
    mg_mgr_init(manager_, this);
    NetworkAddress parsed = network_parse_address(address ? address : "", allowed, dataType_);
    if (!parsed.valid) return false;
    protocol_ = parsed.protocol;
    doOpen(protocol_ == NETWORK_PROTOCOL_UDP, protocol_ == NETWORK_PROTOCOL_TCP, protocol_ == NETWORK_PROTOCOL_WEBSOCKET,
           parsed.connect, parsed.bind, parsed.address.c_str());
    if (out) *out = main_;
    return true;
}

void NetworkMongoose::doOpen(bool udp, bool tcp, bool ws, bool connect, bool bind, const char* address) {
    bound_ = boundForClose_ = bind;
    if (!(udp || tcp || ws)) return;
    mg_bind_opts opts;
    opts.user_data = this;
    if (connect) {
        main_ = ws ? mg_connect_ws_opt(manager_, network_event_handler, opts, address, nullptr, nullptr)
                   : mg_connect_opt(manager_, address, network_event_handler, opts);
        printf("Network (%p) open to connect to %s.\n", (void*)this, address);
        return;
    }
    // A WebSocket listener is a TCP listener that speaks the handshake.
    std::string local = address;
    if (ws) local = "tcp://" + local.substr(strlen("ws://"));
    main_ = mg_bind_opt(manager_, local.c_str(), network_event_handler, opts);
    if (ws) mg_set_protocol_http_websocket(main_);
    // A listener is ready as soon as it is bound, so establish() has nothing to wait for. A
    // connecting endpoint gets its state from onConnected instead.
    state_ = main_ ? 1 : 0;
    printf("Network (%p) open to bind from %s.\n", (void*)this, ws ? address + strlen("ws://") : address);
}

// Blocks until the connect succeeds or fails, or the time runs out.
void NetworkMongoose::establish() {
    unsigned long long start = lmp_timestamp();
    while (state_ == 0) {
        if (!polling_) {
            Flag guard(polling_);
            // update() does nothing until state_ is 1, so the wait has to poll the manager itself,
            // 1 ms at a time.
            mg_mgr_poll(manager_, 1);
        }
        if (state_ != 0) break;
        if (lmp_ulltime_to_dsecond(lmp_timestamp() - start) > ESTABLISH_SECONDS) {
            if (main_ && !bound_) abandonConnect();
            break;
        }
    }
}

// A connect still pending when the wait ends counts as failed: nothing
// polls a connecting endpoint again.
void NetworkMongoose::abandonConnect() {
    mg_connection* pending = main_;
    pending->flags |= MG_F_CLOSE_IMMEDIATELY;
    // Sets state 2 and calls the establishing callbacks without a peer. When polling_ is down, a
    // close() from one of them runs at once and frees the connection, so pending must not be used
    // after this line.
    onConnected(pending, -1);
    main_ = nullptr;
}

// False only when this call carried out a close. An endpoint that is not open, not connected or
// already polling is left alone and gives true.
bool NetworkMongoose::update(int ms) {
    if (!opened_ || state_ != 1 || closeRequests_ != 0 || polling_) return true;
    doPoll(ms);
    // Callbacks that ask for a close during the poll are served here, once polling_ is down again.
    if (closeRequests_ != 0) close();
    return opened_;
}

void NetworkMongoose::doPoll(int ms) {
    if (polling_) return;
    Flag guard(polling_);
    mg_mgr_poll(manager_, ms);
}

// During a poll the request is only counted, as freeing the manager would pull the connections
// from under the running poll; the result is still true. False means that the endpoint was not
// open.
bool NetworkMongoose::close() {
    if (polling_) {
        ++closeRequests_;
        return true;
    }
    if (!opened_) return false;
    opened_ = false;
    state_ = closeRequests_ = 0;
    bound_ = boundForClose_ = false;
    // Freeing the manager below raises a close event for each connection. With the protocol at 0
    // the endpoint no longer counts as connection oriented, so those events reach no callback.
    protocol_ = 0;
    interpreter_ = nullptr;
    cursor_ = nullptr;
    routineReceiving_.clear();
    routineEstablishing_.clear();
    routineDisconnecting_.clear();
    functionReceiving_ = nullptr;
    functionEstablishing_ = nullptr;
    functionDisconnecting_ = nullptr;
    if (bytesCache_) bytes_destroy(bytesCache_);
    if (jsonCache_) json_destroy(jsonCache_);
    bytesCache_ = nullptr;
    jsonCache_ = nullptr;
    current_ = nullptr;
    printf("Network (%p) close.\n", (void*)this);
    // Must follow the resets above, because it runs onClosed for the connections that are left.
    mg_mgr_free(manager_);
    main_ = nullptr;
    options_.clear();
    // Back to the defaults: options do not carry over to the next open().
    dataType_ = NETWORK_DATA_JSON;
    bytesWithSize_ = true;
    doClose();
    return true;
}

// An argument that is not a routine leaves the earlier one in place. The routines are bound to
// interpreter_, which open() sets and close() clears, so this belongs between the two.
void NetworkMongoose::callback(const lm_value_t& receiving, const lm_value_t& establishing,
                               const lm_value_t& disconnecting) {
    if (receiving.type == LM_TYPE_ROUTINE) routineReceiving_ = LMPRoutine(interpreter_, receiving);
    if (establishing.type == LM_TYPE_ROUTINE) routineEstablishing_ = LMPRoutine(interpreter_, establishing);
    if (disconnecting.type == LM_TYPE_ROUTINE) routineDisconnecting_ = LMPRoutine(interpreter_, disconnecting);
}

// Unlike the routines, all three functions are replaced, and an empty one switches its callback
// off.
void NetworkMongoose::callback(const NetworkReceiving& receiving, const NetworkPeerEvent& establishing,
                               const NetworkPeerEvent& disconnecting) {
    functionReceiving_ = receiving;
    functionEstablishing_ = establishing;
    functionDisconnecting_ = disconnecting;
}

Bytes* NetworkMongoose::bytesCache() {
    if (!bytesCache_) bytesCache_ = bytes_create();
    return bytesCache_;
}

Json* NetworkMongoose::jsonCache() {
    if (!jsonCache_) jsonCache_ = json_create(nullptr);
    return jsonCache_;
}

void NetworkMongoose::callRoutine(const LMPRoutine& routine, const lm_value_t* args, unsigned count) {
    if (routine.empty() || ((const lm_value_t&)routine).type != LM_TYPE_ROUTINE || !interpreter_) return;
    std::vector<lm_value_t> list(args, args + count);
    const_cast<LMPRoutine&>(routine).eval(astPtr(), list);
}

// Skipped for UDP and while another callback is running. A null peer reports a failed connect: the
// routine gets nil and the function a null pointer.
void NetworkMongoose::callEstablishing(mg_connection* c, const char* peer) {
    if (!connectionOriented() || current_) return;
    Current scope(current_, c);
    lm_value_t arg = lmp_nil();
    if (peer) lmp_make_value(interpreter_, nullptr, arg, peer);
    callRoutine(routineEstablishing_, &arg, 1);
    if (functionEstablishing_) functionEstablishing_(peer);
}

void NetworkMongoose::callDisconnecting(mg_connection* c, const char* peer) {
    if (!connectionOriented() || current_) return;
    Current scope(current_, c);
    lm_value_t arg = lmp_nil();
    lmp_make_value(interpreter_, nullptr, arg, peer);
    callRoutine(routineDisconnecting_, &arg, 1);
    if (functionDisconnecting_) functionDisconnecting_(peer);
}

void NetworkMongoose::onAccepted(mg_connection* c, const char* peer) {
    printf("Network (%p) incoming established %s.\n", (void*)this, peer);
    callEstablishing(c, peer);
}

void NetworkMongoose::onConnected(mg_connection* c, int status) {
    if (status != 0) {
        state_ = 2;
        printf("Network (%p) outcoming establishing error.\n", (void*)this);
        callEstablishing(c, nullptr);
        return;
    }
    // Set before the callback, so that valid() holds and the callback can already send.
    state_ = 1;
    NetworkAddressName peer(&c->sa);
    printf("Network (%p) outcoming established %s.\n", (void*)this, peer.text());
    callEstablishing(c, peer.text());
}

void NetworkMongoose::onClosed(mg_connection* c) {
    NetworkAddressName peer(&c->sa);
    // The kit frees a connection after its close event, so destination() must not hand it out
    // again.
    if (c == main_) main_ = nullptr;
    if (boundForClose_) {
        // Losing one peer leaves state_ at 1 and the others served; only when no connection is
        // left does the endpoint go down, without a disconnecting callback.
        if (mg_count(manager_) == 0) {
            state_ = 0;
            printf("Network (%p) incoming shutdown.\n", (void*)this);
            return;
        }
        printf("Network (%p) incoming disconnected %s.\n", (void*)this, peer.text());
    } else {
        // A failed connect stays failed until CLOSE.
        if (state_ != 2) state_ = 0;
        printf("Network (%p) outcoming disconnected %s.\n", (void*)this, peer.text());
    }
    // On a connecting endpoint state_ is no longer 1 here, so a send() from this callback is
    // refused.
    callDisconnecting(c, peer.text());
}

bool NetworkMongoose::onSocket(mg_connection* c, int event, void* data) {
    switch (event) {
    case MG_EV_ACCEPT: {
        NetworkAddressName peer(static_cast<const sockaddr_in*>(data));
        onAccepted(c, peer.text());
        return true;
    }
    // A missing status counts as a failure.
    case MG_EV_CONNECT: onConnected(c, data ? *static_cast<int*>(data) : -1); return true;
    case MG_EV_RECV: onReceived(c); return true;
    case MG_EV_CLOSE: onClosed(c); return true;
    // Claimed without any work, so that they are not offered to the HTTP and WebSocket handlers.
    case MG_EV_POLL:
    case MG_EV_SEND:
    case MG_EV_TIMER: return true;
    default: return false;
    }
}

// Each event goes to the socket, HTTP and WebSocket handlers in turn until one returns true.
// Connections with no endpoint in user_data are ignored.
void network_event_handler(mg_connection* c, int event, void* data) {
    auto* n = static_cast<NetworkMongoose*>(c->user_data);
    if (!n || n->onSocket(c, event, data)) return;
    if (!n->onHttp(c, event, data)) n->onWebsocket(c, event, data);
}

Network* create_network() { return lmp_new<NetworkMongoose>(); }

// The cast is unchecked, so n must come from create_network.
void destroy_network(Network* n) {
    auto* endpoint = static_cast<NetworkMongoose*>(n);
    lmp_delete(endpoint);
}

void use_lib_network_mongoose(LMPInterpreter*, bool first) {
    // Registers the pair once, however many interpreters load the library.
    if (first) network_add_creator(Net_Type, create_network, destroy_network);
}

void network_mongoose_open() {}
void network_mongoose_close() {}
