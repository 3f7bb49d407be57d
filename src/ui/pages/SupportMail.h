#pragma once
// The diagnostic lines that close every mail to support (the contact mail of the main screen
// and the feedback mail of the rating dialog): twenty hyphens, then the backend user id, the
// application version, the device id, the region and the language, each line ending in "\n".
// A control character in a value is shown as "?", so no value can add a line.

#include <string>

class SupportMail {
  public:
    SupportMail() = delete;

    static constexpr const char* Separator = "--------------------";
    static constexpr const char* ContactSubject = "Tintora - ContactUs";
    // "{0} RateStar:{1}" with the mail title and the star count.
    static constexpr const char* RateSubjectFormat = "{0} RateStar:{1}";

    // The six lines for the running game.
    static std::string DiagnosticLines();
    // The six lines for the given facts.
    static std::string DiagnosticLines(const std::string& userId, const std::string& version,
                                       const std::string& deviceId, const std::string& country,
                                       const std::string& language);
};
