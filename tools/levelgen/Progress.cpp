/*
 * Reports how far a long job has come on a stdio stream. The constructor decides once whether the
 * stream is a terminal; update then redraws a bar or prints a line when a new tenth is reached.
 */
#include "levelgen/Progress.h"

#include <unistd.h>

namespace levelgen {

// lastDraw_ starts one second back so the first update is not throttled.
Progress::Progress(std::FILE* out, std::string label)
    : out_(out),
      label_(std::move(label)),
      terminal_(isatty(fileno(out)) != 0),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_ - std::chrono::seconds(1)) {}

void Progress::update(int done, int total) {
    if (total <= 0) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double share = static_cast<double>(done) / total;
    if (terminal_) {
        // The final update skips the throttle, so the bar ends full.
        if (done < total && now - lastDraw_ < std::chrono::milliseconds(100)) {
            return;
        }
        lastDraw_ = now;
        constexpr int kWidth = 40;
        const int filled = static_cast<int>(share * kWidth);
        std::string bar(filled, '#');
        bar.append(kWidth - filled, '.');
        // Assumes a steady pace: 20 of 100 done after 5 s gives 5 / 20 * 80 = 20 s left.
        const double left = done > 0 ? elapsed / done * (total - done) : 0;
        std::fprintf(out_, "\r%s [%s] %d/%d %3d%% %5.1fs, about %.0fs left ", label_.c_str(),
                     bar.c_str(), done, total, static_cast<int>(share * 100), elapsed, left);
        std::fflush(out_);
    } else {
        const int tenth = static_cast<int>(share * 10);
        // lastTenth_ starts at -1, so the first call prints even at 0%.
        if (tenth != lastTenth_) {
            lastTenth_ = tenth;
            std::fprintf(out_, "%s %d/%d (%d%%) after %.1fs\n", label_.c_str(), done, total,
                         tenth * 10, elapsed);
            std::fflush(out_);
        }
    }
}

void Progress::finish() {
    if (terminal_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

}  // namespace levelgen
