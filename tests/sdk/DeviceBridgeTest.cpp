// The desktop native layer's device text: fields cleaned and bounded, Android order, locale
// parts.
#include "sdk/native/DeviceBridge.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using native::CleanField;
using native::DeviceFacts;

// Feeds fixed inputs to the functions that clean device fields, join them into one text, split a
// locale name and look for a light sensor. The joined text separates its fields with a dollar
// sign, so cleaning removes that sign from the values; one left inside would move each later field
// along. Lengths are counted in bytes but cut between whole UTF-8 characters. The sensor test
// builds its own folder tree and passes its root in, so the machine's real sensors play no part.
TEST(DeviceBridge, FieldsLoseDollarsAndControlsAndAreBounded) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::string longAscii(200, 'a');
    // 40 two-byte characters (80 bytes): cut at 64 bytes, on a character boundary.
    std::string longUtf8;
    for (int i = 0; i < 40; ++i)
        longUtf8 += "é";
    const Case cases[] = {
        {"plain", "Lenovo", "Lenovo"},
        {"dollar would shift fields", "Acme$Corp$", "AcmeCorp"},
        {"controls", "Model\n\tX\x7f", "ModelX"},
        {"long ascii", longAscii, std::string(native::cfg_MaxFieldLength, 'a')},
        {"long utf-8", longUtf8, longUtf8.substr(0, 64)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::string got = CleanField(c.in);
        EXPECT_EQ(got, c.out) << c.name;
        EXPECT_LE(got.size(), native::cfg_MaxFieldLength) << c.name;
    }
    // An odd cut point must step back rather than split "é".
    const std::string odd = "x" + longUtf8;  // 'x' then 80 bytes: byte 64 is mid-character
    const std::string cut = CleanField(odd);
    // One byte for 'x' and 31 characters of two bytes make 63; the next character would end at
    // byte 65, over the limit of 64.
    EXPECT_EQ(cut.size(), 63u);
    EXPECT_EQ(cut, odd.substr(0, 63));
}

TEST(DeviceBridge, TextHasSevenFieldsInTheAndroidOrder) {
    DeviceFacts facts{"Ac$me", "pt", "Box 9", "Europe/Lisbon", "pt_BR", "BR"};
    // Six separators make seven fields. The fourth is empty, hence the double dollar, and the
    // maker "Ac$me" loses its own dollar on the way in.
    EXPECT_EQ(native::AndroidDeviceText(facts), "Acme$pt$Box 9$$Europe/Lisbon$pt_BR$BR");
}

TEST(DeviceBridge, LocaleNamesGiveLanguageLocaleAndCountry) {
    struct Case {
        const char* in;
        const char* language;
        const char* locale;
        const char* country;
    };
    // The encoding after the dot and the modifier after the at sign are dropped. A name without a
    // country keeps an empty one, while "C" and an empty name fall back to US English.
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt", "pt_BR", "BR"},
        {"de_DE@euro", "de", "de_DE", "DE"},
        {"ja", "ja", "ja", ""},
        {"C", "en", "en_US", "US"},
        {"", "en", "en_US", "US"},
    };
    for (const Case& c : cases) {
        // Fresh facts for each case, so a field left unset cannot pass on the value of the case
        // before.
        DeviceFacts facts;
        native::ApplyLocale(c.in, facts);
        EXPECT_EQ(facts.language, c.language) << c.in;
        EXPECT_EQ(facts.locale, c.locale) << c.in;
        EXPECT_EQ(facts.country, c.country) << c.in;
    }
}

}  // namespace

namespace {

TEST(DeviceBridge, ALightSensorIsAnIioDeviceWithAnIlluminanceChannel) {
    const auto root =
        std::filesystem::temp_directory_path() / ("tintora-iio-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, as the first check needs
    // the folder to be absent.
    std::filesystem::remove_all(root);
    EXPECT_FALSE(native::HasLightSensor(root)) << "no sensor folder at all";
    std::filesystem::create_directories(root / "iio:device0");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next check.
    std::ofstream(root / "iio:device0" / "in_accel_x_raw") << "1\n";
    EXPECT_FALSE(native::HasLightSensor(root)) << "an accelerometer is no light sensor";
    std::filesystem::create_directories(root / "iio:device1");
    std::ofstream(root / "iio:device1" / "in_illuminance_raw") << "120\n";
    EXPECT_TRUE(native::HasLightSensor(root));
    std::filesystem::remove_all(root);
}

}  // namespace
