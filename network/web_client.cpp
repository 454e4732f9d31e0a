/*
 * Fetches over HTTP with libcurl, either step by step on a client object or in the background with
 * a callback. A request passes through open, which sets address and limits, then get or post,
 * which select the writer that keeps the body, then perform, then responsed for the collected
 * bytes. Each background request drives a client of its own on a detached thread. Those threads
 * share a count of unfinished requests, which web_close waits on before it ends libcurl.
 */
#include "web_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "bytes.h"
#include "lmp_interpreter.h"
#include "platform.h"

namespace {

// Background requests not yet finished, callback included: raised in start_request, lowered on
// both exits of web_request_proc.
std::atomic<long long> web_req_count{0};
// Guards the flag below together with libcurl's global setup and cleanup, so that two first
// clients on different threads cannot both run the setup.
std::mutex web_global_lock;
bool web_global_ready = false;

// libcurl is set up by the first client rather than when the host opens
// its libraries: a program that never reaches the web never loads it.
CURL* web_easy_init() {
    {
        std::lock_guard<std::mutex> hold(web_global_lock);
        if (!web_global_ready) web_global_ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    }
    return curl_easy_init();
}

class WebClientImpl : public WebClient {
public:
    WebClientImpl() : curl_(web_easy_init()), body_(bytes_create()) {}
    ~WebClientImpl() override {
        dropHeaders();
        if (body_) bytes_destroy(body_);
        if (curl_) curl_easy_cleanup(curl_);
    }

    bool open(const char* url) override {
        // The constructor cannot report a missing handle or buffer, so it shows here. get and post
        // use the buffer unchecked, so a false result must end the use of this client.
        if (!curl_ || !body_ || !url) return false;
        curl_easy_setopt(curl_, CURLOPT_URL, url);
        // Keeps libcurl from using signals for its timeouts, which does not suit a process with
        // several threads.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        // Both limits are in seconds and are read only here, so timeout has to be called before
        // open to take effect.
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, total_);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, connect_);
        // A URL reaches the web and nothing else (no files, no mail, no
        // gopher), and a redirect cannot lead elsewhere either. TLS peer
        // and host verification stay libcurl's: on.
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Any other method still transfers; its body is dropped rather
        // than left to libcurl's writer, which prints it.
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, drop);
        return true;
    }

    void close() override {
        dropHeaders();
        // Clears the options but not the collected body, which stays readable until the next get
        // or post.
        if (curl_) curl_easy_reset(curl_);
    }

    void timeout(long total, long connect) override {
        total_ = total;
        connect_ = connect;
    }

    void post(const char* data, const std::vector<std::string>* headers) override {
        get(headers);
        // Setting the fields is what turns get's setup into a POST. libcurl keeps the pointer
        // without copying, so data must live until perform returns, and it ends at its first NUL.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, data ? data : "");
    }

    void get(const std::vector<std::string>* headers) override {
        body_->clear();
        text_.clear();
        dropHeaders();
        if (headers) {
            lines_ = *headers;
            // libcurl copies the strings but is later given only the list's pointer, so the list
            // must outlive perform; hence it is a member and not a local.
            for (const std::string& line : lines_) list_ = curl_slist_append(list_, line.c_str());
            curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list_);
        }
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    }

    bool perform() override {
        // An HTTP status such as 404 still counts as success; false means the transfer itself
        // failed, by a timeout or the body limit for instance.
        CURLcode code = curl_easy_perform(curl_);
        if (code == CURLE_OK) return true;
        fprintf(stderr, "CURL failed: %s\n", curl_easy_strerror(code));
        return false;
    }

    const char* responsed() override { return text_.c_str(); }

    const void* responsed(size_t* size) override {
        if (size) *size = body_->getSize();
        // Null for an empty body, with size 0. Otherwise the pointer leads into the client's
        // buffer and ends with the next get or post, or with the client.
        return body_->isEmpty() ? nullptr : body_->data();
    }

private:
    static size_t drop(char*, size_t size, size_t count, void*) { return size * count; }

    // Past the limit the transfer stops with libcurl's write error, keeping
    // what came before.
    static size_t receive(char* bytes, size_t size, size_t count, void* object) {
        auto* self = static_cast<WebClientImpl*>(object);
        size_t n = size * count;
        // The limit is 67108864 bytes. A block that reaches it exactly is kept; one that would
        // pass it by a single byte is refused whole, since returning a count other than n makes
        // libcurl stop.
        if (self->text_.size() + n > WEB_BODY_LIMIT) return 0;
        self->body_->pushBack(bytes, n);
        self->text_.append(bytes, n);
        return n;
    }

    void dropHeaders() {
        lines_.clear();
        if (list_) curl_slist_free_all(list_);
        list_ = nullptr;
    }

    CURL* curl_;
    Bytes* body_;
    std::string text_;
    std::vector<std::string> lines_;
    curl_slist* list_ = nullptr;
    long total_ = 30;
    long connect_ = 10;
};

void web_request_proc(std::string url, std::string method, const char* data, void* user, WebClientDone done) {
    WebClient* client = web_client_create();
    if (!client || !client->open(url.c_str())) {
        done(nullptr, 0, user);
        if (client) web_client_destroy(client);
        --web_req_count;
        return;
    }
    if (method == "post") {
        platform_set_thread_name("+WEB POST");
        client->post(data, nullptr);
    } else if (method == "get") {
        platform_set_thread_name("+WEB GET");
        client->get(nullptr);
    }
    client->perform();
    size_t size = 0;
    const void* body = client->responsed(&size);
    // Runs on the request's thread and before the client goes, because the body belongs to the
    // client: the callback must copy what it keeps. After a failed transfer it gets whatever had
    // arrived.
    done(static_cast<const char*>(body), size, user);
    client->close();
    web_client_destroy(client);
    // Lowered last: once web_close reads zero it may end libcurl, so the client must be gone by
    // then.
    --web_req_count;
}

void start_request(const char* url, const char* method, const char* data, void* user, WebClientDone done) {
    // Counted before the thread starts, so web_close never misses it.
    ++web_req_count;
    // The thread gets its own copies of url and method, but data goes over as a bare pointer.
    std::thread(web_request_proc, std::string(url ? url : ""), std::string(method), data, user, done).detach();
}

}  // namespace

WebClient* web_client_create() {
    auto* client = lmp_new<WebClientImpl>();
    return client;
}

void web_client_destroy(WebClient* client) {
    auto* impl = static_cast<WebClientImpl*>(client);
    if (impl) lmp_delete(impl);
}

void web_open() {}

// Must not be called from a done callback: the count falls only after that callback returns, so
// the wait would never end. Clients made directly with web_client_create are not counted and have
// to be destroyed before this.
void web_close() {
    while (web_req_count.load() >= 1) lmp_sleep(10);
    std::lock_guard<std::mutex> hold(web_global_lock);
    if (!web_global_ready) return;
    curl_global_cleanup();
    web_global_ready = false;
}

void web_client_get(const char* url, void* user, WebClientDone done) { start_request(url, "get", nullptr, user, done); }

void web_client_post(const char* url, const char* data, void* user, WebClientDone done) {
    start_request(url, "post", data, user, done);
}
