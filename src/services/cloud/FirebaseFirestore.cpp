// FirebaseUtil: the cloud document store.
#include "diagnostics/GameLog.h"
#include "sdk/cloud/Firestore.h"
#include "services/remoteconfig/FirebaseUtil.h"

namespace ZorviFramework {

namespace {

// Starts from an explicit object because a default json is null: an empty field map then gives {}
// and not null.
nlohmann::json ToObject(const FirebaseUtil::Fields& fields) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : fields)
        j[k] = v;
    return j;
}

// Data that is not an object gives no fields. Without the test an array would come through items()
// with its indexes as keys, [5] turning into {"0": 5}.
FirebaseUtil::Fields ToFields(const nlohmann::json& j) {
    FirebaseUtil::Fields fields;
    if (j.is_object()) {
        for (const auto& [k, v] : j.items())
            fields[k] = v;
    }
    return fields;
}

}  // namespace

// Takes no document name, unlike FireStore_SetData. The write methods here have no callbacks and
// no try block, so the outcome of a write is not passed back and an exception goes on to the
// caller.
void FirebaseUtil::FireStore_SetDocument(const std::string& collection, const Fields& data) {
    cloud::Firestore::DefaultInstance().AddDocument(collection, ToObject(data));
}

void FirebaseUtil::FireStore_SetData(const std::string& collection, const std::string& document,
                                     const Fields& data, const cloud::SetOptions& options) {
    cloud::Firestore::DefaultInstance().SetDocument(collection, document, ToObject(data), options);
}

void FirebaseUtil::FireStore_UpdateData(const std::string& collection, const std::string& document,
                                        const Fields& data) {
    cloud::Firestore::DefaultInstance().UpdateDocument(collection, document, ToObject(data));
}

void FirebaseUtil::FireStore_UpdateData(const std::string& collection, const std::string& document,
                                        const std::string& field, const nlohmann::json& data) {
    // The double braces make a one-member object: field "score" with data 7 becomes {"score": 7}.
    cloud::Firestore::DefaultInstance().UpdateDocument(collection, document, {{field, data}});
}

// Shared body of the two document getters. A fault calls fail and logs; an absent document calls
// fail without logging; otherwise success gets the converted fields. Either callback may be empty,
// and calling an empty std::function would throw, hence the test before each call.
void FirebaseUtil::GetDocumentFields(const std::string& collection, const std::string& document,
                                     std::function<void(const Fields&)> success, FailCallBack fail,
                                     bool onMainThread) {
    try {
        cloud::Firestore::DefaultInstance().GetDocument(
            collection, document,
            [success, fail](const cloud::DocumentSnapshot& snapshot) {
                if (snapshot.IsFaulted) {
                    if (fail)
                        fail(snapshot.error);
                    GameLog::LogError(snapshot.error);
                    return;
                }
                if (!snapshot.Exists) {
                    if (fail)
                        fail("no document exist");
                    return;
                }
                if (success)
                    success(ToFields(snapshot.Data));
            },
            onMainThread);
    } catch (const std::exception& e) {
        // Reached when GetDocument throws. The lambda took copies of the callbacks, so fail can
        // still be called here.
        if (fail)
            fail(e.what());
        GameLog::LogError(std::string(e.what()));
    }
}

void FirebaseUtil::GetCollectionFields(const std::string& collection,
                                       std::function<void(const std::vector<Fields>&)> success,
                                       FailCallBack fail, bool onMainThread) {
    try {
        cloud::Firestore::DefaultInstance().GetCollection(
            collection,
            [success, fail](const cloud::QuerySnapshot& snapshot) {
                if (snapshot.IsFaulted) {
                    if (fail)
                        fail(snapshot.error);
                    GameLog::LogError(snapshot.error);
                    return;
                }
                // There is no existence test as for a single document: a collection without
                // documents ends in success with an empty vector. The order follows
                // snapshot.Documents.
                std::vector<Fields> documents;
                for (const auto& d : snapshot.Documents)
                    documents.push_back(ToFields(d.Data));
                if (success)
                    success(documents);
            },
            onMainThread);
    } catch (const std::exception& e) {
        if (fail)
            fail(e.what());
        GameLog::LogError(std::string(e.what()));
    }
}

void FirebaseUtil::FireStore_GetDocumentData(const std::string& collection,
                                             const std::string& document,
                                             std::function<void(const Fields&)> SuccessCallBack,
                                             FailCallBack failCallBack) {
    // Differs from FireStore_GetDocumentDataAsync in the last argument alone: true for
    // onMainThread here, false there.
    GetDocumentFields(collection, document, std::move(SuccessCallBack), std::move(failCallBack),
                      true);
}

void FirebaseUtil::FireStore_GetDocumentDataAsync(
    const std::string& collection, const std::string& document,
    std::function<void(const Fields&)> SuccessCallBack, FailCallBack failCallBack) {
    GetDocumentFields(collection, document, std::move(SuccessCallBack), std::move(failCallBack),
                      false);
}

}  // namespace ZorviFramework
