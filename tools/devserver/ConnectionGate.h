#pragma once
// Where accepted connections wait, without a worker thread, until their request has arrived:
// its head, and its body too when that is small (at most kWaitedBodyBytes) and no
// "Expect: 100-continue" asks for an interim answer first. Idle and slow clients therefore
// hold a socket, never a thread, and cannot stall the requests of others.
//
// A connection whose request does not arrive within the head time-out is closed; when
// `maxWaiting` connections wait already, the one waiting longest is closed to make room.
// A ready connection goes to one of `workers` threads, which runs `serve(socket)`; serve
// closes the socket.
//
//   ConnectionGate gate({.maxWaiting = 2048, .headTimeout = 10s, .workers = 32},
//                       [](int socket) { ...; ::close(socket); });
//   gate.Admit(accepted);   // from the accepting thread
//   gate.Shutdown();        // closes the waiting ones, lets the running ones finish

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace devserver {

inline constexpr std::size_t kWaitedHeadBytes = 16 * 1024;  // more than a head may hold
inline constexpr std::size_t kWaitedBodyBytes = 64 * 1024;

class ConnectionGate {
  public:
    struct Limits {
        std::size_t maxWaiting = 2048;
        std::chrono::milliseconds headTimeout{10000};
        std::size_t workers = 32;
    };
    using Serve = std::function<void(int socket)>;

    ConnectionGate(Limits limits, Serve serve);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Takes an accepted socket over.
    void Admit(int socket);
    // Closes every waiting connection, finishes the requests already handed to a worker and
    // ends the threads. Later admissions are closed at once. Safe to call more than once.
    void Shutdown();

    std::size_t Waiting() const;

  private:
    struct Entry {
        std::uint64_t serial = 0;
        std::chrono::steady_clock::time_point deadline;
    };
    enum class Verdict { Wait, Ready, Gone };

    void Loop();
    Verdict Judge(int socket);
    void Forget(int socket);  // needs mutex_; leaves the socket open

    Limits limits_;
    Serve serve_;
    int epoll_ = -1;
    std::vector<char> peek_;  // the loop thread's view of a waiting request

    mutable std::mutex mutex_;
    std::unordered_map<int, Entry> waiting_;
    std::deque<std::pair<int, std::uint64_t>> order_;  // oldest first; stale pairs skipped
    std::uint64_t nextSerial_ = 1;
    bool closed_ = false;

    std::atomic<bool> running_{true};
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::thread loop_;
};

}  // namespace devserver
