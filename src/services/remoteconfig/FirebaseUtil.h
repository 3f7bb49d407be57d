#pragma once
// The cloud services as the game starts and uses them: the dependency check, crash reporting,
// the backend account (registration or renewal), the cloud sign-in with the backend's custom
// token and its delayed retry, push messages, the document store and remote configuration.
// The SDK itself is the stand-in in sdk/cloud/; its continuations arrive on the main thread.
//
// The push registration token is kept apart from the cloud sign-in token
// (OvraConfig::OVRA_PUSH_TOKEN), so a push registration never breaks the next sign-in.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "sdk/cloud/CloudAuth.h"
#include "sdk/cloud/CloudMessaging.h"
#include "sdk/cloud/DependencyStatus.h"
#include "sdk/cloud/Firestore.h"

namespace ZorviFramework {

class FirebaseUtil {
  public:
    using CallBack = std::function<void()>;
    using FailCallBack = std::function<void(const std::string&)>;
    using Fields = std::map<std::string, nlohmann::json>;

    // ---- start-up ------------------------------------------------------------------------
    // Checks the SDK's dependencies; when available runs the bootstrap, then the callback.
    static void InitFirebase(CallBack successCallBack);
    // The last dependency check came back available.
    static bool IsFirebaseInitialized();
    static cloud::DependencyStatus DependencyStatus();
    // The dependency check has answered.
    static bool IsDependencyChecked();
    static std::optional<cloud::CloudUser> CurrentUser();
    static void InitializeFirebaseComp();
    static void OnUserAuthComplete();
    static void AuthUser();
    static engine::Routine DelayAuthUser();
    static void InitializeMessage();
    static void OnTokenReceived(const cloud::TokenReceivedEventArgs& token);
    static void OnMessageReceived(const cloud::MessageReceivedEventArgs& message);
    static bool IsAuthUserDelayed();
    static bool IsMessageInitialized();
    // The last "serverParams" a push message brought.
    static std::optional<std::string> ServerParams();

    // ---- crash reports -----------------------------------------------------------------------
    static void InitCrashlytics();
    static void SetUserID(const std::string& userID);
    static void SetCustomData(const std::string& key, const std::string& value);
    static void LogMessage(const std::string& message);
    static void LogException(const std::string& exception);
    static void LinkFirebaseID2Adjust() {}

    // ---- document store ---------------------------------------------------------------------
    static void FireStore_SetDocument(const std::string& collection, const Fields& data);
    // Writes one document as `options` say (the default replaces it).
    static void FireStore_SetData(const std::string& collection, const std::string& document,
                                  const Fields& data,
                                  const cloud::SetOptions& options = cloud::SetOptions());
    static void FireStore_UpdateData(const std::string& collection, const std::string& document,
                                     const Fields& data);
    static void FireStore_UpdateData(const std::string& collection, const std::string& document,
                                     const std::string& field, const nlohmann::json& data);
    // The document's fields, on the main thread.
    static void FireStore_GetDocumentData(const std::string& collection,
                                          const std::string& document,
                                          std::function<void(const Fields&)> SuccessCallBack,
                                          FailCallBack failCallBack);
    // The same, the callbacks on the store's worker thread.
    static void FireStore_GetDocumentDataAsync(const std::string& collection,
                                               const std::string& document,
                                               std::function<void(const Fields&)> SuccessCallBack,
                                               FailCallBack failCallBack);
    // The document converted to T (T::FromFields(const Fields&) -> std::optional<T>).
    template <class T>
    static void FireStore_GetDocumentData(const std::string& collection,
                                          const std::string& document,
                                          std::function<void(const T&)> SuccessCallBack,
                                          FailCallBack failCallBack) {
        FireStore_GetDocumentData(
            collection, document,
            [SuccessCallBack, failCallBack](const Fields& fields) {
                ConvertAndCall<T>(fields, SuccessCallBack, failCallBack);
            },
            failCallBack);
    }
    // The same, the callbacks on the store's worker thread.
    template <class T>
    static void FireStore_GetDocumentDataAsync(const std::string& collection,
                                               const std::string& document,
                                               std::function<void(const T&)> SuccessCallBack,
                                               FailCallBack failCallBack) {
        FireStore_GetDocumentDataAsync(
            collection, document,
            [SuccessCallBack, failCallBack](const Fields& fields) {
                ConvertAndCall<T>(fields, SuccessCallBack, failCallBack);
            },
            failCallBack);
    }
    // Every document of the collection converted to T, in the store's order.
    template <class T>
    static void FireStore_GetCollections(const std::string& collection,
                                         std::function<void(const std::vector<T>&)> SuccessCallBack,
                                         FailCallBack failCallBack) {
        GetCollectionFields(collection, ListConverter<T>(SuccessCallBack), failCallBack, true);
    }
    template <class T>
    static void FireStore_GetCollectionsAsync(
        const std::string& collection, std::function<void(const std::vector<T>&)> SuccessCallBack,
        FailCallBack failCallBack) {
        GetCollectionFields(collection, ListConverter<T>(SuccessCallBack), failCallBack, false);
    }

    // ---- remote configuration ----------------------------------------------------------------
    // Registers the defaults, fetches and activates; OnSuccess once after activation.
    static void InitRemoteConfig(CallBack OnSuccess);
    static void InitSetDefaultParams();
    // Registers more defaults (the CDN loader's "cdn_config"); earlier keys are kept.
    static void SetDefaults(const std::map<std::string, std::string>& defaults);
    static void InitFetchDataAsync();
    static bool IsFetchRemoteConfigSuccess();
    // "defaults", "fetched" (not activated yet) or "activated".
    static std::string RemoteConfigState();
    // The remote-configuration defaults this start-up registers, in order.
    static std::vector<std::pair<std::string, std::string>> DefaultParams();
    // Hours of a fetched value's cache age.
    static constexpr int cfg_CacheHours = 2;

    // The current value of `key`, without fallback. A key without a value reads as the empty
    // text, false or 0. A value that does not read as the asked type throws
    // std::invalid_argument, as the SDK's own conversions do.
    static std::string GetRemoteStringValue(const std::string& key);
    static bool GetRemoteBooleanValue(const std::string& key);
    static int64_t GetRemoteLongValue(const std::string& key);
    // The 64-bit value narrowed to its low 32 bits.
    static int32_t GetRemoteIntValue(const std::string& key);
    static double GetRemoteDoubleValue(const std::string& key);

    // ---- tests -------------------------------------------------------------------------------
    // Sets the dependency status as a check would have (true: available).
    static void SetInitialized(bool initialized);
    // Sets the activated (text) value of a key, as a completed fetch would.
    static void SetActivatedValue(const std::string& key, const std::string& value);
    static void ClearActivatedValues();
    // Back to the state before InitFirebase.
    static void ResetForTests();

  private:
    template <class T>
    static void ConvertAndCall(const Fields& fields, const std::function<void(const T&)>& success,
                               const FailCallBack& fail) {
        if (std::optional<T> value = T::FromFields(fields)) {
            if (success)
                success(*value);
        } else if (fail) {
            fail("conver to is null");
        }
    }
    template <class T>
    static std::function<void(const std::vector<Fields>&)> ListConverter(
        std::function<void(const std::vector<T>&)> success) {
        return [success](const std::vector<Fields>& documents) {
            std::vector<T> list;
            for (const Fields& f : documents) {
                if (std::optional<T> value = T::FromFields(f))
                    list.push_back(std::move(*value));
            }
            if (success)
                success(list);
        };
    }
    static void GetDocumentFields(const std::string& collection, const std::string& document,
                                  std::function<void(const Fields&)> success, FailCallBack fail,
                                  bool onMainThread);
    static void GetCollectionFields(const std::string& collection,
                                    std::function<void(const std::vector<Fields>&)> success,
                                    FailCallBack fail, bool onMainThread);
};

}  // namespace ZorviFramework
