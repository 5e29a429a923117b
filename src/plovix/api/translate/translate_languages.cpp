/*
 * Holds the translation languages as pairs of code and native name, and maps a code or a system
 * locale onto them. The locale lookup relies on the name lookup to test whether a code is in the
 * table, so a new row is picked up by both. Chinese is the special case: it is listed only by
 * region, so script and then territory choose between its two entries.
 */
#include "plovix/api/translate/translate_languages.h"

namespace plovix {

// The table is built on the first call and shared afterwards; initialisation of a function-local
// static is thread-safe, and the returned reference stays valid until the program's static objects
// are destroyed. Rows keep the order written here.
const std::vector<std::pair<QString, QString>>& translateLanguages() {
  static const std::vector<std::pair<QString, QString>> table = [] {
    const char* const rows[][2] = {
        {"af", "Afrikaans"},
        {"sq", "Shqip"},
        {"am", "አማርኛ"},
        {"ar", "العربية"},
        {"hy", "Հայերեն"},
        {"az", "Azərbaycan dili"},
        {"eu", "Euskara"},
        {"be", "Беларуская"},
        {"bn", "বাংলা"},
        {"bs", "Bosanski"},
        {"bg", "Български"},
        {"ca", "Català"},
        {"ceb", "Cebuano"},
        {"ny", "Chichewa"},
        {"zh-cn", "简体中文"},
        {"zh-tw", "繁體中文"},
        {"co", "Corsu"},
        {"hr", "Hrvatski"},
        {"cs", "Čeština"},
        {"da", "Dansk"},
        {"nl", "Nederlands"},
        {"en", "English"},
        {"eo", "Esperanto"},
        {"et", "Eesti"},
        {"tl", "Filipino"},
        {"fi", "Suomi"},
        {"fr", "Français"},
        {"fy", "Frysk"},
        {"gl", "Galego"},
        {"ka", "ქართული"},
        {"de", "Deutsch"},
        {"el", "Ελληνικά"},
        {"gu", "ગુજરાતી"},
        {"ht", "Kreyòl ayisyen"},
        {"ha", "Hausa"},
        {"haw", "ʻŌlelo Hawaiʻi"},
        {"iw", "עברית"},
        {"hi", "हिन्दी"},
        {"hmn", "Hmoob"},
        {"hu", "Magyar"},
        {"is", "Íslenska"},
        {"ig", "Igbo"},
        {"id", "Bahasa Indonesia"},
        {"ga", "Gaeilge"},
        {"it", "Italiano"},
        {"ja", "日本語"},
        {"jw", "Jawa"},
        {"kn", "ಕನ್ನಡ"},
        {"kk", "Қазақ тілі"},
        {"km", "ខ្មែរ"},
        {"ko", "한국어"},
        {"ku", "Kurdî (Kurmancî)"},
        {"ky", "Кыргызча"},
        {"lo", "ລາວ"},
        {"la", "Latina"},
        {"lv", "Latviešu"},
        {"lt", "Lietuvių"},
        {"lb", "Lëtzebuergesch"},
        {"mk", "Македонски"},
        {"mg", "Malagasy"},
        {"ms", "Bahasa Melayu"},
        {"ml", "മലയാളം"},
        {"mt", "Malti"},
        {"mi", "Māori"},
        {"mr", "मराठी"},
        {"mn", "Монгол"},
        {"my", "မြန်မာ (ဗမာ)"},
        {"ne", "नेपाली"},
        {"no", "Norsk"},
        {"ps", "پښتو"},
        {"fa", "فارسی"},
        {"pl", "Polski"},
        {"pt", "Português"},
        {"ma", "ਪੰਜਾਬੀ"},
        {"ro", "Română"},
        {"ru", "Русский"},
        {"sm", "Gagana Samoa"},
        {"gd", "Gàidhlig"},
        {"sr", "Српски"},
        {"st", "Sesotho"},
        {"sn", "ChiShona"},
        {"sd", "سنڌي"},
        {"si", "සිංහල"},
        {"sk", "Slovenčina"},
        {"sl", "Slovenščina"},
        {"so", "Soomaali"},
        {"es", "Español"},
        {"su", "Basa Sunda"},
        {"sw", "Kiswahili"},
        {"sv", "Svenska"},
        {"tg", "Тоҷикӣ"},
        {"ta", "தமிழ்"},
        {"te", "తెలుగు"},
        {"th", "ไทย"},
        {"tr", "Türkçe"},
        {"uk", "Українська"},
        {"ur", "اردو"},
        {"uz", "Oʻzbekcha"},
        {"vi", "Tiếng Việt"},
        {"cy", "Cymraeg"},
        {"xh", "isiXhosa"},
        {"yi", "ייִדיש"},
        {"yo", "Yorùbá"},
        {"zu", "isiZulu"},
    };
    std::vector<std::pair<QString, QString>> out;
    for (const auto& row : rows)
      out.emplace_back(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
    return out;
  }();
  return table;
}

// Scans from the top and compares exactly, case included: "zh-cn" is found, while "ZH-CN" and "zh"
// give nullopt.
std::optional<QString> translateLanguageName(const QString& code) {
  for (const auto& [key, name] : translateLanguages())
    if (key == code) return name;
  return std::nullopt;
}

// Returns a code from the table, or nullopt when the language has no row under the code Qt
// reports. Territory counts only for Chinese, so Austrian German gives plain "de".
std::optional<QString> translateLanguageFromLocale(const QLocale& locale) {
  // QLocale reports current codes: "iw" reads as "he", "jw" as "jv".
  const QString code = QLocale::languageToCode(locale.language());
  if (translateLanguageName(code)) return code;
  // Chinese gets this far because the table has no bare "zh" row; any other unmatched language
  // ends here.
  if (code != QLatin1String("zh")) return std::nullopt;
  // The script outranks the territory: Traditional Han gives "zh-tw" even for a locale set in
  // mainland China.
  switch (locale.script()) {
    case QLocale::SimplifiedHanScript:
      return QStringLiteral("zh-cn");
    case QLocale::TraditionalHanScript:
      return QStringLiteral("zh-tw");
    default:
      break;
  }
  // Reached only when the script is neither of the two above. Hong Kong and Taiwan then give
  // "zh-tw", and any other territory gives "zh-cn".
  const QString country = QLocale::territoryToCode(locale.territory());
  return country == QLatin1String("HK") || country == QLatin1String("TW") ? QStringLiteral("zh-tw")
                                                                          : QStringLiteral("zh-cn");
}

}  // namespace plovix
