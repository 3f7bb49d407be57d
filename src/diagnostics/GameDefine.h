#pragma once
// Framework-wide constants: the company name and the names of the build switches.

namespace ZorviFramework {

class GameDefine {
  public:
    static constexpr const char* CompanyName = "zorvi";

    // Names of the build switches. MACRO_LOG turns on the info, warning and assert forms of
    // the framework log; the other two are declared for build scripts and govern nothing.
    static constexpr const char* MACRO_LOG = "ENABLE_LOG";
    static constexpr const char* MACRO_DEBUG = "DEBUG";
    static constexpr const char* MACRO_RELEASE = "RELEASE";

    // Whether this build was made with ENABLE_LOG (fixed when the program is built).
#if defined(ENABLE_LOG)
    static constexpr bool LogEnabled = true;
#else
    static constexpr bool LogEnabled = false;
#endif
};

}  // namespace ZorviFramework
