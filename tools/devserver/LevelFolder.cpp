#include "devserver/LevelFolder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace devserver {

namespace fs = std::filesystem;

bool LevelFolder::IsObjectName(const std::string& name) {
    if (name.empty() || name.size() > 1024) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment.front() == '.') {
            return false;
        }
        for (const unsigned char c : segment) {
            if (c < 0x20 || c == 0x7f || c == '\\') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> LevelFolder::Find(const std::string& name) const {
    if (root_.empty() || !IsObjectName(name)) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path root = fs::canonical(root_, ec);
    if (ec) {
        return std::nullopt;
    }
    const fs::path file = fs::canonical(root / name, ec);
    if (ec || !fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    const auto [rootEnd, fileIt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end()) {
        return std::nullopt;
    }
    return file;
}

bool LevelFolder::HasTokens() const {
    std::error_code ec;
    return !root_.empty() && fs::is_regular_file(root_ / kTokensFile, ec);
}

std::optional<std::string> LevelFolder::Token(const std::string& name) const {
    if (!HasTokens()) {
        return std::nullopt;
    }
    std::ifstream in(root_ / kTokensFile);
    std::stringstream text;
    text << in.rdbuf();
    const auto tokens = nlohmann::json::parse(text.str(), nullptr, false);
    if (!tokens.is_object()) {
        return std::nullopt;
    }
    const auto it = tokens.find(name);
    if (it == tokens.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

}  // namespace devserver
