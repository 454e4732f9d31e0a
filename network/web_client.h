#pragma once
// The HTTP client: one GET or POST through libcurl's easy interface, over
// http and https only, with TLS verification always on and the body kept
// up to WEB_BODY_LIMIT. The first client sets libcurl up and web_close
// ends it; the asynchronous form runs each request on a thread of its own.
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t WEB_BODY_LIMIT = size_t(64) << 20;

// Slot order is part of the plugin interface.
class WebClient {
public:
    virtual ~WebClient() {}
    virtual bool open(const char* url) = 0;
    virtual void close() = 0;
    virtual void timeout(long total, long connect) = 0;
    virtual void post(const char* data, const std::vector<std::string>* headers) = 0;
    virtual void get(const std::vector<std::string>* headers) = 0;
    virtual bool perform() = 0;
    virtual const char* responsed() = 0;
    virtual const void* responsed(size_t* size) = 0;
};

WebClient* web_client_create();
void web_client_destroy(WebClient* client);

// Nothing to do: libcurl is set up by the first client.
void web_open();
// Waits for the asynchronous requests still running, then ends libcurl.
void web_close();

typedef void (*WebClientDone)(const char* data, size_t size, void* user);
// The texts are not copied: they must live until done has been called.
void web_client_get(const char* url, void* user, WebClientDone done);
void web_client_post(const char* url, const char* data, void* user, WebClientDone done);
