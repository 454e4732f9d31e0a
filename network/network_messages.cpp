// Moving messages on NET endpoints: SEND and BROADCAST with their native
// forms, and the delivery of received messages by the endpoint's data type.
#include <cstring>

#include "lib_bytes.h"
#include "lib_values.h"
#include "network_framing.h"
#include "network_mongoose.h"

namespace {

// Puts the abort code for the error in *result, marks info and returns false, so that a caller can
// report and leave in one return statement. The script verbs pass that false on as 0.
bool raise(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info, CommonErrors error) {
    *result = lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)error);
    info->error_raised = true;
    return false;
}

const unsigned char* bytes_of(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// A value handed to a routine is held for the call only; it lives on where
// the script kept it.
struct HeldValue {
    lm_interpreter_t* s;
    lm_value_t value;
    HeldValue(lm_interpreter_t* i, const lm_value_t& v) : s(i), value(v) {
        // The destructor makes the same test on the same value, so each reference taken here is
        // given back once.
        if (lmp_is_ref(value)) lm_ref_value(s, nullptr, value);
    }
    ~HeldValue() {
        if (lmp_is_ref(value)) lm_unref_value(s, nullptr, value);
    }
};

}  // namespace

// The kind of value decides the frame: JSON and strings end in a zero byte, byte buffers get a
// length prefix when bytesWithSize_ is set. Five bytes with the prefix travel as nine on a plain
// connection, and the prefix holds 9. Empty content is raised as invalid data, an endpoint that is
// not valid() or a failed write as an invalid operation.
bool NetworkMongoose::doPush(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info,
                             lm_value_t& value, const Writer& writer) const {
    if (!valid()) return raise(result, s, l, info, COMMON_ERROR_INVALID_OPERATION);
    bool written = false;
    if (Json* json = json_from_value(s, l, &value)) {
        std::string text;
        if (!json->serialize(text) || text.empty()) return raise(result, s, l, info, COMMON_ERROR_INVALID_DATA);
        written = writer(bytes_of(text), text.size(), false, true);
    } else if (Bytes* bytes = bytes_from_value(s, l, &value)) {
        if (bytes->isEmpty()) return raise(result, s, l, info, COMMON_ERROR_INVALID_DATA);
        written = writer(bytes->data(), bytes->getSize(), bytesWithSize_, false);
    } else if (value.type == LM_TYPE_STRING && value.value.string && value.value.string[0]) {
        const char* text = value.value.string;
        written = writer(reinterpret_cast<const unsigned char*>(text), strlen(text), false, true);
    } else {
        return raise(result, s, l, info, COMMON_ERROR_INVALID_DATA);
    }
    if (!written) return raise(result, s, l, info, COMMON_ERROR_INVALID_OPERATION);
    return true;
}

// The host's form, which reports failure by false alone. The casts are unchecked, so data must
// really point to what type says: a Bytes, a Json, or plain bytes. Only plain bytes use size; the
// two objects know their own length.
bool NetworkMongoose::doPush(void* data, size_t size, NetworkDataTypes type, const Writer& writer) const {
    if (!valid()) return false;
    switch (type) {
    case NETWORK_DATA_STRING: return writer(static_cast<const unsigned char*>(data), size, false, true);
    case NETWORK_DATA_BYTES: {
        auto* bytes = static_cast<Bytes*>(data);
        if (!bytes || bytes->isEmpty()) return false;
        return writer(bytes->data(), bytes->getSize(), bytesWithSize_, false);
    }
    case NETWORK_DATA_JSON: {
        auto* json = static_cast<Json*>(data);
        std::string text;
        if (!json || !json->serialize(text) || text.empty()) return false;
        return writer(bytes_of(text), text.size(), false, true);
    }
    // Raw data is framed like a byte buffer, with the same optional prefix.
    case NETWORK_DATA_RAW: return writer(static_cast<const unsigned char*>(data), size, bytesWithSize_, false);
    default: return false;
    }
}

// The script verbs pass limited as true and are held to NETWORK_FRAME_LIMIT; the host's calls pass
// false. The protocol is captured by value, so the writer does not refer back to the endpoint.
NetworkMongoose::ConnectionWriter NetworkMongoose::connectionWriter(bool limited) const {
    bool ws = protocol_ == NETWORK_PROTOCOL_WEBSOCKET;
    return [ws, limited](mg_connection* c, const unsigned char* data, size_t size, bool sized, bool terminated) {
        return ws ? network_send_websocket(c, limited, data, size, sized, terminated)
                  : network_send(c, limited, data, size, sized, terminated);
    };
}

namespace {

typedef decltype(&network_broadcast) Broadcaster;

// Both broadcast functions have the same signature, so one pointer type covers them.
Broadcaster broadcaster_of(unsigned protocol) {
    return protocol == NETWORK_PROTOCOL_WEBSOCKET ? network_broadcast_websocket : network_broadcast;
}

}  // namespace

// The value is popped before the endpoint is checked, so the disposer releases it on each way out
// below, errors included.
int NetworkMongoose::send(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    lm_value_t value = lmp_nil();
    if ((*result = lm_pop_value(s, l, &value)) != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    LMPValueDisposer disposer(s, l, value);
    // Outside a callback a bound endpoint has no one to answer: its peers
    // are reached from their callbacks or with BROADCAST.
    mg_connection* to = destination();
    if (!current_ && bound_) return raise(result, s, l, info, COMMON_ERROR_INVALID_OPERATION);
    ConnectionWriter write = connectionWriter(true);
    return doPush(result, s, l, info, value, [&](const unsigned char* data, size_t size, bool sized, bool terminated) {
        // doPush tests valid() before it calls this. A connecting endpoint that lost main_ has
        // left state 1 by then, so its null pointer is not written to.
        return write(to, data, size, sized, terminated);
    });
}

bool NetworkMongoose::send(void* data, size_t size, NetworkDataTypes type) {
    mg_connection* to = destination();
    // Here the missing connection is tested directly, along with the rule for bound endpoints.
    if (!to || (!current_ && bound_)) return false;
    ConnectionWriter write = connectionWriter(false);
    return doPush(data, size, type, [&](const unsigned char* bytes, size_t n, bool sized, bool terminated) {
        return write(to, bytes, n, sized, terminated);
    });
}

int NetworkMongoose::broadcast(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    if (!bound_ || !connectionOriented()) return raise(result, s, l, info, COMMON_ERROR_INVALID_OPERATION);
    lm_value_t value = lmp_nil();
    if ((*result = lm_pop_value(s, l, &value)) != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    LMPValueDisposer disposer(s, l, value);
    int exclude = 0;
    // The second argument is optional; without it exclude stays 0 and the current peer gets the
    // message too.
    if (lm_has_arg(s, l) && (*result = lm_pop_int(s, l, &exclude)) != LM_FUNC_OK) {
        info->error_raised = true;
        return false;
    }
    // Outside a callback current_ is null, so the exclusion then skips no peer.
    mg_connection* skip1 = exclude ? current_ : nullptr;
    // On a bound endpoint main_ is the listener, which has no peer to receive a frame.
    mg_connection* skip2 = main_;
    mg_mgr* manager = manager_;
    Broadcaster cast = broadcaster_of(protocol_);
    return doPush(result, s, l, info, value,
                  [=](const unsigned char* data, size_t size, bool sized, bool terminated) {
                      return cast(*manager, skip1, skip2, true, data, size, sized, terminated);
                  });
}

bool NetworkMongoose::broadcast(void* data, size_t size, NetworkDataTypes type, bool excludeCurrent) {
    if (!bound_ || !connectionOriented()) return false;
    mg_connection* skip1 = excludeCurrent ? current_ : nullptr;
    mg_connection* skip2 = main_;
    mg_mgr* manager = manager_;
    Broadcaster cast = broadcaster_of(protocol_);
    return doPush(data, size, type, [=](const unsigned char* bytes, size_t n, bool sized, bool terminated) {
        return cast(*manager, skip1, skip2, false, bytes, n, sized, terminated);
    });
}

// Takes whole messages off a plain connection. WebSocket endpoints leave at once, since their
// messages come through onFrame. It also leaves while another callback runs or when there is no
// receiver, and takes nothing from the buffer in those cases.
void NetworkMongoose::onReceived(mg_connection* c) {
    if (!valid() || protocol_ == NETWORK_PROTOCOL_WEBSOCKET || current_) return;
    if (routineReceiving_.empty() && !functionReceiving_) return;
    // Clears current_ on every way out, so that a later send() does not pick this connection as
    // its destination.
    struct Reset {
        mg_connection*& current;
        ~Reset() { current = nullptr; }
    } reset{current_};
    current_ = c;
    NetworkAddressName peer(&c->sa);
    switch (dataType_) {
    case NETWORK_DATA_STRING:
    case NETWORK_DATA_JSON: deliverTexts(c, peer.text()); break;
    case NETWORK_DATA_BYTES: deliverBytes(c, peer.text()); break;
    default: break;
    }
}

// Messages are delivered until the buffer holds no whole one, or until a
// callback closed the endpoint.
void NetworkMongoose::deliverTexts(mg_connection* c, const char* peer) {
    while (valid() && network_receive_text(c, wsText_)) deliverText(peer);
}

// The text in wsText_ to the receiving routine and function, as a string
// or a JSON value by the data type.
void NetworkMongoose::deliverText(const char* peer) {
    // The order the script's routine sees: the message first, then the peer's text.
    lm_value_t args[2];
    lmp_make_value(interpreter_, nullptr, args[1], peer);
    if (dataType_ == NETWORK_DATA_STRING) {
        lmp_make_value(interpreter_, nullptr, args[0], wsText_);
        callRoutine(routineReceiving_, args, 2);
        // The size leaves out the zero byte that ended the frame. The pointer leads into wsText_,
        // which the next message overwrites, so the function must copy what it wants to keep.
        if (functionReceiving_) functionReceiving_((void*)wsText_.data(), wsText_.size(), peer);
        return;
    }
    if (dataType_ != NETWORK_DATA_JSON) return;
    if (!routineReceiving_.empty()) {
        // The routine gets a Json of its own for each message, because the script may keep it.
        Json* json = json_create(interpreter_);
        if (json) json->parse(wsText_);
        HeldValue held(interpreter_, json_to_value(interpreter_, astPtr(), json));
        args[0] = held.value;
        callRoutine(routineReceiving_, args, 2);
    }
    if (functionReceiving_) {
        // The host's function shares one cached Json, parsed anew for each message, so its content
        // holds only until the next one.
        Json* cache = jsonCache();
        if (cache) cache->parse(wsText_);
        functionReceiving_(cache, 0, peer);
    }
}

// One WebSocket message; those of the frame limit or more are dropped.
void NetworkMongoose::onFrame(mg_connection* c, const websocket_message* message) {
    // A message of 32767 bytes passes and one of 32768 is dropped. A frame that arrives while a
    // callback is running is dropped as well.
    if (!valid() || !message || message->size >= NETWORK_FRAME_LIMIT || current_) return;
    struct Reset {
        mg_connection*& current;
        ~Reset() { current = nullptr; }
    } reset{current_};
    current_ = c;
    NetworkAddressName peer(&c->sa);
    // The copy in wsText_ lets WebSocket and plain messages share deliverText.
    wsText_.assign(reinterpret_cast<const char*>(message->data), message->size);
    deliverText(peer.text());
}

// True means the event was recognised. The handshake events need no work here, as the establishing
// callback belongs to the accept and connect events in onSocket.
bool NetworkMongoose::onWebsocket(mg_connection* c, int event, void* data) {
    switch (event) {
    case MG_EV_WEBSOCKET_FRAME: onFrame(c, static_cast<const websocket_message*>(data)); return true;
    case MG_EV_WEBSOCKET_HANDSHAKE_REQUEST:
    case MG_EV_WEBSOCKET_HANDSHAKE_DONE:
    case MG_EV_WEBSOCKET_CONTROL_FRAME: return true;
    default: return false;
    }
}

void NetworkMongoose::deliverBytes(mg_connection* c, const char* peer) {
    // A script may keep the buffer it is handed, so with a routine set each message gets a new
    // one. With only a host function the cache is filled again and again.
    bool fresh = !routineReceiving_.empty();
    // A close() from a callback during a poll is only counted, which makes valid() false and ends
    // the loop before the next message.
    while (valid()) {
        Bytes* cache = functionReceiving_ ? bytesCache() : nullptr;
        Bytes* message = network_receive_bytes(c, bytesWithSize_, fresh, cache);
        if (!message) break;
        if (fresh) {
            // Holds a reference while the routine runs; when the block ends, the buffer lives on
            // only if the script kept it.
            HeldValue held(interpreter_, bytes_to_value(interpreter_, astPtr(), message));
            lm_value_t args[2] = {held.value, lmp_nil()};
            lmp_make_value(interpreter_, nullptr, args[1], peer);
            callRoutine(routineReceiving_, args, 2);
        }
        if (functionReceiving_) functionReceiving_(cache, cache->getSize(), peer);
    }
}
