/*
 * Decides from the system text whether iOS is at least 14.5, and adds a translated ad-tracking
 * notice to the localization files of an Xcode project. For the notice, WriteLanguage fills the
 * dictionary, builds one file path for each language code and has WriteFile append the line. Files
 * that do not exist are logged and skipped, not created.
 */
#include "services/native/iOSUtil.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "diagnostics/Debuger.h"
#include "engine/platform/Application.h"

namespace ZorviFramework {

namespace {

// The whole part must be a number: "14" gives 14, while "", "5b" or a value too large for int
// gives 0. from_chars stops at the first other character, so the end test is what rejects "5b".
int ParsePart(std::string_view part) {
    int value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return ec == std::errc() && end == part.data() + part.size() ? value : 0;
}

}  // namespace

bool iOSUtil::IosIsreater14_5() {
    return IosIsreater14_5(engine::SystemInfo::operatingSystem());
}

// Version 14.5 itself counts as greater, since the test is minor > 4. "iOS 14.5.1" gives major 14,
// minor 5 and true; "iOS 14.4" gives false; "iOS 15" has no dot, so minor stays 0 and the major
// number decides.
bool iOSUtil::IosIsreater14_5(std::string_view operatingSystem) {
    // "iOS 14.5.1": the system name and a blank first.
    const std::string_view version =
        operatingSystem.size() > 4 ? operatingSystem.substr(4) : std::string_view();
    const auto dot = version.find('.');
    const int major = ParsePart(version.substr(0, dot));
    int minor = 0;
    if (dot != std::string_view::npos) {
        const std::string_view rest = version.substr(dot + 1);
        // Cuts at the next dot, so "5.1" is read as 5; the uncut rest would fail in ParsePart and
        // give 0.
        minor = ParsePart(rest.substr(0, rest.find('.')));
    }
    return major > 14 || (major == 14 && minor > 4);
}

// Assignment replaces the whole map, so filling it again leaves no old entries. The keys become
// folder names in WriteLanguage and must match the project's .lproj folders for a text to be
// written.
void iOSUtil::Init_dictionary(std::map<std::string, std::string>& dictionary) {
    dictionary = {
        {"ar", "بالسماح بالتتبع، سنتمكن من تخصيص الإعلانات التي تظهر لك في هذه اللعبة بشكل أفضل."},
        {"zh", "允许跟踪后，我们可以更好地为你定制本游戏中展示的广告。"},
        {"zh-HK", "允許追蹤後，我們可以更好地為你度身訂造本遊戲中顯示的廣告。"},
        {"zh-TW", "允許追蹤後，我們可以更妥善地為你量身打造本遊戲中顯示的廣告。"},
        {"da", "Ved at tillade sporing kan vi bedre tilpasse de annoncer, du ser i dette spil."},
        {"de",
         "Wenn du Tracking erlaubst, können wir die Werbung in diesem Spiel besser auf dich "
         "zuschneiden."},
        {"el",
         "Επιτρέποντας την παρακολούθηση, μπορούμε να προσαρμόζουμε καλύτερα τις "
         "διαφημίσεις που βλέπετε σε αυτό το παιχνίδι."},
        {"en",
         "By allowing tracking, we'll be able to better tailor ads served to you on this "
         "game."},
        {"es",
         "Si permites el seguimiento, podremos adaptar mejor los anuncios que ves en este "
         "juego."},
        {"fi",
         "Kun sallit seurannan, voimme kohdentaa tässä pelissä näkyviä mainoksia sinulle "
         "paremmin."},
        {"fr",
         "En autorisant le suivi, nous pourrons mieux adapter les publicités que vous voyez "
         "dans ce jeu."},
        {"he", "אם תאפשרו מעקב, נוכל להתאים טוב יותר את המודעות שמוצגות לכם במשחק הזה."},
        {"id",
         "Dengan mengizinkan pelacakan, kami dapat menyesuaikan iklan yang kamu lihat di "
         "game ini dengan lebih baik."},
        {"is",
         "Með því að leyfa rakningu getum við sniðið auglýsingarnar sem þú sérð í þessum "
         "leik betur að þér."},
        {"it",
         "Consentendo il tracciamento, potremo personalizzare meglio gli annunci che vedi in "
         "questo gioco."},
        {"ja",
         "トラッキングを許可すると、このゲームで表示される広告をあなたに合わせて最適化できます。"},
        {"ko", "추적을 허용하면 이 게임에서 표시되는 광고를 회원님께 더 잘 맞출 수 있습니다."},
        {"ms",
         "Dengan membenarkan penjejakan, kami dapat menyesuaikan iklan yang anda lihat dalam "
         "permainan ini dengan lebih baik."},
        {"nb", "Når du tillater sporing, kan vi tilpasse annonsene du ser i dette spillet bedre."},
        {"nl",
         "Als je tracking toestaat, kunnen we de advertenties in deze game beter op jou "
         "afstemmen."},
        {"pl",
         "Zezwalając na śledzenie, pozwolisz nam lepiej dopasować reklamy wyświetlane w tej "
         "grze."},
        {"pt",
         "Ao permitir o rastreamento, poderemos adaptar melhor os anúncios exibidos para "
         "você neste jogo."},
        {"ru",
         "Разрешив отслеживание, вы позволите нам лучше подбирать рекламу, которую вы "
         "видите в этой игре."},
        {"sv",
         "Genom att tillåta spårning kan vi bättre anpassa annonserna du ser i det här "
         "spelet."},
        {"th", "เมื่ออนุญาตการติดตาม เราจะปรับโฆษณาที่แสดงให้คุณเห็นในเกมนี้ได้ตรงใจยิ่งขึ้น"},
        {"tl",
         "Sa pagpayag sa pagsubaybay, mas maiaangkop namin ang mga ad na ipinapakita sa iyo "
         "sa larong ito."},
        {"tr",
         "İzlemeye izin verirsen bu oyunda gördüğün reklamları sana daha iyi "
         "uyarlayabiliriz."},
        {"vi",
         "Khi cho phép theo dõi, chúng tôi có thể điều chỉnh quảng cáo hiển thị cho bạn "
         "trong trò chơi này phù hợp hơn."},
    };
}

void iOSUtil::WriteLanguage() {
    const std::filesystem::path data(engine::Application::persistentDataPathAsIs());
    // The project folder is taken as a sibling of the data folder: /a/data leads to /a/xcode. The
    // count returned by the overload is dropped.
    WriteLanguage((data.parent_path() / "xcode").string());
}

int iOSUtil::WriteLanguage(const std::string& ProjectPath) {
    Init_dictionary(_dictionary);
    int written = 0;
    for (const auto& [code, text] : _dictionary) {
        // Code "de" leads to de.lproj/InfoPlist.strings under the project's localization folder.
        const std::filesystem::path file = std::filesystem::path(ProjectPath) /
                                           cfg_LocalizationFolder / (code + ".lproj") /
                                           "InfoPlist.strings";
        if (WriteFile(file.string(), text)) {
            Debuger::Log(code + "语言追加成功");
            ++written;
        }
    }
    // Counts the files written, not the languages tried: a project that has just the en and de
    // files gives 2.
    return written;
}

bool iOSUtil::WriteFile(const std::string& path, const std::string& value) {
    std::error_code ec;
    // The error_code form reports trouble without throwing; a path that cannot be examined counts
    // as absent.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debuger::LogError("路径文件不存在" + path);
        return false;
    }
    // Append mode keeps the entries already in the file, and each run adds its line after them.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // The leading line break keeps the entry off an unfinished last line. The value goes in
    // without escaping, so it must not hold a double quote.
    out << "\nNSUserTrackingUsageDescription=\"" << value << "\";";
    // A file that could not be opened leaves the stream in a failed state, which gives false.
    return static_cast<bool>(out);
}

}  // namespace ZorviFramework
