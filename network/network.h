#pragma once
// Network objects behind NET (and WEB) values, the process-wide registry
// that makes and destroys them by type code, and the per-interpreter
// manager that owns the live ones and polls them once per script frame.
// Everything runs on the interpreter thread.
#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "lib_common.h"
#include "lmp_interpreter.h"
#include "lmp_shared_types.h"
#include "lmp_types.h"

// The transports an open may use.
enum NetworkProtocols : unsigned {
    NETWORK_PROTOCOL_UDP = 1,
    NETWORK_PROTOCOL_TCP = 2,
    NETWORK_PROTOCOL_WEBSOCKET = 4,
    NETWORK_PROTOCOL_HTTP = 8
};

// What a message holds: a text, a Bytes*, a Json*, or (native sends only)
// a pointer and a size.
enum NetworkDataTypes : unsigned {
    NETWORK_DATA_STRING = 0,
    NETWORK_DATA_BYTES = 1,
    NETWORK_DATA_JSON = 2,
    NETWORK_DATA_RAW = 3
};

// 'NETM' and 'WEBM', first letter in the high byte.
constexpr unsigned Net_Type = 0x4E45544D;
constexpr unsigned WebSvr_Type = 0x5745424D;

typedef std::function<void(void* data, size_t size, const char* peer)> NetworkReceiving;
typedef std::function<void(const char* peer)> NetworkPeerEvent;

// Slot order is part of the plugin interface: never reorder, insert or
// remove a virtual member.
class Network : public LMPPurgingHandler {
public:
    virtual unsigned type() const = 0;
    virtual std::string option(const std::string& key) = 0;
    virtual void option(const std::string& key, const std::string& value) = 0;
    virtual bool polling() const = 0;
    virtual bool connectionOriented() const = 0;
    virtual bool open(void** out, lm_interpreter_t* s, void** l, NetworkProtocols allowed, const char* address,
                      const char* path) = 0;
    virtual bool close() = 0;
    virtual const LMPRoutine& routineReceiving() const = 0;
    virtual const LMPRoutine& routineEstablishing() const = 0;
    virtual const LMPRoutine& routineDisconnecting() const = 0;
    virtual const NetworkReceiving& functionReceiving() const = 0;
    virtual const NetworkPeerEvent& functionEstablishing() const = 0;
    virtual const NetworkPeerEvent& functionDisconnecting() const = 0;
    virtual void callback(const lm_value_t& receiving, const lm_value_t& establishing,
                          const lm_value_t& disconnecting) = 0;
    virtual void callback(const NetworkReceiving& receiving, const NetworkPeerEvent& establishing,
                          const NetworkPeerEvent& disconnecting) = 0;
    virtual void establish() = 0;
    virtual int send(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) = 0;
    virtual bool send(void* data, size_t size, NetworkDataTypes type) = 0;
    virtual int broadcast(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) = 0;
    virtual bool broadcast(void* data, size_t size, NetworkDataTypes type, bool excludeCurrent) = 0;
    // False only when the object closed itself during this poll.
    virtual bool update(int ms) = 0;
    virtual ~Network() {}
};

typedef Network* (*NetworkCreate)();
typedef void (*NetworkDestroy)(Network*);

struct NetworkManipulator {
    NetworkCreate create;
    NetworkDestroy destroy;
};

void network_open();
void network_close();
void network_add_creator(unsigned type, NetworkCreate create, NetworkDestroy destroy);
void network_remove_creator(unsigned type);
Network* network_create(unsigned type);
void network_destroy(Network* n);

// The live set and the networks whose values died while they were inside
// their own poll, destroyed at the end of the pass. The manager owns both.
struct NetworkManager {
    LMPInterpreter* owner = nullptr;
    std::set<Network*> live;
    std::set<Network*> disposing;
    bool updating = false;
};

NetworkManager* network_manager_create(LMPInterpreter* p);
void network_manager_destroy(LMPInterpreter* p, NetworkManager* manager);
bool network_manager_has(NetworkManager* manager, Network* n);
void network_manager_add(NetworkManager* manager, Network* n);
void network_manager_remove(NetworkManager* manager, Network* n);
void network_manager_add_lazy_disposing(NetworkManager* manager, Network* n);
// One pass over the live networks; returns at once inside another pass.
void network_manager_update(NetworkManager* manager);

// NET values for host code: a nil value when s or n is null or the
// interpreter has no manager (n stays the caller's); null for any
// value that is not a NET value.
lm_value_t network_to_value(lm_interpreter_t* s, void** l, Network* n);
Network* network_from_value(lm_interpreter_t* s, void** l, lm_value_t* v);

void use_lib_network(LMPInterpreter* p, bool first);
