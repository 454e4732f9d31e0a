#pragma once
// The frames of NET endpoints: a text ends in one zero byte; bytes carry an
// optional 4-byte little-endian length that counts itself. Writers put one
// frame on a connection; readers take one message off its receive buffer.
#include <cstddef>
#include <string>

#include "bytes.h"
#include "net_kit.h"

// The largest frame the script verbs write, prefix and terminator included.
constexpr size_t NETWORK_FRAME_LIMIT = 32768;

// False, nothing written, when limited and the frame passes the limit, or
// when the connection cannot take the whole frame.
bool network_send(mg_connection* c, bool limited, const unsigned char* data, size_t size, bool sized,
                  bool terminated);
// The frame to every connection but the two skipped ones; true when there
// is no one to write to.
bool network_broadcast(mg_mgr& manager, mg_connection* skip1, mg_connection* skip2, bool limited,
                       const unsigned char* data, size_t size, bool sized, bool terminated);

// The same on a WebSocket connection, each frame as one message (text for
// a terminated frame, binary otherwise, never a length prefix); a
// broadcast reaches only the peers whose handshake is done.
bool network_send_websocket(mg_connection* c, bool limited, const unsigned char* data, size_t size, bool sized,
                            bool terminated);
bool network_broadcast_websocket(mg_mgr& manager, mg_connection* skip1, mg_connection* skip2, bool limited,
                                 const unsigned char* data, size_t size, bool sized, bool terminated);

// The next text: the bytes before the first zero byte, or the first
// NETWORK_FRAME_LIMIT bytes when none comes that soon; false while the
// text is incomplete.
bool network_receive_text(mg_connection* c, std::string& out);
// The next bytes message: in a new buffer when fresh (the cache, when
// given, gets a copy), else in the cache; null while incomplete or with
// nowhere to put it. A length that cannot frame a message (below 4, or
// more than the receive buffer holds) closes the connection.
Bytes* network_receive_bytes(mg_connection* c, bool sized, bool fresh, Bytes* cache);
