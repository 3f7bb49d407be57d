#pragma once
// Short messages to the player ("Ads not ready.", the cheat-mode notes): a small panel with one
// line that slides up a little, stays for a second and disappears. A new tip replaces the one
// on screen and restarts its time.
//
//   TipMgr::GetInstance().ShowTips("Ads not ready.");
//   TipMgr::GetInstance().ShowTips("{0} left", {FormatArg-able values...});

#include <any>
#include <string>
#include <vector>

#include "core/StringFormat.h"

class TipMgr {
  public:
    using FormatArgs = std::vector<ZorviFramework::FormatArg>;

    static TipMgr& GetInstance();

    // Shows `content` as it is.
    void ShowTips(const std::string& content);
    // Shows `content` formatted with `formatStr`.
    void ShowTips(const std::string& content, FormatArgs formatStr);

    // The list handed to the tip page: the content, then the arguments when there are any.
    const std::vector<std::any>& list() const { return list_; }

  private:
    TipMgr() = default;
    std::vector<std::any> list_;
};
