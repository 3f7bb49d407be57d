#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

namespace levelgen {

// A resource root of its own in the temp folder, removed afterwards; safe with parallel tests.
class TempResources {
  public:
    TempResources() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("levelgen-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                 "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_);
    }
    ~TempResources() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

}  // namespace levelgen
