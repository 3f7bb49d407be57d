#pragma once
// How the cloud SDK stand-in reaches its services, set once at start-up from the settings
// file (no settings file: everything at its default, and every remote call fails softly).

#include <filesystem>
#include <string>

namespace cloud {

struct CloudOptions {
    // The dependency check's answer: 0 available, anything else a reason it is not.
    int dependencyStatus = 0;
    // The sign-in service's base address ("http://127.0.0.1:PORT/cloud/"); empty: none.
    std::string cloudUrl;
    // Where remote-configuration values come from: an http(s) address or a local JSON file;
    // empty: in-app defaults only.
    std::string remoteConfigUrl;
};

void Configure(CloudOptions options);
const CloudOptions& Options();

// <persistent data>/cloud: where the stand-in keeps what the real SDK keeps on the device.
std::filesystem::path DataFolder();

}  // namespace cloud
