// iostexts PROJECT_PATH: appends the tracking-consent explanation of every language to
// PROJECT_PATH/Localization/<code>.lproj/InfoPlist.strings (files that do not exist are
// reported and skipped). Exit status 0 when every language was written, 1 otherwise, 2 on
// wrong usage.
#include <iostream>
#include <map>

#include "diagnostics/Debuger.h"
#include "services/native/iOSUtil.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: iostexts PROJECT_PATH\n";
        return 2;
    }
    Debuger::EnableLog = true;
    std::map<std::string, std::string> all;
    ZorviFramework::iOSUtil::Init_dictionary(all);
    const int written = ZorviFramework::iOSUtil::WriteLanguage(argv[1]);
    std::cout << written << " of " << all.size() << " languages written\n";
    return written == static_cast<int>(all.size()) ? 0 : 1;
}
