#pragma once
// The phone's native layer on the desktop. On a phone a small native class answers the game's
// question for the device facts with one text of "$"-separated fields, later, through the
// engine's message bridge to a named scene object. This one does the same from the machine and
// its locale:
//
//   brand$language$model$$timezone$locale$country        (the Android order; field 3 unused)
//
// Every field is stripped of "$" (the text has no escaping) and of control characters, and cut
// to cfg_MaxFieldLength bytes, so whatever the machine reports cannot shift the fields or grow
// the text without bound. The answer is queued on the message bridge, so it reaches the object
// at the start of the next frame, on the main thread, as the phone's answer would.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace native {

inline constexpr std::size_t cfg_MaxFieldLength = 64;

// The facts the device text carries.
struct DeviceFacts {
    std::string brand;
    std::string language;  // "en"
    std::string model;
    std::string timezone;  // "Europe/Berlin"
    std::string locale;    // "en_US"
    std::string country;   // "US"
};

// Facts of this machine: brand and model from the firmware's description when the system
// offers it ("PC" otherwise), language, locale and country from LC_ALL / LC_MESSAGES / LANG,
// time zone from TZ, /etc/timezone or the /etc/localtime link ("UTC" otherwise).
DeviceFacts MachineFacts();

// The locale parts of a locale name: "pt_BR.UTF-8" -> language "pt", locale "pt_BR",
// country "BR". A name without a region gives an empty country.
void ApplyLocale(std::string_view localeName, DeviceFacts& facts);

// One field as it may appear in the text: without "$" and control characters, at most
// cfg_MaxFieldLength bytes (never cutting a UTF-8 sequence in two).
std::string CleanField(std::string_view field);

// The Android-order text of the facts.
std::string AndroidDeviceText(const DeviceFacts& facts);

// Whether the machine has a light sensor (an industrial-I/O device with an illuminance
// channel under `iioRoot`), as a phone's sensor service would report it.
bool HasLightSensor(const std::filesystem::path& iioRoot = "/sys/bus/iio/devices");

// The native class behind the game's Android bridge ("com.zorvi.qel2android.qel2android").
class AndroidBridge {
  public:
    static constexpr const char* cfg_ClassName = "com.zorvi.qel2android.qel2android";
    // The method the answer calls on the receiving object.
    static constexpr const char* cfg_AnswerMethod = "FromAndroid";

    // Answers to the scene object of this name.
    explicit AndroidBridge(std::string receiverObject, DeviceFacts facts = MachineFacts());

    // Queues the device text for the receiver; false when no engine runs to deliver it.
    bool getDeviceInfo() const;
    // A short system notice: written to the log. Always true, as the phone answers.
    bool showToast(const std::string& content) const;

    const DeviceFacts& facts() const { return facts_; }

  private:
    std::string receiver_;
    DeviceFacts facts_;
};

}  // namespace native
