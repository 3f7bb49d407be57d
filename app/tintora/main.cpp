// Tintora: windowed play, and the headless runner (--headless) for tests and demos.
#include <cstdio>
#include <string>
#include <vector>

#include "RunnerOptions.h"
#include "TintoraApp.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = ParseRunnerOptions(args);
    if (!parsed.text.empty()) {
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "tintora: %s\nRun tintora --help for the flags.\n",
                     parsed.error.c_str());
        return 2;
    }
    return RunTintora(*parsed.options);
}
