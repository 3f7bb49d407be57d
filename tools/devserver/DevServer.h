#pragma once
// The development server: binds 127.0.0.1 only, registers every role, applies the fault
// table to each request and writes the request log. Connections wait for their request in a
// gate (ConnectionGate) without a thread; each then gets one request and is closed. Every
// exception of a role is answered 500; the read and write time-outs end slow transfers.
//
//   devserver::DevServer server({.port = 0, .data = dir, .levels = levels});
//   int port = server.Bind();      // -1 when it cannot listen
//   std::thread t([&] { server.Run(); });
//   ...; server.Stop(); t.join();

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "devserver/ServerState.h"

namespace devserver {

class DevServer {
  public:
    explicit DevServer(ServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds the listening socket; returns the port, or -1.
    int Bind();
    // Why Bind() failed ("Address already in use"), found by trying the address again.
    std::string BindError() const;
    // Serves until Stop(), then finishes the requests that have arrived; returns false when it
    // could not serve at all.
    bool Run();
    // Ends Run() and lets go of every waiting request. Safe from any thread.
    void Stop();

    const std::string& BaseUrl() const { return state_.BaseUrl(); }
    ServerState& State() { return state_; }
    // A game settings file that points every service at this server.
    nlohmann::json GameSettings() const;

  private:
    class Http;
    ServerState state_;
    std::unique_ptr<Http> http_;
};

}  // namespace devserver
