// tintora-devserver: the game's remote parties on one loopback address, for tests, demos and
// online play on one machine.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "devserver/DevServer.h"

namespace {

constexpr const char* kProgram = "tintora-devserver";

// Room for every connection the server may hold, as far as the system allows.
void RaiseFileLimit(std::size_t wanted) {
    // Raises only the soft limit, and no further than the hard one: wanting 2336 with a hard limit
    // of 1024 gives 1024. If a call fails the program goes on with the limit it has.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) {
        return;
    }
    limit.rlim_cur =
        limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    devserver::ServerOptions options;
    std::string data;
    std::string levels;
    std::string settingsOut;
    bool quiet = false;

    CLI::App app{
        "The game's remote parties (file storage, content hosts, remote configuration, "
        "backend, cloud sign-in, echo) on 127.0.0.1, with fault injection and an admin "
        "API.",
        kProgram};
    app.set_version_flag("--version", std::string(kProgram) + " " + TINTORA_VERSION);
    // A repeated option takes its last value instead of being an error. The defaults are copied
    // into options as they are added, so this has to come before the add_option calls.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--port", options.port, "port on 127.0.0.1 (0: any free port)")
        ->type_name("N")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--data", data,
                   "state (SQLite, remote-config.json) lives here; default: in "
                   "memory")
        ->type_name("DIR");
    // The folder check runs only when the option is given; left out, the path stays empty and
    // there is nothing to serve. The empty description keeps the validator's own text out of the
    // help.
    app.add_option("--levels", levels, "the level set to serve (written by `levelgen publish`)")
        ->type_name("DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
    app.add_option("--settings-out", settingsOut,
                   "write a game settings file that points every service at this server")
        ->type_name("FILE");
    app.add_flag("--quiet", quiet, "no access line per request on standard output");
    app.add_option("--log-limit", options.logLimit, "the request log keeps the newest N entries")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{10'000'000}))
        ->capture_default_str();
    app.add_option("--max-body", options.maxBodyBytes,
                   "a request body longer than this many bytes is answered 413")
        ->type_name("BYTES")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 31))
        ->capture_default_str();
    app.add_option("--max-connections", options.maxConnections,
                   "connections waiting for their request, at most (the longest-waiting one "
                   "is closed to make room)")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1'000'000}))
        ->capture_default_str();
    app.add_option("--threads", options.workers, "threads answering requests")
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1024}))
        ->capture_default_str();
    app.footer(
        "The first line on standard output is \"listening on http://127.0.0.1:PORT/\"; then one "
        "line per request (method, path, status, milliseconds) unless --quiet.\n"
        "SIGINT or SIGTERM stops the server. See tools/devserver/README.md.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);  // --help, --version: to standard output
        }
        // Bad usage ends with 2, which keeps it apart from the 1 returned when the server cannot
        // start or run.
        std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, e.what(), kProgram);
        return 2;
    }
    options.data = data;
    options.levels = levels;
    options.accessLog = quiet ? nullptr : stdout;
    // With the default options this asks for 2048 + 32 + 256 = 2336 descriptors.
    RaiseFileLimit(options.maxConnections + options.workers + 256);

    // Signals are taken by one thread with sigwait; every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask, so it must be set before the server or anything else starts a
    // thread. A thread with these signals unblocked could take one, and its default action would
    // end the process without a stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);

    try {
        devserver::DevServer server(options);
        const int port = server.Bind();
        if (port < 0) {
            std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d: %s\n", kProgram, options.port,
                         server.BindError().c_str());
            return 1;
        }
        // Written after Bind, because port 0 has no real number before that, and before the
        // address is printed, so a script that has read the line finds the file complete.
        if (!settingsOut.empty()) {
            std::ofstream out(settingsOut, std::ios::trunc);
            out << server.GameSettings().dump(2) << '\n';
            if (!out) {
                std::fprintf(stderr, "%s: cannot write %s\n", kProgram, settingsOut.c_str());
                return 1;
            }
        }
        // The first line, before any access line: tests and scripts read the address from it.
        std::printf("listening on %s\n", server.BaseUrl().c_str());
        // Standard output is buffered in full when it is a pipe, so without the flush a waiting
        // script might not see the address.
        std::fflush(stdout);

        // The thread uses server by reference and must be joined before server goes out of scope.
        std::thread signals([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.Stop();
        });
        const bool served = server.Run();
        // Needed when Run returns without a signal; after a signal, the waiting thread calls Stop
        // as well, so Stop has to bear a second call.
        server.Stop();
        // SIGTERM is blocked in that thread, so it does not end the process but stays pending
        // until sigwait takes it. It has to be sent before join, which would otherwise wait for a
        // signal that may not come.
        pthread_kill(signals.native_handle(), SIGTERM);  // wakes the waiter if Run ended first
        signals.join();
        std::fprintf(stderr, "%s: stopped\n", kProgram);
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 1;
    }
}
