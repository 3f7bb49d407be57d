#pragma once
// Starts tintora-devserver for a test: a free port (port 0), the address read from its first
// line, stopped by its pid (SIGTERM, then SIGKILL if it does not end). Every wait is bounded.
//
//   testsupport::DevServerProcess::Options options;
//   options.levels = levels;
//   testsupport::DevServerProcess server(options);
//   ASSERT_TRUE(server.Running()) << server.Error();
//   httplib::Client client("127.0.0.1", server.Port());

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class DevServerProcess {
  public:
    struct Options {
        std::string data;         // --data; empty: in memory
        std::string levels;       // --levels
        std::string settingsOut;  // --settings-out
        std::vector<std::string> extra;
        std::string executable = DefaultExecutable();
        // Keep the server's standard output (its access lines) for NextLine(); a test that
        // keeps it reads it, or the server stalls once the pipe is full.
        bool keepOutput = false;
    };

    DevServerProcess() : DevServerProcess(Options{}) {}
    explicit DevServerProcess(Options options);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool Running() const { return pid_ > 0; }
    // Why it is not running, when it is not.
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    const std::string& BaseUrl() const { return baseUrl_; }
    pid_t Pid() const { return pid_; }

    // SIGTERM and wait (at most 10 s, then SIGKILL); the exit status, or -1 when it did not
    // exit by itself.
    int Stop();

    // The next line of standard output after the address line (keepOutput), waiting at most
    // `limitMs`; false when none came.
    bool NextLine(std::string& line, int limitMs = 5000);

    // The built server (set by the build for the test programs), or the one named by
    // TINTORA_DEVSERVER_UNDER_TEST (to run the tests against another build of it).
    static std::string DefaultExecutable();

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
    std::string baseUrl_;
    std::string error_;
};

}  // namespace testsupport
