// Index: the access log, faults on answers, compression and lengths (top); DevServer::Http, the
// HTTP server with its connection gate and its workers; the server: its options and routes
// (the roles), the answer hook (fault, log entry, compression), Bind, Run, Stop, and the
// settings file it writes for the game (GameSettings).

#include "devserver/DevServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "devserver/ConnectionGate.h"
#include "devserver/Redact.h"
#include "devserver/Role.h"

namespace devserver {

namespace {

// The connection and the fault of the request this thread is serving. Every connection
// carries one request, so the fault can close it.
thread_local int tlSocket = -1;
thread_local std::optional<Fault> tlFault;
thread_local bool tlLogged = false;  // the request is in the log already
// The client's "Accept-Encoding": taken out of the request so that the library does not
// compress the answer before it is logged; the server compresses it itself afterwards.
thread_local std::optional<std::string> tlAcceptEncoding;

// When the worker took the connection up: the access line counts from here.
thread_local std::chrono::steady_clock::time_point tlStart;

// One access line: method, path (without its query), status, milliseconds until the answer
// was ready, and the fault that shaped it. Written before the answer, so that a client that
// has its answer finds the line written.
void WriteAccessLine(std::FILE* out, const httplib::Request& req, const httplib::Response& res) {
    if (out == nullptr) {
        return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tlStart)
            .count();
    std::fprintf(out, "%s %s %d %.1f ms%s%s\n", EscapeBytes(req.method).c_str(),
                 EscapeBytes(req.path).c_str(), res.status, ms, tlFault ? " fault " : "",
                 tlFault ? ModeName(tlFault->mode) : "");
    std::fflush(out);
}

// How long a worker waits for the next bytes of a request, or for the client to take the next
// bytes of an answer; how long a connection may wait for its request's head to arrive.
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr auto kHeadTimeout = std::chrono::seconds(10);

// The client has closed its end (or the connection broke).
bool ClientGone() {
    if (tlSocket < 0) {
        return true;
    }
    char byte;
    const ssize_t n = ::recv(tlSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void CloseConnection() {
    if (tlSocket >= 0) {
        ::shutdown(tlSocket, SHUT_RDWR);
    }
}

std::string GarbageBytes(size_t size) {
    std::string bytes(std::max<size_t>(size, 64), '\0');
    unsigned state = 0x9e3779b9u;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<char>(state >> 24);
    }
    bytes[0] = '\x89';  // never the start of a text document
    return bytes;
}

// The bytes a slow drip sends at a time.
constexpr std::size_t kDropSize = 16;

// Garbage, truncation and a slow drip change the real answer once a role has made it.
void ApplyAnswerFault(httplib::Response& res) {
    if (!tlFault) {
        return;
    }
    if (tlFault->mode == FaultMode::Garbage) {
        const std::string type = res.get_header_value("Content-Type");
        res.status = 200;
        res.headers.erase("Content-Type");
        res.set_content(GarbageBytes(res.body.size()), type.empty() ? "text/plain" : type);
    } else if (tlFault->mode == FaultMode::Truncate) {
        const auto keep = std::min<size_t>(static_cast<size_t>(tlFault->value), res.body.size());
        if (keep == res.body.size()) {
            return;
        }
        const std::string type = res.get_header_value("Content-Type");
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        res.headers.erase("Content-Type");
        res.set_content_provider(
            body->size(), type, [body, keep](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset >= keep) {
                    return false;  // ends the connection short of the promised length
                }
                sink.write(body->data() + offset, keep - offset);
                return true;
            });
    } else if (tlFault->mode == FaultMode::Drip) {
        // A few bytes at a time with a pause between: the client's time-out ends it (a write to
        // a client that is gone fails and closes the connection).
        const std::string type = res.get_header_value("Content-Type");
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        res.headers.erase("Content-Type");
        const auto pause = std::chrono::milliseconds(tlFault->value);
        res.set_content_provider(body->size(), type,
                                 [body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                     std::this_thread::sleep_for(pause);
                                     return sink.write(body->data() + offset,
                                                       std::min(kDropSize, body->size() - offset));
                                 });
    }
}

bool CanCompress(const std::string& type) {
    return (type.starts_with("text/") && !type.starts_with("text/event-stream")) ||
           type.starts_with("application/json") || type.starts_with("application/javascript") ||
           type.starts_with("application/xml") || type.starts_with("image/svg+xml");
}

// The answer compressed the way the client asked for (brotli or gzip), as the library would
// have done it. Runs after the answer is logged, so the log holds what the role answered.
void CompressAnswer(const httplib::Request& req, httplib::Response& res) {
    if (!tlAcceptEncoding || res.body.empty() || res.content_provider_ || req.method == "HEAD" ||
        res.has_header("Content-Encoding") || !CanCompress(res.get_header_value("Content-Type"))) {
        return;
    }
    std::unique_ptr<httplib::detail::compressor> compressor;
    const char* name = nullptr;
    if (tlAcceptEncoding->find("br") != std::string::npos) {
        compressor = std::make_unique<httplib::detail::brotli_compressor>();
        name = "br";
    } else if (tlAcceptEncoding->find("gzip") != std::string::npos) {
        compressor = std::make_unique<httplib::detail::gzip_compressor>();
        name = "gzip";
    } else {
        return;
    }
    if (tlFault && tlFault->mode == FaultMode::Garbage) {
        // Garbage for a client that takes compressed answers is labelled compressed: it does
        // not decode either, as from a broken compressing server.
        res.set_header("Content-Encoding", name);
        return;
    }
    std::string compressed;
    const bool ok = compressor->compress(res.body.data(), res.body.size(), true,
                                         [&](const char* data, size_t size) {
                                             compressed.append(data, size);
                                             return true;
                                         });
    if (!ok) {
        return;  // sent as it is
    }
    res.body = std::move(compressed);
    res.set_header("Content-Encoding", name);
}

// The body's length, after a fault or the compression changed the body.
void SetLength(const httplib::Request& req, httplib::Response& res) {
    if (res.content_provider_ || req.method == "HEAD") {
        return;
    }
    res.headers.erase("Content-Length");
    res.set_header("Content-Length", std::to_string(res.body.size()));
}

// Hands every accepted connection to the gate at once, on the accepting thread.
class AdmitAtOnce : public httplib::TaskQueue {
  public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

}  // namespace

httplib::Headers ClientHeaders(const httplib::Request& req) {
    httplib::Headers headers = req.headers;
    if (tlAcceptEncoding) {
        headers.emplace("Accept-Encoding", *tlAcceptEncoding);
    }
    return headers;
}

class DevServer::Http : public httplib::Server {
  public:
    explicit Http(const ServerOptions& options)
        : gate_({.maxWaiting = options.maxConnections,
                 .headTimeout = kHeadTimeout,
                 .workers = options.workers},
                [this](int socket) { Serve(socket); }) {
        new_task_queue = [] { return new AdmitAtOnce; };
    }

    // Closes the waiting connections and waits for the running requests.
    void Shutdown() { gate_.Shutdown(); }

    int listenSocket = -1;

  private:
    // Called by the library for every accepted connection: it waits in the gate.
    bool process_and_close_socket(socket_t sock) override {
        gate_.Admit(sock);
        return true;
    }

    // A worker serves one connection whose request has arrived: one request, then it closes.
    void Serve(int sock) {
        tlSocket = sock;
        tlAcceptEncoding.reset();
        tlStart = std::chrono::steady_clock::now();
        try {
            httplib::detail::process_client_socket(
                sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
                write_timeout_usec_, [this](httplib::Stream& stream) {
                    bool closed = false;
                    return process_request(stream, true, closed, [](httplib::Request& req) {
                        if (req.has_header("Accept-Encoding")) {
                            tlAcceptEncoding = req.get_header_value("Accept-Encoding");
                            req.headers.erase("Accept-Encoding");
                        }
                    });
                });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tintora-devserver: a request failed: %s\n",
                         EscapeBytes(e.what()).c_str());
        } catch (...) {
            std::fprintf(stderr, "tintora-devserver: a request failed\n");
        }
        ::shutdown(sock, SHUT_RDWR);
        httplib::detail::close_socket(sock);
        tlSocket = -1;
        tlFault.reset();
        tlAcceptEncoding.reset();
    }

    ConnectionGate gate_;
};

DevServer::DevServer(ServerOptions options)
    : state_(std::move(options)), http_(std::make_unique<Http>(state_.Options())) {
    Http& http = *http_;
    ServerState& state = state_;

    // Address reuse for a quick restart, but no port sharing: a second server on a taken port
    // must fail, not split the requests with the first.
    http.set_socket_options([&http](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (http.listenSocket < 0) {
            http.listenSocket = sock;
        }
    });
    http.set_read_timeout(kReadTimeoutSeconds, 0);
    http.set_write_timeout(kWriteTimeoutSeconds, 0);
    http.set_payload_max_length(state.Options().maxBodyBytes);

    http.set_pre_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        tlFault.reset();
        tlLogged = false;
        if (req.path.starts_with("/admin")) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        tlFault = state.Faults().Take(req.path);
        if (!tlFault) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        switch (tlFault->mode) {
            case FaultMode::Status:
                SendJson(res, static_cast<int>(tlFault->value),
                         {{"error", "fault"}, {"status", tlFault->value}});
                return httplib::Server::HandlerResponse::Handled;
            case FaultMode::Delay:
                if (state.Wait(std::chrono::milliseconds(tlFault->value))) {
                    res.status = 0;
                    CloseConnection();
                    return httplib::Server::HandlerResponse::Handled;
                }
                return httplib::Server::HandlerResponse::Unhandled;
            case FaultMode::Hang: {
                // In the log from the moment it starts hanging, without an answer (status 0),
                // so the log's order is the order the requests came in.
                res.status = 0;
                state.LogRequest(req, res, tlFault);
                tlLogged = true;
                const unsigned generation = state.Faults().Generation();
                state.Wait(std::chrono::hours(24), [&] {
                    return state.Faults().Generation() == generation && !ClientGone();
                });
                CloseConnection();
                return httplib::Server::HandlerResponse::Handled;
            }
            case FaultMode::Drop:
                res.status = 0;  // no answer
                CloseConnection();
                return httplib::Server::HandlerResponse::Handled;
            case FaultMode::Truncate:
            case FaultMode::Garbage:
            case FaultMode::Drip:
                return httplib::Server::HandlerResponse::Unhandled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Runs for every answer just before it is written: the fault's last word, then the log
    // entry (written before the client can see the answer, so the log is never behind it),
    // then the compression the client asked for.
    http.set_post_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        try {
            ApplyAnswerFault(res);
            if (!req.path.starts_with("/admin") && !tlLogged) {
                state.LogRequest(req, res, tlFault);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tintora-devserver: %s %s: %s\n", EscapeBytes(req.method).c_str(),
                         EscapeBytes(req.path).c_str(), EscapeBytes(e.what()).c_str());
            if (!res.content_provider_) {
                SendError(res, 500, e.what());
            }
        }
        CompressAnswer(req, res);
        SetLength(req, res);
        WriteAccessLine(state.Options().accessLog, req, res);
    });

    RoleContext context{http, state_};
    RegisterRoles(context);

    http.set_error_handler([&state](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) {
            return;
        }
        std::string message = "failed";
        if (res.status == 404) {
            message = "not found";
        } else if (res.status == 413) {
            message = "the request body is longer than " +
                      std::to_string(state.Options().maxBodyBytes) + " bytes";
        } else if (res.status == 400) {
            message = "not a request this server can read";
        }
        SendError(res, res.status, message);
    });
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            std::string message = "failed";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                message = e.what();
            } catch (...) {
            }
            SendError(res, 500, message);
        });
}

DevServer::~DevServer() {
    Stop();
    http_->Shutdown();
}

int DevServer::Bind() {
    const int port = state_.Options().port;
    int bound = -1;
    if (port == 0) {
        bound = http_->bind_to_any_port("127.0.0.1");
    } else if (http_->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound > 0) {
        state_.SetBaseUrl("http://127.0.0.1:" + std::to_string(bound) + "/");
        // The library listens with a tiny backlog; many clients connecting at once would
        // wait for their connection to be retried.
        if (http_->listenSocket >= 0) {
            ::listen(http_->listenSocket, SOMAXCONN);
        }
    }
    return bound;
}

std::string DevServer::BindError() const {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        return std::strerror(errno);
    }
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(state_.Options().port));
    std::string reason = "the address cannot be used";
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(sock, 1) != 0) {
        reason = std::strerror(errno);
    }
    ::close(sock);
    return reason;
}

bool DevServer::Run() {
    const bool served = http_->listen_after_bind();
    http_->Shutdown();
    return served;
}

void DevServer::Stop() {
    state_.BeginStop();
    http_->stop();
}

nlohmann::json DevServer::GameSettings() const {
    const std::string& base = state_.BaseUrl();
    return {{"backend_url", base + "ovra/"},
            {"remote_config_url", base + "remote-config"},
            {"cloud_url", base + "cloud/"},
            {"storage_prefix", base + "storage/v0/b/" + kStorageBucket + "/o/"},
            {"cdn_main", base + "cdn-main/"},
            {"cdn_fallback", base + "cdn-fallback/"}};
}

}  // namespace devserver
