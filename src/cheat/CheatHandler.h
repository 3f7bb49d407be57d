#pragma once
// The console's built-in tasks. `CheatHandler` registers them when the console is set up:
// the "Info" set (`MainCategory_GameInfo`), then the advertising tasks of the ad service.

#include <string>

class CheatController;

class ICheatHandler {
  public:
    virtual ~ICheatHandler() = default;
    virtual void Init(CheatController& manager) = 0;
};

class ICheatCategory {
  public:
    virtual ~ICheatCategory() = default;
    virtual std::string Category() const = 0;
    virtual void InitCategory(CheatController& manager) = 0;
};

// "Info": the version, the backend user id, and the backend device and app ids with buttons
// that copy them to the clipboard.
class MainCategory_GameInfo : public ICheatCategory {
  public:
    std::string Category() const override { return "Info"; }
    void InitCategory(CheatController& manager) override;
};

class CheatHandler : public ICheatHandler {
  public:
    void Init(CheatController& manager) override;
};
