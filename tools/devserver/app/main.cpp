// tintora-devserver: the game's remote parties on one loopback address, for tests, demos and
// online play on one machine.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "devserver/DevServer.h"

namespace {

// Goes to standard output when help is asked for, and to standard error after a bad argument.
constexpr const char* kUsage =
    R"(usage: tintora-devserver [--port N] [--data DIR] [--levels DIR] [--settings-out FILE]

  --port N            port on 127.0.0.1 (0, the default: any free port)
  --data DIR          state (SQLite, remote-config.json) lives here; default: in memory
  --levels DIR        the level set to serve (written by `levelgen publish`)
  --settings-out FILE write a game settings file that points every service at this server
The first line on standard output is "listening on http://127.0.0.1:PORT/".
SIGINT or SIGTERM stops the server.
)";

// Takes the whole text or nothing: "80x" stops at the x and fails, and an empty text leaves end at
// the start. A number too large for long is clamped by strtol and then fails the range test. The
// port is left unchanged on failure.
bool ParsePort(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::ServerOptions options;
    std::string settingsOut;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Apart from help, the options all take a value, so an option in last place is refused
        // here together with unknown ones.
        if (i + 1 >= argc ||
            !(a == "--port" || a == "--data" || a == "--levels" || a == "--settings-out")) {
            std::fprintf(stderr, "tintora-devserver: %s %s\n%s", a.c_str(),
                         a.starts_with("--") ? "needs a value or is unknown" : "is unexpected",
                         kUsage);
            return 2;
        }
        const char* value = argv[++i];
        if (a == "--port") {
            if (!ParsePort(value, options.port)) {
                std::fprintf(stderr, "tintora-devserver: bad port %s\n", value);
                return 2;
            }
        } else if (a == "--data") {
            options.data = value;
        } else if (a == "--levels") {
            options.levels = value;
        } else {
            settingsOut = value;
        }
    }
    if (!options.levels.empty() && !std::filesystem::is_directory(options.levels)) {
        std::fprintf(stderr, "tintora-devserver: --levels %s is not a folder\n",
                     options.levels.c_str());
        return 2;
    }

    // Signals are taken by one thread with sigwait; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is started, because new threads inherit the mask. A thread left
    // unblocked could take the signal and end the process without a clean stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    try {
        devserver::DevServer server(options);
        // Binding comes first because with port 0 the address is known only afterwards, and the
        // settings file and the printed line need it.
        const int port = server.Bind();
        if (port < 0) {
            std::fprintf(stderr, "tintora-devserver: cannot listen on 127.0.0.1:%d\n",
                         options.port);
            return 1;
        }
        if (!settingsOut.empty()) {
            std::ofstream out(settingsOut, std::ios::trunc);
            out << server.GameSettings().dump(2) << '\n';
            if (!out) {
                std::fprintf(stderr, "tintora-devserver: cannot write %s\n", settingsOut.c_str());
                return 1;
            }
        }
        std::printf("listening on %s\n", server.BaseUrl().c_str());
        // Output to a pipe is buffered; without the flush a parent process waiting for this line
        // would not get it. The settings file is already closed here, so it can be read once the
        // line appears.
        std::fflush(stdout);

        std::thread signals([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.Stop();
        });
        const bool served = server.Run();
        // Stop may already have run on the signal thread, so it has to bear repeated calls.
        server.Stop();
        // SIGTERM is blocked in that thread, so it stays pending until sigwait takes it, even if
        // the thread has not got that far yet.
        pthread_kill(signals.native_handle(), SIGTERM);  // wakes the waiter if Run ended first
        signals.join();
        std::fprintf(stderr, "tintora-devserver: stopped\n");
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tintora-devserver: %s\n", e.what());
        return 1;
    }
}
