/*
 * Turns a stream of bytes into finished HTTP requests with Beast's parser, and keeps the raw bytes
 * next to the parsed parts. Bytes are fed in until the step leaves More; a failed request then has
 * a status line, and a finished one can be read as a message or checked for a WebSocket upgrade.
 * After either outcome feed takes nothing until reset installs a new parser.
 */
#include "http_request_reader.h"

#include "beast_http.h"

namespace http = boost::beast::http;

struct HttpRequestReader::Parser {
    http::request_parser<http::string_body> parser;
    Parser() {
        parser.header_limit(HTTP_HEADER_LIMIT);
        parser.body_limit(HTTP_BODY_LIMIT);
        // Lets one put go on from the header into the body; otherwise it would stop after the
        // header.
        parser.eager(true);
    }
};

namespace {

std::string_view view(boost::beast::string_view s) { return std::string_view(s.data(), s.size()); }

const char* status_of(const boost::system::error_code& ec) {
    if (ec == http::error::header_limit) return "431 Request Header Fields Too Large";
    if (ec == http::error::body_limit) return "413 Payload Too Large";
    return "400 Bad Request";
}

}  // namespace

HttpRequestReader::HttpRequestReader() : parser_(std::make_unique<Parser>()) {}
HttpRequestReader::~HttpRequestReader() = default;

size_t HttpRequestReader::feed(const unsigned char* data, size_t size) {
    size_t taken = 0;
    while (step_ == Step::More && taken < size) {
        boost::system::error_code ec;
        size_t n = parser_->parser.put(boost::asio::const_buffer(data + taken, size - taken), ec);
        raw_.append(reinterpret_cast<const char*>(data) + taken, n);
        taken += n;
        // need_more just says that the input ends inside the header or body, so it is no failure.
        if (ec && ec != http::error::need_more) {
            step_ = Step::Failed;
            failure_ = status_of(ec);
        } else if (parser_->parser.is_done()) {
            step_ = Step::Done;
        } else if (n == 0) {
            // The parser could use nothing of what is left. The caller must keep those bytes and
            // offer them again together with later ones.
            break;
        }
    }
    return taken;
}

http_message HttpRequestReader::message() const {
    const auto& request = parser_->parser.get();
    std::string_view target = view(request.target());
    size_t question = target.find('?');
    http_message message;
    message.message = raw_;
    message.body = request.body();
    message.method = view(request.method_string());
    // "/a?b=1" gives "/a" and "b=1". Without a question mark, npos makes this the whole target.
    message.uri = target.substr(0, question);
    message.query_string = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    message.proto = request.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
    return message;
}

bool HttpRequestReader::keepAlive() const { return parser_->parser.get().keep_alive(); }

bool HttpRequestReader::websocketUpgrade(std::string* key) const {
    const auto& request = parser_->parser.get();
    auto found = request.find(http::field::sec_websocket_key);
    auto version = request.find(http::field::sec_websocket_version);
    if (!boost::beast::websocket::is_upgrade(request) || found == request.end() || version == request.end() ||
        version->value() != "13")
        return false;
    *key = std::string(found->value());
    return true;
}

void HttpRequestReader::reset() {
    parser_ = std::make_unique<Parser>();
    raw_.clear();
    step_ = Step::More;
    failure_ = nullptr;
}
