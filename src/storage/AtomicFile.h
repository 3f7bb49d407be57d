#pragma once

// Whole-file replacement that survives a crash at any moment: the new content is written to a
// temporary file beside the target, flushed to the disk, and renamed over the target; then the
// folder is flushed, so that the rename itself survives a power loss.

#include <string>
#include <string_view>
#include <vector>

class AtomicFile {
  public:
    // Replaces (or creates) `path` with exactly `bytes`. The folder must exist. Throws
    // std::runtime_error with the reason; the old file is then left as it was.
    static void Replace(const std::string& path, std::string_view bytes);

    // Removes temporary files that earlier, interrupted replacements of `path` left behind.
    static void RemoveLeftovers(const std::string& path);

    // The prefix every temporary file of `path` starts with (for tests and tools).
    static std::string TemporaryPrefix(const std::string& path);

    // Replaces several files with the same guarantee as Replace for each, but one round of
    // disk flushes for them all instead of one per file: Add writes a new content to its
    // temporary file; Commit flushes every temporary file (side by side, so that the disk
    // merges the flushes), then renames each over its target (in the order added) and flushes
    // each folder once. No name ever points at content that is not on the disk. A batch
    // destroyed before Commit, or a Commit that throws, leaves no temporary file; the targets
    // renamed before a failure keep their new content.
    class Batch {
      public:
        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();

        // Writes `bytes` to a temporary file beside `path` (whose folder must exist). Throws
        // std::runtime_error with the reason.
        void Add(const std::string& path, std::string_view bytes);
        // Throws std::runtime_error with the reason.
        void Commit();

      private:
        struct Pending {
            std::string path;
            std::string temp;
            int fd = -1;  // open until its content is flushed
        };
        // Flushes and closes the temporary files still open.
        void FlushOpen();
        void Discard();
        std::vector<Pending> pending_;
        std::size_t open_ = 0;
    };
};
