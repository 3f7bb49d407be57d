#pragma once
// The development server as the level-download tests use it: started on a free port with a
// level folder of the test's own, faults set through its admin API, stopped by its pid.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef DEVSERVER_EXECUTABLE
#error "DEVSERVER_EXECUTABLE names the tintora-devserver binary"
#endif

class ContentServer {
  public:
    // The bucket the server's file storage plays.
    static constexpr const char* kBucket = "tintora-levels.appspot.com";

    explicit ContentServer(std::filesystem::path levels) : m_levels(std::move(levels)) {
        std::filesystem::create_directories(m_levels);
        int out[2];
        if (pipe(out) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(DEVSERVER_EXECUTABLE, DEVSERVER_EXECUTABLE, "--port", "0", "--levels",
                  m_levels.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[256] = {};
        if (in == nullptr || fgets(line, sizeof line, in) == nullptr) {
            ADD_FAILURE() << "the development server did not start";
        }
        if (in != nullptr) {
            fclose(in);
        }
        const std::string text = line;
        const std::string marker = "http://127.0.0.1:";
        const auto at = text.find(marker);
        if (at != std::string::npos) {
            m_port = std::stoi(text.substr(at + marker.size()));
        }
    }
    ~ContentServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT/".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    std::string StoragePrefix() const { return Base() + "storage/v0/b/" + kBucket + "/o/"; }
    std::string Main() const { return Base() + "cdn-main/"; }
    std::string Fallback() const { return Base() + "cdn-fallback/"; }
    // The file-storage download address of an object.
    std::string StorageUrl(const std::string& name, const std::string& token = "t0k3n") const {
        std::string escaped;
        for (char c : name) {
            escaped += c == '/' ? std::string("%2F") : std::string(1, c);
        }
        return StoragePrefix() + escaped + "?alt=media&token=" + token;
    }

    // Writes an object of the served level folder.
    void Publish(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = m_levels / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // {"prefix": ..., "mode": ..., "count": ...}, see the server's admin API.
    void Fault(const std::string& prefix, const std::string& mode, int count = 0) {
        Admin("/admin/faults",
              nlohmann::json{{"prefix", prefix}, {"mode", mode}, {"count", count}});
    }
    void ClearFaults() { Admin("/admin/reset", nlohmann::json::object()); }
    // Paths of the logged requests, oldest first.
    std::vector<std::string> RequestPaths() {
        std::vector<std::string> paths;
        httplib::Client client("127.0.0.1", m_port);
        auto res = client.Get("/admin/requests");
        if (!res) {
            ADD_FAILURE() << "no request log";
            return paths;
        }
        for (const auto& entry : nlohmann::json::parse(res->body)) {
            paths.push_back(entry.value("path", ""));
        }
        return paths;
    }

  private:
    void Admin(const std::string& path, const nlohmann::json& body) {
        httplib::Client client("127.0.0.1", m_port);
        auto res = client.Post(path, body.dump(), "application/json");
        if (!res || res->status != 200) {
            ADD_FAILURE() << path << " " << body.dump() << " failed"
                          << (res ? ": " + res->body : std::string());
        }
    }

    std::filesystem::path m_levels;
    pid_t m_pid = -1;
    int m_port = 0;
};
