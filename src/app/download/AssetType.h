#pragma once
// The kinds of remote asset the download manager fetches; each has its own downloader.

enum class AssetType { AssetBundle = 0, Texture = 1 };
