#pragma once
// Where a download order stands.

#include <string>

enum class AssetDownloadState { None = 0, Readyed = 1, Downloading = 2, Success = 3, Fail = 4 };

// The member's name, as the queue's log lines show it.
inline std::string AssetDownloadStateName(AssetDownloadState state) {
    switch (state) {
        case AssetDownloadState::None:
            return "None";
        case AssetDownloadState::Readyed:
            return "Readyed";
        case AssetDownloadState::Downloading:
            return "Downloading";
        case AssetDownloadState::Success:
            return "Success";
        case AssetDownloadState::Fail:
            return "Fail";
    }
    return std::to_string(static_cast<int>(state));
}
