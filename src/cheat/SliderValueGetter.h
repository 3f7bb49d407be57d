#pragma once
// The text beside a console slider: a whole number for whole-number sliders, otherwise two
// decimals written the way the device's locale writes numbers ("3.70", or "3,70" where the
// locale puts a comma before the decimals).

#include <string>

class SliderValueGetter {
  public:
    static std::string Format(float value, bool isFloor, char decimalSeparator);
    // The decimal separator of the device's locale (from the system language).
    static char DeviceDecimalSeparator();
};
