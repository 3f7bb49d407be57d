#pragma once

// Whole-file replacement that survives a crash at any moment: the new content is written to a
// temporary file beside the target, flushed to the disk, and renamed over the target; then the
// folder is flushed, so that the rename itself survives a power loss.

#include <string>
#include <string_view>

class AtomicFile {
  public:
    // Replaces (or creates) `path` with exactly `bytes`. The folder must exist. Throws
    // std::runtime_error with the reason; the old file is then left as it was.
    static void Replace(const std::string& path, std::string_view bytes);

    // Removes temporary files that earlier, interrupted replacements of `path` left behind.
    static void RemoveLeftovers(const std::string& path);

    // The prefix every temporary file of `path` starts with (for tests and tools).
    static std::string TemporaryPrefix(const std::string& path);
};
