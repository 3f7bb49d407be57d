#pragma once

#include <string>

namespace ZorviFramework::Ovra {

// What happened to a push message on the device.
enum class EventType { DeviceReceive = 0, DeviceOpen = 1 };

// "DeviceReceive" or "DeviceOpen".
std::string EventTypeName(EventType type);

}  // namespace ZorviFramework::Ovra
