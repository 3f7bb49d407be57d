#pragma once
// The development server as the level-download tests use it: started on a free port with a
// level folder of the test's own, faults set through its admin API, stopped by its pid.

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/DevServerProcess.h"

class ContentServer {
  public:
    // The bucket the server's file storage plays.
    static constexpr const char* kBucket = "tintora-levels.appspot.com";

    explicit ContentServer(std::filesystem::path levels)
        : m_levels(std::move(levels)), m_process(Options(m_levels)) {
        EXPECT_TRUE(m_process.Running()) << m_process.Error();
        m_port = m_process.Port();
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
    static testsupport::DevServerProcess::Options Options(const std::filesystem::path& levels) {
        std::filesystem::create_directories(levels);
        testsupport::DevServerProcess::Options options;
        options.levels = levels.string();
        return options;
    }
    void Admin(const std::string& path, const nlohmann::json& body) {
        httplib::Client client("127.0.0.1", m_port);
        auto res = client.Post(path, body.dump(), "application/json");
        if (!res || res->status != 200) {
            ADD_FAILURE() << path << " " << body.dump() << " failed"
                          << (res ? ": " + res->body : std::string());
        }
    }

    std::filesystem::path m_levels;
    testsupport::DevServerProcess m_process;
    int m_port = 0;
};
