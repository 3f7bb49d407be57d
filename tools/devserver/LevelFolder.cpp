/*
 * Maps object names to files below one folder and checks download tokens against a list of digests
 * kept in that folder. Find first puts the name through IsObjectName, then lets the file system
 * resolve links and compares the result with the resolved root. AcceptsToken works on its own and
 * does not look for the object, so a caller that needs both answers has to ask both.
 */
#include "devserver/LevelFolder.h"

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <cstdio>

#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"

namespace devserver {

namespace fs = std::filesystem;

bool LevelFolder::IsObjectName(const std::string& name) {
    if (name.empty() || name.size() > 1024) {
        return false;
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/" the second turn starts at 2, the
    // size, and finds an empty segment. For "a" the start moves to 2, past size 1, and the loop
    // ends.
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
    // canonical resolves links and fails on a missing path. Both paths must be canonical, or the
    // comparison below would be between unlike spellings.
    const fs::path file = fs::canonical(root / name, ec);
    if (ec || !fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    // Compares whole path components, not characters: with root /srv/levels, the file
    // /srv/levels2/a stops at "levels2" and is refused, though its text starts with the root's.
    const auto [rootEnd, fileIt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end()) {
        return std::nullopt;
    }
    return file;
}

std::string LevelFolder::TokenDigest(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex = "sha256:";
    char byte[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

bool LevelFolder::AcceptsToken(const std::string& name, const std::string& token) const {
    std::error_code ec;
    if (root_.empty() || !fs::is_regular_file(root_ / kTokensFile, ec)) {
        return true;
    }
    std::ifstream in(root_ / kTokensFile);
    std::stringstream text;
    text << in.rdbuf();
    const auto tokens = engine::ParseJson(text.str());
    // A tokens file that does not hold an object refuses every token, unlike an absent file, which
    // accepts them.
    if (!tokens.is_object()) {
        return false;
    }
    const auto it = tokens.find(name);
    return it != tokens.end() && it->is_string() && !token.empty() &&
           it->get<std::string>() == TokenDigest(token);
}

}  // namespace devserver
