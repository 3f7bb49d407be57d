/*
 * Runs the server as a child process whose standard output goes into a pipe, and learns the port
 * from the first line it prints. The constructor does not throw when a start step fails: it leaves
 * the reason in `error_` and `pid_` at -1. `pid_` is positive only while there is a child to stop
 * and reap, and Stop() and the destructor rely on that.
 */
#include "tests/support/DevServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <thread>

namespace testsupport {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(10);

// Reads one line from fd within the time limit.
bool ReadLine(int fd, std::string& line,
              std::chrono::milliseconds limit =
                  std::chrono::duration_cast<std::chrono::milliseconds>(kStartLimit)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    line.clear();
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 100 ms so that the deadline is checked again even when the server
        // stays silent.
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c;
        // Reads one byte at a time so that nothing after the newline is taken from the pipe; the
        // next call would miss it.
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
    return false;
}

}  // namespace

std::string DevServerProcess::DefaultExecutable() {
    // A variable that is set but empty counts as not set.
    if (const char* other = std::getenv("TINTORA_DEVSERVER_UNDER_TEST");
        other != nullptr && *other != '\0') {
        return other;
    }
#ifdef TINTORA_DEVSERVER_EXECUTABLE
    return TINTORA_DEVSERVER_EXECUTABLE;
#else
    return "tintora-devserver";
#endif
}

DevServerProcess::DevServerProcess(Options options) {
    std::vector<std::string> args{options.executable, "--port", "0"};
    const auto add = [&](const char* flag, const std::string& value) {
        if (!value.empty()) {
            args.push_back(flag);
            args.push_back(value);
        }
    };
    add("--data", options.data);
    add("--levels", options.levels);
    add("--settings-out", options.settingsOut);
    args.insert(args.end(), options.extra.begin(), options.extra.end());

    std::vector<char*> argv;  // made before fork: the child only execs
    // The pointers lead into the strings of `args`, which must not change from here until the
    // exec.
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the server; only the duplicate made as
    // its standard output survives the exec.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        // Reached only when the exec fails. _exit skips the exit handlers and buffered output
        // copied from the test program, and the parent sees the pipe close without a line.
        _exit(127);
    }
    ::close(out[1]);
    pid_ = pid;
    std::string line;
    const bool got = ReadLine(out[0], line);
    if (options.keepOutput) {
        output_ = out[0];
    } else {
        ::close(out[0]);  // the server's later output (its access lines) is not needed
    }
    static const std::regex kListening(R"(listening on (http://127\.0\.0\.1:(\d+)/))");
    std::smatch m;
    if (!got || !std::regex_match(line, m, kListening)) {
        error_ = "tintora-devserver did not announce its address (got \"" + line + "\")";
        // Reaps the child and resets `pid_`, so Running() turns false.
        Stop();
        return;
    }
    baseUrl_ = m[1];
    port_ = std::stoi(m[2]);
}

DevServerProcess::~DevServerProcess() {
    Stop();
    if (output_ >= 0) {
        ::close(output_);
    }
}

bool DevServerProcess::NextLine(std::string& line, int limitMs) {
    return output_ >= 0 && ReadLine(output_, line, std::chrono::milliseconds(limitMs));
}

int DevServerProcess::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Zero means the child was still running when the limit passed.
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }
    // Makes a second Stop() return -1 at once instead of signalling a pid that may belong to
    // another process by then.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
