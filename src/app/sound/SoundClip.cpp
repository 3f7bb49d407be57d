/*
 * Builds sound clips and finds how long they play without decoding any audio. Load starts from a
 * packaged asset and reads the file's header only when the asset carries no length; FromFile
 * always reads it. Both rely on ReadLength, which tries the Ogg parser first and then the WAV
 * parser. A length that cannot be found means no clip, so callers get null.
 */
#include "app/sound/SoundClip.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/resources/Resources.h"

namespace {

// Putting the bytes together one by one gives the same number on any host byte order and needs no
// alignment.
std::uint32_t ReadLE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t ReadLE64(const unsigned char* p) {
    return static_cast<std::uint64_t>(ReadLE32(p)) |
           (static_cast<std::uint64_t>(ReadLE32(p + 4)) << 32);
}

// Only a file that cannot be opened gives nullopt; an empty one gives an empty vector, which both
// parsers reject by size.
std::optional<std::vector<unsigned char>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// Ogg Vorbis: the sample rate is in the identification header of the first page, the total
// sample count is the granule position of the last page.
std::optional<double> OggLength(const std::vector<unsigned char>& data) {
    constexpr std::size_t kPageHeader = 27;
    if (data.size() < kPageHeader + 1 || std::memcmp(data.data(), "OggS", 4) != 0) {
        return std::nullopt;
    }
    // Byte 26 counts the entries of the segment table that follows the 27-byte header, one byte
    // each. With one entry the packet starts at 28.
    const std::size_t segments = data[26];
    const std::size_t packet = kPageHeader + segments;
    // Identification packet: 0x01 "vorbis", version (4), channels (1), sample rate (4).
    if (data.size() < packet + 16 || data[packet] != 0x01 ||
        std::memcmp(&data[packet + 1], "vorbis", 6) != 0) {
        return std::nullopt;
    }
    const std::uint32_t rate = ReadLE32(&data[packet + 12]);
    if (rate == 0) {
        return std::nullopt;
    }
    // Searches backwards for the last page, from the last place where a whole page header still
    // fits. The index is unsigned, so the loop has to stop at 0 before the next decrement.
    for (std::size_t i = data.size() - kPageHeader;; --i) {
        if (std::memcmp(&data[i], "OggS", 4) == 0) {
            const std::uint64_t granule = ReadLE64(&data[i + 6]);
            // All bits set marks a page on which no packet ends, so the search goes on to an
            // earlier page. A granule of 441000 at 44100 Hz gives 10 seconds.
            if (granule != ~std::uint64_t{0}) {
                // Only the header pages (granule 0) means the audio is missing.
                return granule == 0 ? std::nullopt
                                    : std::optional<double>(static_cast<double>(granule) / rate);
            }
        }
        if (i == 0) {
            return std::nullopt;
        }
    }
}

// RIFF WAVE: the data chunk's size over the format chunk's byte rate.
std::optional<double> WavLength(const std::vector<unsigned char>& data) {
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(&data[8], "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= data.size()) {
        const std::uint32_t size = ReadLE32(&data[at + 4]);
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && at + 8 + 12 <= data.size()) {
            // The byte rate lies 8 bytes into the chunk's body, after format, channels and sample
            // rate.
            byteRate = ReadLE32(&data[at + 8 + 8]);
        } else if (std::memcmp(&data[at], "data", 4) == 0) {
            // The format chunk has to come before the data; without its rate there is nothing to
            // divide by.
            if (byteRate == 0) {
                return std::nullopt;
            }
            // A declared size larger than the file is cut to the bytes really there. 352800 bytes
            // at 176400 per second give 2 seconds.
            const std::size_t available = data.size() - (at + 8);
            return static_cast<double>(std::min<std::size_t>(size, available)) / byteRate;
        }
        at += 8 + size + (size & 1U);
    }
    return std::nullopt;
}

}  // namespace

SoundClip::SoundClip(std::string name, std::string filePath, double length)
    : m_name(std::move(name)), m_filePath(std::move(filePath)), m_length(length) {}

std::optional<double> SoundClip::ReadLength(const std::string& filePath) {
    const auto data = ReadFile(filePath);
    if (!data) {
        return std::nullopt;
    }
    if (auto length = OggLength(*data)) {
        return length;
    }
    return WavLength(*data);
}

std::shared_ptr<const SoundClip> SoundClip::FromFile(const std::string& filePath) {
    const auto length = ReadLength(filePath);
    if (!length) {
        return nullptr;
    }
    // The clip is named after the file without folder and extension: "audio/Win.ogg" gives "Win".
    return std::make_shared<const SoundClip>(std::filesystem::path(filePath).stem().string(),
                                             filePath, *length);
}

std::shared_ptr<const SoundClip> SoundClip::Load(const std::string& resourcePath) {
    engine::AudioClipPtr asset = engine::Resources::LoadAudioClip(resourcePath);
    if (!asset) {
        return nullptr;
    }
    double length = asset->length;
    if (length <= 0) {
        const auto fromHeader = ReadLength(asset->path);
        if (!fromHeader) {
            return nullptr;
        }
        length = *fromHeader;
    }
    auto clip = std::make_shared<SoundClip>(asset->name, asset->path, length);
    // The clip keeps the asset it was made from. The move comes last because the name and path are
    // read from the asset above.
    clip->m_asset = std::move(asset);
    return clip;
}
