#pragma once
// Build-time helper of the iOS project (the tool tools/iostexts runs it; the game never does):
// writes the tracking-consent explanation, in 28 languages, into the InfoPlist.strings files of
// the generated Xcode project, and tells whether an iOS version asks for that consent (14.5
// and later).

#include <map>
#include <string>
#include <string_view>

namespace ZorviFramework {

class iOSUtil {
  public:
    iOSUtil() = delete;

    // The folder of the localisation files inside the Xcode project.
    static constexpr const char* cfg_LocalizationFolder = "Localization";

    // iOS 14.5 or later, from the engine's operating-system description ("iOS 14.5.1").
    static bool IosIsreater14_5();
    static bool IosIsreater14_5(std::string_view operatingSystem);

    // Fills `dictionary` with language code -> explanation (28 entries).
    static void Init_dictionary(std::map<std::string, std::string>& dictionary);
    // The project in the folder "xcode" beside the game's data folder.
    static void WriteLanguage();
    // Appends every language's explanation to
    // <ProjectPath>/Localization/<code>.lproj/InfoPlist.strings; a missing file is logged and
    // that language skipped. Returns how many languages were written.
    static int WriteLanguage(const std::string& ProjectPath);
    // Appends "\nNSUserTrackingUsageDescription=\"<value>\";" to an existing file; a missing
    // file is logged ("路径文件不存在" and the path) and left alone. True when written.
    static bool WriteFile(const std::string& path, const std::string& value);

  private:
    static inline std::map<std::string, std::string> _dictionary;
};

}  // namespace ZorviFramework
