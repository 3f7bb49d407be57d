#pragma once
// The bridge to the phone's native layer: when first enabled it asks the native class for the
// device facts; the native side answers later, through the engine's message bridge, by calling
// FromAndroid on this component's object with the "$"-separated device text
// (brand$language$model$<unused>$timezone$locale$country), which goes into the backend's
// device values (OvraConfig). On the desktop the native class is sdk/native's AndroidBridge.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "sdk/native/DeviceBridge.h"

namespace ZorviFramework::Ovra {

class Qel2Android : public engine::Behaviour {
  public:
    // The number of fields of a complete device text.
    static constexpr std::size_t cfg_DeviceFieldCount = 7;
    static constexpr const char* cfg_LogTag = "[Qel2Android]";

    // False without the native object; otherwise what the native call returns.
    bool GetDeviceInfo();
    // Entry point of the native answer (main thread).
    void FromAndroid(const std::string& deviceContent);
    // A system notice; nothing without the native object.
    void ShowToast(const std::string& content);

    // The native object: made when the component starts (tests can supply their own facts
    // before that).
    void SetNativeFacts(native::DeviceFacts facts) { facts_ = std::move(facts); }
    bool hasNativeObject() const { return static_cast<bool>(_androidJavaObject); }

    bool OnMessage(std::string_view method, const std::string& argument) override;

  protected:
    void Start() override;

  private:
    std::unique_ptr<native::AndroidBridge> _androidJavaObject;
    std::optional<native::DeviceFacts> facts_;
};

}  // namespace ZorviFramework::Ovra
