/*
 * Carries an endpoint from its options through open(), establish() and repeated update() calls to
 * close(), after which it can be opened again. Network events arrive inside update() or
 * establish(), where the kit's poll calls network_event_handler, which passes them to the virtual
 * handlers. Those keep state_ up to date and run the callbacks with current_ set to the connection
 * concerned, so a send() made there answers that peer. A close() asked for during a poll is only
 * counted and carried out later. Options must be set before open(), callbacks after it.
 */
#pragma once
// The UDP and TCP endpoints behind NET values: each owns the kit's event
// manager, connects to one peer or binds a local address, and turns the
// kit's events into calls of the script's routines and the host's
// functions. "ws://" endpoints exchange each message as one WebSocket
// message.
#include <map>
#include <string>

#include "bytes.h"
#include "json.h"
#include "net_kit.h"
#include "net_kit_http.h"
#include "network.h"

// The peer text "a.b.c.d:port" of a socket address.
class NetworkAddressName {
public:
    explicit NetworkAddressName(const sockaddr_in* address);
    const char* text() const { return text_; }

private:
    char text_[64] = "(EMPTY)";
};

class NetworkMongoose : public Network {
public:
    NetworkMongoose();

    void onPurging(LMPInterpreter* p) override;
    unsigned type() const override { return Net_Type; }
    std::string option(const std::string& key) override;
    void option(const std::string& key, const std::string& value) override;
    bool polling() const override { return polling_; }
    // False until open() has set the protocol and again once close() has cleared it.
    bool connectionOriented() const override { return (protocol_ & 6) != 0; }
    bool open(void** out, lm_interpreter_t* s, void** l, NetworkProtocols allowed, const char* address,
              const char* path) override;
    bool close() override;
    const LMPRoutine& routineReceiving() const override { return routineReceiving_; }
    const LMPRoutine& routineEstablishing() const override { return routineEstablishing_; }
    const LMPRoutine& routineDisconnecting() const override { return routineDisconnecting_; }
    const NetworkReceiving& functionReceiving() const override { return functionReceiving_; }
    const NetworkPeerEvent& functionEstablishing() const override { return functionEstablishing_; }
    const NetworkPeerEvent& functionDisconnecting() const override { return functionDisconnecting_; }
    void callback(const lm_value_t& receiving, const lm_value_t& establishing,
                  const lm_value_t& disconnecting) override;
    void callback(const NetworkReceiving& receiving, const NetworkPeerEvent& establishing,
                  const NetworkPeerEvent& disconnecting) override;
    void establish() override;
    int send(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) override;
    bool send(void* data, size_t size, NetworkDataTypes type) override;
    int broadcast(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) override;
    bool broadcast(void* data, size_t size, NetworkDataTypes type, bool excludeCurrent) override;
    bool update(int ms) override;
    ~NetworkMongoose() override;

    // Called by open() with at most one of udp, tcp and ws true, since each is an exact comparison
    // with the protocol.
    virtual void doOpen(bool udp, bool tcp, bool ws, bool connect, bool bind, const char* address);
    // Runs at the very end of close(), when the connections are gone and the fields are reset.
    virtual void doClose() {}
    virtual bool onSocket(mg_connection* c, int event, void* data);
    // A subclass returns true for the events it handles; with false they go on to onWebsocket.
    virtual bool onHttp(mg_connection*, int, void*) { return false; }
    virtual bool onWebsocket(mg_connection* c, int event, void* data);

    // The test before sending and before each delivery. A counted close request makes it false at
    // once, though the connections still exist.
    bool valid() const { return opened_ && state_ == 1 && closeRequests_ == 0; }
    lm_interpreter_t* bas() const { return interpreter_; }
    void** astPtr() { return &cursor_; }
    void doPoll(int ms);
    // Both caches are made on first use, belong to the endpoint and are destroyed by close().
    Bytes* bytesCache();
    Json* jsonCache();
    unsigned state() const { return state_; }
    // The connecting or listening connection; null once it has closed, or
    // when OPEN's wait gave up on it.
    mg_connection* mainConnection() const { return main_; }
    NetworkDataTypes dataType() const { return dataType_; }
    bool bytesWithSize() const { return bytesWithSize_; }

    // Takes one message with its framing choices; false makes doPush report a failure.
    typedef std::function<bool(const unsigned char* data, size_t size, bool sized, bool terminated)> Writer;
    bool doPush(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info, lm_value_t& value,
                const Writer& writer) const;
    bool doPush(void* data, size_t size, NetworkDataTypes type, const Writer& writer) const;

protected:
    friend void network_event_handler(mg_connection* c, int event, void* data);

    typedef std::function<bool(mg_connection* c, const unsigned char* data, size_t size, bool sized, bool terminated)>
        ConnectionWriter;
    // How one frame is put on a connection: WebSocket messages on "ws://"
    // endpoints, the plain frames otherwise.
    ConnectionWriter connectionWriter(bool limited) const;
    void onFrame(mg_connection* c, const websocket_message* message);
    void deliverText(const char* peer);

    void onAccepted(mg_connection* c, const char* peer);
    void onConnected(mg_connection* c, int status);
    void onClosed(mg_connection* c);
    void onReceived(mg_connection* c);
    void deliverTexts(mg_connection* c, const char* peer);
    void deliverBytes(mg_connection* c, const char* peer);
    void abandonConnect();
    void callEstablishing(mg_connection* c, const char* peer);
    void callDisconnecting(mg_connection* c, const char* peer);
    void callRoutine(const LMPRoutine& routine, const lm_value_t* args, unsigned count);
    // The peer being served during a callback, otherwise main_, which may be null. On a bound
    // endpoint main_ is the listener, so send() refuses that case.
    mg_connection* destination() const { return current_ ? current_ : main_; }

    bool opened_ = false;
    // 0 while waiting or down, 1 when usable, 2 after a failed connect. Only 1 lets update() poll.
    unsigned state_ = 0;
    // Close requests made during a poll; the code asks only whether there are any.
    unsigned closeRequests_ = 0;
    bool bound_ = false;
    bool boundForClose_ = false;
    unsigned protocol_ = 0;
    // True while the kit's poll runs. It keeps polls from nesting and makes close() wait.
    bool polling_ = false;
    // Keys are stored in lower case.
    std::map<std::string, std::string> options_;
    NetworkDataTypes dataType_ = NETWORK_DATA_JSON;
    bool bytesWithSize_ = true;
    // Allocated by the constructor, initialised by open(), emptied by close().
    mg_mgr* manager_ = nullptr;
    mg_connection* main_ = nullptr;
    lm_interpreter_t* interpreter_ = nullptr;
    void* cursor_ = nullptr;
    LMPRoutine routineReceiving_, routineEstablishing_, routineDisconnecting_;
    NetworkReceiving functionReceiving_;
    NetworkPeerEvent functionEstablishing_, functionDisconnecting_;
    // The text being delivered, from plain and WebSocket connections alike; reused for each
    // message.
    std::string wsText_;
    Bytes* bytesCache_ = nullptr;
    Json* jsonCache_ = nullptr;
    // The connection whose callback is running, null otherwise. While it is set, further callbacks
    // are not started.
    mg_connection* current_ = nullptr;
};

void network_event_handler(mg_connection* c, int event, void* data);
Network* create_network();
void destroy_network(Network* n);
void use_lib_network_mongoose(LMPInterpreter* p, bool first);
void network_mongoose_open();
void network_mongoose_close();
