#pragma once
// The social network's SDK as this machine plays it: initialisation with a completion and a
// cover callback, the initialised flag, app activation, the advertiser-id and automatic-event
// switches, and app events with an optional value to sum and parameters. What it would send
// is written to <data>/outbox/social.jsonl. The cover (the SDK showing itself over the game)
// is played through Cover(shown).

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace social {

class SocialSdk {
  public:
    using Value = std::variant<std::string, long long, double>;
    using Parameters = std::vector<std::pair<std::string, Value>>;
    using InitCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;

    static SocialSdk& Instance();

    // Completes on the engine's next frame end (at once without an engine): initialised when
    // the network lets it (SetInitOutcome), then onInitComplete. The cover callback is kept.
    void Init(InitCallback onInitComplete, HideCallback onHideUnity);
    bool IsInitialized() const { return initialized_; }
    void ActivateApp();
    void SetAdvertiserIDCollectionEnabled(bool enabled);
    void SetAutoLogAppEventsEnabled(bool enabled);
    bool advertiserIdCollection() const { return advertiserId_; }
    bool autoLogAppEvents() const { return autoLog_; }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                     const Parameters& parameters = {});

    // ---- the simulated SDK ------------------------------------------------------------------
    // Whether the next initialisation succeeds (default: yes).
    void SetInitOutcome(bool succeeds) { initSucceeds_ = succeeds; }
    // The SDK covers (shown false) or uncovers (true) the game: the cover callback runs.
    // False when no cover callback is known.
    bool Cover(bool isGameShown);
    int inits() const { return inits_; }

    void Reset() { *this = SocialSdk(); }

  private:
    SocialSdk() = default;
    bool initialized_ = false;
    bool initSucceeds_ = true;
    bool advertiserId_ = false;
    bool autoLog_ = false;
    int inits_ = 0;
    HideCallback onHide_;
};

}  // namespace social
