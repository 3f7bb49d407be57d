/*
 * Turns a slider's value into display text; the caller passes the separator, usually the one
 * chosen here from the system language.
 */
#include "cheat/SliderValueGetter.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/Application.h"

std::string SliderValueGetter::Format(float value, bool isFloor, char decimalSeparator) {
    char buffer[64];
    if (isFloor) {
        // Truncated first because "%.0f" alone would round: 3.7 gives "3" and -3.7 gives "-3".
        std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(static_cast<double>(value)));
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    std::string text = buffer;
    // 3.7 is printed as "3.70" and becomes "3,70" with a comma; text without a dot stays
    // unchanged.
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        text[dot] = decimalSeparator;
    }
    return text;
}

char SliderValueGetter::DeviceDecimalSeparator() {
    switch (engine::Application::systemLanguage()) {
        case engine::SystemLanguage::French:
        case engine::SystemLanguage::German:
        case engine::SystemLanguage::Italian:
        case engine::SystemLanguage::Portuguese:
        case engine::SystemLanguage::Russian:
        case engine::SystemLanguage::Spanish:
            return ',';
        default:
            return '.';
    }
}
