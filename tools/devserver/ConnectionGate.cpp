/*
 * Holds accepted sockets in epoll until their request can be read without waiting, then passes
 * them to a worker pool. Admit, on the caller's thread, enters a socket in the map, the age queue
 * and epoll; the loop thread wakes on its events, lets Judge peek at the bytes, and hands the
 * socket on, closes it or leaves it waiting. Map and queue are shared under the mutex, and whoever
 * takes a socket out of the map becomes its owner. Shutdown ends the parts in a fixed order:
 * admissions, loop, workers, epoll.
 */
#include "devserver/ConnectionGate.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace devserver {

namespace {

constexpr int kEvents = 128;
constexpr int kPollMs = 100;  // how often expired connections are looked for

// Where the head ends (just after its empty line), or npos.
std::size_t HeadEnd(std::string_view bytes) {
    const std::size_t crlf = bytes.find("\r\n\r\n");
    const std::size_t lf = bytes.find("\n\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos) {
        return std::string_view::npos;
    }
    // npos is the largest size_t, so when one kind of empty line is absent the comparison picks
    // the other. For "GET / HTTP/1.1\r\n\r\n" the match is at 14 and the head ends at 18.
    return crlf < lf ? crlf + 4 : lf + 2;
}

// The value of a header of the head (name in lower case, with its colon), or empty.
std::string_view HeaderValue(std::string_view lowerHead, std::string_view nameColon,
                             std::string_view head) {
    std::size_t at = 0;
    while ((at = lowerHead.find(nameColon, at)) != std::string_view::npos) {
        // The name has to start a line, so "x-content-length:" does not pass for
        // "content-length:". The search runs in the lowered copy and the value is cut from the
        // original at the same offsets, which works because lowering keeps the length.
        if (at > 0 && lowerHead[at - 1] == '\n') {
            std::size_t start = at + nameColon.size();
            std::size_t end = head.find('\n', start);
            end = end == std::string_view::npos ? head.size() : end;
            while (start < end && (head[start] == ' ' || head[start] == '\t')) {
                ++start;
            }
            // This also takes off the carriage return before the line feed: "Content-Length:
            // 12\r\n" gives "12".
            while (end > start && std::isspace(static_cast<unsigned char>(head[end - 1])) != 0) {
                --end;
            }
            return head.substr(start, end - start);
        }
        at += nameColon.size();
    }
    return {};
}

}  // namespace

ConnectionGate::ConnectionGate(Limits limits, Serve serve)
    : limits_(limits),
      serve_(std::move(serve)),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      peek_(kWaitedHeadBytes + kWaitedBodyBytes),
      workers_(std::make_unique<httplib::ThreadPool>(std::max<std::size_t>(limits.workers, 1))) {
    // Started last, because Loop uses epoll_, peek_ and workers_ from its first pass on.
    loop_ = std::thread([this] { Loop(); });
}

ConnectionGate::~ConnectionGate() {
    Shutdown();
}

std::size_t ConnectionGate::Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void ConnectionGate::Forget(int socket) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
    // The pair in order_ stays behind. Its serial no longer finds a match in the map, so it is
    // dropped when it reaches the front.
    waiting_.erase(socket);
}

void ConnectionGate::Admit(int socket) {
    std::lock_guard lock(mutex_);
    if (closed_ || epoll_ < 0) {
        ::close(socket);
        return;
    }
    // Full: the connection that has waited longest makes room.
    while (waiting_.size() >= std::max<std::size_t>(limits_.maxWaiting, 1) && !order_.empty()) {
        const auto [oldest, serial] = order_.front();
        order_.pop_front();
        const auto it = waiting_.find(oldest);
        // The system reuses socket numbers, so the number alone does not identify a connection. If
        // socket 7 left with serial 1 and came back with serial 9, the old pair (7, 1) must not
        // close the new connection.
        if (it != waiting_.end() && it->second.serial == serial) {
            Forget(oldest);
            ::close(oldest);
        }
    }
    const std::uint64_t serial = nextSerial_++;
    waiting_[socket] = {serial, std::chrono::steady_clock::now() + limits_.headTimeout};
    order_.emplace_back(socket, serial);
    epoll_event event{};
    // Edge-triggered, because Judge leaves the bytes unread: a level-triggered socket with half a
    // request would wake the loop again and again. Bytes that came before this registration are
    // still reported.
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = socket;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, socket, &event) != 0) {
        waiting_.erase(socket);
        ::close(socket);
    }
}

ConnectionGate::Verdict ConnectionGate::Judge(int socket) {
    // Peeking leaves the bytes in the socket, so the worker reads the request from its start.
    const ssize_t n = ::recv(socket, peek_.data(), peek_.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n == 0) {
        return Verdict::Gone;
    }
    if (n < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Verdict::Wait
                                                                         : Verdict::Gone;
    }
    const std::string_view bytes(peek_.data(), static_cast<std::size_t>(n));
    const std::size_t headEnd = HeadEnd(bytes.substr(0, std::min(bytes.size(), kWaitedHeadBytes)));
    if (headEnd == std::string_view::npos) {
        // A head longer than any head may be is the server's to refuse: hand it on.
        return bytes.size() >= kWaitedHeadBytes ? Verdict::Ready : Verdict::Wait;
    }
    const std::string_view head = bytes.substr(0, headEnd);
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!HeaderValue(lower, "expect:", head).empty()) {
        return Verdict::Ready;
    }
    const std::string_view length = HeaderValue(lower, "content-length:", head);
    std::size_t bodyBytes = 0;
    // The whole value must be a number that fits: "12abc", an empty value or an overflow all go to
    // the worker instead of waiting here.
    const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), bodyBytes);
    if (length.empty() || ec != std::errc() || end != length.data() + length.size() ||
        bodyBytes > kWaitedBodyBytes) {
        return Verdict::Ready;  // no body, a chunked or a large one: read by the worker
    }
    // A head of 100 bytes with a length of 50 is ready at 150 bytes. The largest request waited
    // for is 16384 + 65536 bytes, exactly the size of peek_, so the peek can always show it whole.
    return bytes.size() >= headEnd + bodyBytes ? Verdict::Ready : Verdict::Wait;
}

void ConnectionGate::Loop() {
    epoll_event events[kEvents];
    while (running_) {
        const int n = ::epoll_wait(epoll_, events, kEvents, kPollMs);
        try {
            for (int i = 0; i < n; ++i) {
                const int socket = events[i].data.fd;
                std::unique_lock lock(mutex_);
                // Admit may have closed this socket to make room after epoll_wait returned its
                // event.
                if (!waiting_.contains(socket)) {
                    continue;
                }
                const Verdict verdict = Judge(socket);
                if (verdict == Verdict::Wait) {
                    continue;
                }
                // Once out of the map, the socket can no longer be closed by Admit or Shutdown;
                // this thread, and then the worker, owns it.
                Forget(socket);
                lock.unlock();
                if (verdict == Verdict::Ready) {
                    workers_->enqueue([this, socket] { serve_(socket); });
                } else {
                    ::close(socket);
                }
            }
            const auto now = std::chrono::steady_clock::now();
            std::lock_guard lock(mutex_);
            while (!order_.empty()) {
                const auto [socket, serial] = order_.front();
                const auto it = waiting_.find(socket);
                if (it != waiting_.end() && it->second.serial == serial) {
                    // Every entry gets the same time-out and joins the queue under the mutex, so
                    // deadlines never decrease along it. The first live entry with time left ends
                    // the sweep.
                    if (it->second.deadline > now) {
                        break;
                    }
                    Forget(socket);
                    ::close(socket);
                }
                order_.pop_front();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tintora-devserver: connection gate: %s\n", e.what());
        }
    }
}

void ConnectionGate::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        closed_ = true;
        for (const auto& [socket, entry] : waiting_) {
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket, nullptr);
            ::close(socket);
        }
        waiting_.clear();
        order_.clear();
    }
    // The loop notices this within about one poll interval. It is joined before the workers stop,
    // so nothing is enqueued on a stopped pool, and epoll_ is closed only when no thread waits on
    // it.
    running_ = false;
    if (loop_.joinable()) {
        loop_.join();
    }
    workers_->shutdown();
    if (epoll_ >= 0) {
        ::close(epoll_);
    }
}

}  // namespace devserver
