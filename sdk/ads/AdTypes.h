#pragma once
// What the ad-mediation SDK hands to its listeners.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ads {

enum class AdFormat { Banner = 0, MRec = 1, Interstitial = 2, Rewarded = 3 };

// Whether the SDK's consent dialog applies where the player is.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

enum class BannerPosition { TopCenter = 0, BottomCenter = 1 };

// The life of one ad unit's ad.
enum class AdState { Idle = 0, Loading = 1, Loaded = 2, Showing = 3 };

const char* ToString(AdFormat format);
const char* ToString(AdState state);

// One ad as the mediation reports it.
struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;  // differs for every ad the network serves
    double revenue = 0;              // US dollars, of this impression
    std::string revenuePrecision;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
    std::string adLoadFailureInfo;
};

struct Reward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
};

// A list of listeners of one SDK event, called in the order they were added.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    AdEvent& operator+=(Handler handler) {
        if (handler)
            handlers_.push_back(std::move(handler));
        return *this;
    }
    void Invoke(const Args&... args) const {
        // A handler may subscribe more handlers: walk a copy.
        const auto handlers = handlers_;
        for (const auto& handler : handlers)
            handler(args...);
    }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace ads
