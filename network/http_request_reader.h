#pragma once
// One HTTP request at a time, parsed by Boost.Beast within the server's
// limits: headers up to 8 KiB (else 431), a body up to 1 MiB (else 413),
// anything malformed 400. No socket here: the kit feeds it from a
// connection's receive buffer, a fuzzer from its input.
#include <cstddef>
#include <memory>
#include <string>

#include "net_kit_http.h"

class HttpRequestReader {
public:
    enum class Step { More, Done, Failed };

    HttpRequestReader();
    ~HttpRequestReader();

    // Takes what belongs to the current request and returns how many bytes
    // it took; the rest is the next request's.
    size_t feed(const unsigned char* data, size_t size);
    Step step() const { return step_; }
    // The status line's code and text for a failed request.
    const char* failure() const { return failure_; }

    // The parts of the finished request, valid until reset.
    http_message message() const;
    bool keepAlive() const;
    // A WebSocket upgrade (version 13, with a key): its Sec-WebSocket-Key.
    bool websocketUpgrade(std::string* key) const;

    // Ready for the next request.
    void reset();

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
    std::string raw_;
    Step step_ = Step::More;
    const char* failure_ = nullptr;
};
