#include "devserver/DevServer.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <optional>

#include "devserver/Role.h"

namespace devserver {

namespace {

// The connection and the fault of the request this thread is serving. Every connection
// carries one request, so the fault can close it.
thread_local int tlSocket = -1;
thread_local std::optional<Fault> tlFault;
thread_local bool tlLogged = false;  // the request is in the log already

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

}  // namespace

class DevServer::Http : public httplib::Server {
  private:
    bool process_and_close_socket(socket_t sock) override {
        tlSocket = sock;
        const bool ok = httplib::detail::process_client_socket(
            sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_, write_timeout_usec_,
            [this](httplib::Stream& stream) {
                bool closed = false;
                return process_request(stream, true, closed, nullptr);
            });
        ::shutdown(sock, SHUT_RDWR);
        httplib::detail::close_socket(sock);
        tlSocket = -1;
        tlFault.reset();
        return ok;
    }
};

DevServer::DevServer(ServerOptions options)
    : state_(std::move(options)), http_(std::make_unique<Http>()) {
    Http& http = *http_;
    ServerState& state = state_;

    // Address reuse for a quick restart, but no port sharing: a second server on a taken port
    // must fail, not split the requests with the first.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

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
    // entry (written before the client can see the answer, so the log is never behind it).
    http.set_post_routing_handler([&state](const httplib::Request& req, httplib::Response& res) {
        ApplyAnswerFault(res);
        if (!req.path.starts_with("/admin") && !tlLogged) {
            state.LogRequest(req, res, tlFault);
        }
    });

    RoleContext context{http, state_};
    RegisterRoles(context);

    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            SendError(res, res.status, res.status == 404 ? "not found" : "failed");
        }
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
    }
    return bound;
}

bool DevServer::Run() {
    return http_->listen_after_bind();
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
