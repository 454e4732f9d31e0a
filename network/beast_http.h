#pragma once
// Beast's HTTP parser and its WebSocket handshake helpers. GCC reports
// Beast's own optional<> inside the parser as maybe uninitialised once it
// is inlined into our code; the warning is about Boost's code.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#pragma GCC diagnostic pop
