#pragma once
// Device facts for the support and feedback mails, and a rough performance tier.

#include <optional>
#include <string>

class DeviceInfo {
  public:
    // The two-letter code of the device's region, upper case: the country the native layer
    // reported, else the region of the machine's locale; "US" when neither names one.
    static std::string GetCountry();
    // The device's unique identifier.
    static std::string GetDeviceID();
    // Makes the single instance with its fixed figures (once).
    static void Init();
    // 1 (weak) to 3 (strong) from the instance's figures (made first when needed).
    static int GetDeviceLevel();

    struct Figures {
        int graphicsMemory = 8000;
        int shaderLevel = 50;
        int processorCount = 8;
        int processorFrequency = 10000;
        int systemMemory = 12000;
    };
    // The tier of a set of figures.
    static int LevelOf(const Figures& figures);

  private:
    static inline std::optional<Figures> _instance;
};
