#pragma once

// The local file store: one serialised object per file, named base + "/" + name +
// "_RELEASE.data", in the .NET binary object-graph format. Records are named after their type
// ("UserData", "LocalSetting"); texts (the level documents) by the caller.
//
// A save never destroys the previous file before the new one is complete: the new content goes
// to a temporary file in the same folder, is flushed to the disk and then renamed over the old
// file, so a crash at any moment leaves either the old or the new content. Temporary files left
// behind by a crash are ignored by loads and removed by the next save of that name.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/GameLog.h"
#include "storage/RecordFields.h"
#include "storage/nrbf/NrbfReader.h"
#include "storage/nrbf/NrbfWriter.h"

// A record class the store can keep: it names its file and converts itself to and from the
// stored members.
template <class T>
concept StorageRecord = std::copy_constructible<T> &&
    requires(const T& record, const Tools::Nrbf::Document& doc,
             const Tools::Nrbf::ClassObject& object) {
    { T::TypeName } -> std::convertible_to<std::string_view>;
    { record.ToFields() } -> std::same_as<std::vector<Tools::Nrbf::Field>>;
    { T::FromRecord(doc, object) } -> std::same_as<T>;
};

class StorageTool {
  public:
    static constexpr std::string_view FileTag = "_RELEASE";
    // Name of the code module written into record files (the library record).
    static constexpr std::string_view LibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // Held by every background save while it writes.
    static inline std::mutex lockObj;

    // The base directory, read afresh at every call.
    static std::string cfg_BasePath();
    // base + "/" + name + "_RELEASE.data"
    static std::string FilePath(std::string_view name);
    static bool FileExtsts(std::string_view name);

    // Reads the record file named after T into `model`. False when there is no file; false and
    // the error logged ("【本地读取数据异常】:") when the file cannot be read as a T. `model`
    // changes only on success.
    template <StorageRecord T>
    static bool LoadClassFromLocal(T& model) {
        try {
            std::optional<std::vector<std::uint8_t>> bytes = ReadStoreFile(T::TypeName);
            if (!bytes) {
                return false;
            }
            const Tools::Nrbf::Document doc = Tools::Nrbf::Reader::Decode(std::move(*bytes));
            model = T::FromRecord(doc, RecordFields::Root(doc, T::TypeName));
            return true;
        } catch (const std::exception& e) {
            ZorviFramework::GameLog::LogError("【本地读取数据异常】:", std::string(e.what()));
        } catch (...) {
            ZorviFramework::GameLog::LogError("【本地读取数据异常】:",
                                              std::string("unknown error"));
        }
        return false;
    }

    // Writes the record file now, on the calling thread; a failure is logged and swallowed.
    template <StorageRecord T>
    static void SaveClassToLocal(const T& model) {
        SaveNow(T::TypeName, [&] { return SerialiseRecord(model); });
    }

    // Takes a copy of `model` as it is now and writes it on the background worker. Saves are
    // written one at a time in the order they were asked for.
    template <StorageRecord T>
    static void SaveClassToLocalAsync(const T& model) {
        SaveInBackground(T::TypeName, [copy = model] { return SerialiseRecord(copy); });
    }

    static void SaveFileToLocal(std::string_view name, std::string_view data);
    // Writes several texts now, on the calling thread, each as SaveFileToLocal would (its old
    // or its new content in full at any moment) but with one flush of the disk for them all
    // (AtomicFile::Batch): names are taken in the order given. A failure is logged; false then,
    // and the names not yet renamed keep their old content.
    static bool SaveFilesToLocal(const std::vector<std::pair<std::string, std::string>>& files);
    static void SaveFileToLocalAsync(std::string_view name, std::string data);
    // Writes the text on a thread of its own (under lockObj); the future holds the empty text
    // when the file was written, else why it could not be.
    static std::future<std::string> SaveFileToLocalInBackground(std::string name, std::string data);
    // Grows after every text this store has written (any of the ways above): a reader that keeps
    // what it parsed from a stored text reads it again once this has moved.
    static std::uint64_t TextSaves() { return textSaves_.load(std::memory_order_acquire); }

    // False (and `data` untouched) when there is no file; otherwise true and the stored text. A
    // file that cannot be read or decoded raises std::runtime_error (Tools::Nrbf::FormatError for
    // a damaged file) to the caller.
    static bool LoadFileFromLocal(std::string_view name, std::string& data);

    template <StorageRecord T>
    static void DeleteLocal(const T& /*model*/) {
        DeleteStoreFile(T::TypeName);
    }
    template <StorageRecord T>
    static void ClearLocalData() {
        DeleteStoreFile(T::TypeName);
    }

    // The engine's key-value preference store; a missing key reads as 0, "" or 0.0.
    static std::int32_t GetInt(std::string_view key);
    static void SetInt(std::string_view key, std::int32_t value);
    static std::string GetString(std::string_view key);
    static void SetString(std::string_view key, std::string_view value);
    static float GetFloat(std::string_view key);
    static void SetFloat(std::string_view key, float value);

    // Blocks until every background save asked for so far has been written (used at shutdown
    // and by tests).
    static void WaitForBackgroundSaves();

    template <StorageRecord T>
    static std::string SerialiseRecord(const T& model) {
        return Tools::Nrbf::Writer::WriteClass(LibraryName, T::TypeName, model.ToFields());
    }

  private:
    using Serialiser = std::function<std::string()>;

    static std::optional<std::vector<std::uint8_t>> ReadStoreFile(std::string_view name);
    // `text`: a stored text, counted by TextSaves() once written.
    static void SaveNow(std::string_view name, const Serialiser& serialise, bool text = false);
    static void SaveInBackground(std::string_view name, Serialiser serialise, bool text = false);
    static inline std::atomic<std::uint64_t> textSaves_{0};
    static void DeleteStoreFile(std::string_view name);
};
