#pragma once
// Where the online services live, from the settings file (`tintora --settings FILE`), with the
// build settings for every member the file leaves out. One value, handed to the parts that
// talk to the outside through the launch's service table (LaunchServices).
//
// The file is one JSON object; every member is optional:
//   backend_url, remote_config_url, cloud_url, storage_prefix, cdn_main, cdn_fallback,
//   cloud {dependency_status}, ads {...}
// An address must be https://, or http:// on a loopback host (127.0.0.0/8, [::1],
// localhost), without a user-info part (sdk/net/ServiceAddress.h); any other address is
// refused with a warning and the build setting is used.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

struct ServiceSettingsRead;

struct ServiceSettings {
    std::string backendUrl;       // the backend's base, ends with "/"
    std::string remoteConfigUrl;  // http(s) address or a local file; "" = in-app defaults only
    std::string cloudUrl;         // the cloud sign-in service; "" = none
    std::string storagePrefix;    // first "replace" entry of the built-in cdn_config
    std::string cdnMain;          // the two CDN bases of the built-in cdn_config, end with "/"
    std::string cdnFallback;
    int cloudDependencyStatus = 0;                  // "cloud": the dependency check's answer
    nlohmann::json ads = nlohmann::json::object();  // the simulated ad network, as written
    std::string file;                               // where it was read from; "" = build

    // The build settings.
    ServiceSettings();

    static ServiceSettingsRead Read(const std::string& path);
    static ServiceSettingsRead Parse(const std::string& text);

    // https://..., or http://... on a loopback host.
    static bool IsAllowedAddress(const std::string& url);
};

struct ServiceSettingsRead {
    std::optional<ServiceSettings> settings;  // empty when the file cannot be used
    std::string error;                        // why not
    std::vector<std::string> warnings;        // unknown members, refused addresses
};
