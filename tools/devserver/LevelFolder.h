#pragma once
// The published level set the storage and content roles serve: a folder of objects, each
// named by its path below the folder ("levels/1766448000001/mapdata.json"), and the
// download tokens of the file storage in ".tokens.json" ({"<name>": "sha256:<hex>"}: the
// tokens' digests, never the tokens).

#include <filesystem>
#include <optional>
#include <string>

namespace devserver {

inline constexpr const char* kTokensFile = ".tokens.json";

class LevelFolder {
  public:
    explicit LevelFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // True for a name made of plain path segments: no empty, "." or ".." segment, no segment
    // starting with ".", no backslash or control character.
    static bool IsObjectName(const std::string& name);
    // The file of an object inside the folder, or nothing (bad name, missing, or a link that
    // leads outside the folder).
    std::optional<std::filesystem::path> Find(const std::string& name) const;
    // Whether token is the object's download token. Without a tokens file every token is;
    // with one, only the token whose digest it lists for the name.
    bool AcceptsToken(const std::string& name, const std::string& token) const;

    // "sha256:" and the hex SHA-256 digest of a token, as the tokens file keeps it.
    static std::string TokenDigest(const std::string& token);

  private:
    std::filesystem::path root_;
};

}  // namespace devserver
