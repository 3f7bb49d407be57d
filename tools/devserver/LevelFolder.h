#pragma once
// The published level set the storage and content roles serve: a folder of objects, each
// named by its path below the folder ("levels/1766448000001/mapdata.json"), and the
// download tokens of the file storage in ".tokens.json" ({"<name>": "<token>"}).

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
    // The object's download token from the tokens file; nothing when the file does not list
    // it. HasTokens() tells whether the folder has a tokens file at all.
    std::optional<std::string> Token(const std::string& name) const;
    bool HasTokens() const;

  private:
    std::filesystem::path root_;
};

}  // namespace devserver
