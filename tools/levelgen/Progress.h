#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace levelgen {

// A progress bar on the terminal: redrawn in place when the stream is a terminal, otherwise a
// line at every tenth of the way, so logs stay short.
class Progress {
  public:
    Progress(std::FILE* out, std::string label);
    void update(int done, int total);
    void finish();

  private:
    std::FILE* out_;
    std::string label_;
    bool terminal_;
    int lastTenth_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace levelgen
