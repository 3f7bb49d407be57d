#pragma once
// Build settings of the remote configuration: where the level index lives on the cloud file
// storage and the addresses the game shows. Each can be replaced at build time by defining
// the macro of the same name (a quoted string literal).

#ifndef TINTORA_STORAGE_HOST
#define TINTORA_STORAGE_HOST "https://firebasestorage.googleapis.com"
#endif
#ifndef TINTORA_STORAGE_BUCKET
#define TINTORA_STORAGE_BUCKET "tintora-levels.appspot.com"
#endif
#ifndef TINTORA_LEVELS_TOKEN
#define TINTORA_LEVELS_TOKEN "5b1f7c2e-8d4a-4e93-b6a0-2c9e71f4d358"
#endif
#ifndef TINTORA_CDN_MAIN
#define TINTORA_CDN_MAIN "https://cdn.tintora.example/"
#endif
#ifndef TINTORA_CDN_FALLBACK
#define TINTORA_CDN_FALLBACK "https://cdn-backup.tintora.example/"
#endif
#ifndef TINTORA_OVRA_URL
#define TINTORA_OVRA_URL "https://api.tintora.example/"
#endif
#ifndef TINTORA_SUPPORT_EMAIL
#define TINTORA_SUPPORT_EMAIL "support@tintora.example"
#endif
#ifndef TINTORA_WEBSITE
#define TINTORA_WEBSITE "https://tintora.example"
#endif

namespace RemoteConfigSettings {

// Scheme and storage host, "/v0/b/", the bucket, "/o/": the prefix of every download
// address of the game's files on the cloud file storage.
inline constexpr const char* StoragePrefix =
    TINTORA_STORAGE_HOST "/v0/b/" TINTORA_STORAGE_BUCKET "/o/";

// The two content-delivery hosts the level files are fetched from, each ending with "/".
inline constexpr const char* CdnMain = TINTORA_CDN_MAIN;
inline constexpr const char* CdnFallback = TINTORA_CDN_FALLBACK;

// The backend's base address, ending with "/".
inline constexpr const char* BackendUrl = TINTORA_OVRA_URL;

// Download address of the level index (levels/config_v4.json) on the cloud file storage.
inline constexpr const char* LevelIndexUrl =
    TINTORA_STORAGE_HOST "/v0/b/" TINTORA_STORAGE_BUCKET
                         "/o/levels%2Fconfig_v4.json?alt=media&token=" TINTORA_LEVELS_TOKEN;

inline constexpr const char* SupportEmail = TINTORA_SUPPORT_EMAIL;
inline constexpr const char* PrivacyUrl = TINTORA_WEBSITE "/policy.html";
inline constexpr const char* TermsOfUseUrl = TINTORA_WEBSITE "/termsofservice.html";

}  // namespace RemoteConfigSettings
