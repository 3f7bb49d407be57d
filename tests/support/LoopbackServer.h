#pragma once
// Two small servers a test starts on loopback for the online code's hostile cases:
//
// - LoopbackServer: a cpp-httplib server on a loopback address and a free port, with the
//   handlers the test adds before Start(); stopped and joined when it goes;
// - Witness: a bare listening socket on another loopback address (127.0.0.2) that must never
//   be reached: Connections() counts every connection made to it, even one that never sent a
//   byte.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
  public:
    explicit LoopbackServer(std::string host = "127.0.0.1") : host_(std::move(host)) {}
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    httplib::Server& Http() { return server_; }
    // Binds a free port and serves on a thread; true once it accepts.
    bool Start() {
        port_ = server_.bind_to_any_port(host_);
        if (port_ <= 0)
            return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server_.is_running();
    }
    int Port() const { return port_; }
    std::string Origin() const { return "http://" + host_ + ":" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }

  private:
    std::string host_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class Witness {
  public:
    explicit Witness(const std::string& host = "127.0.0.2") : host_(host) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        a.sin_port = 0;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(fd_, 64) != 0) {
            return;
        }
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;
    ~Witness() {
        if (fd_ >= 0)
            close(fd_);
    }

    bool Listening() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Origin() const { return "http://" + host_ + ":" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }
    // Connections made so far (each accepted and closed here).
    int Connections() {
        for (;;) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                break;
            close(c);
            ++connections_;
        }
        return connections_;
    }

  private:
    std::string host_;
    int fd_ = -1;
    int port_ = 0;
    int connections_ = 0;
};

}  // namespace testsupport
