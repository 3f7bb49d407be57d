/*
 * Holds the single set of SDK options, which Configure replaces whole, and builds the folder path
 * under which the SDK's files are kept.
 */
#include "sdk/cloud/CloudOptions.h"

#include "engine/platform/Application.h"

namespace cloud {

namespace {
CloudOptions& Current() {
    static CloudOptions options;
    return options;
}
}  // namespace

void Configure(CloudOptions options) {
    Current() = std::move(options);
}

const CloudOptions& Options() {
    return Current();
}

std::filesystem::path DataFolder() {
    std::filesystem::path folder =
        std::filesystem::path(engine::Application::persistentDataPath()) / "cloud";
    std::error_code ec;
    // A failure is not reported here; the path is returned regardless.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace cloud
