// The readers of outside input below the app: the session cookie string
// and the root page's cookie script, and safe file names.

#include "app_checks.h"
#include "ketrion/auth/cookies.h"
#include "platform/files/safe_file_name.h"

#include <set>
#include <stdexcept>

namespace fuzzing {

namespace {

void require(bool holds, const char* rule) {
  if (!holds) throw Broken(rule);
}

}  // namespace

QString decodeText(std::string_view input) {
  // The first byte is read below, so empty input has to leave here.
  if (input.empty()) return {};
  const std::string_view rest = input.substr(1);
  if (static_cast<unsigned char>(input.front()) % 2 == 0)
    return QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
  // Two bytes make one unit and an odd last byte is dropped: five bytes give two units. Lone
  // surrogates can arise this way, which the UTF-8 branch cannot produce.
  return QString(reinterpret_cast<const QChar*>(rest.data()),
                 static_cast<qsizetype>(rest.size() / 2));
}

// The same bytes are read twice, as a cookie string and as a page with a script. Only the script
// reader may refuse; an exception from the first leaves the check.
void checkCookies(std::string_view input) {
  const auto pairs = ketrion::parseCookieString(input);
  std::set<std::string> names;
  for (const auto& [name, value] : pairs) {
    require(names.insert(name).second, "a cookie name appears twice");
    require(name.find('=') == std::string::npos, "a cookie name holds '='");
  }
  try {
    // Named as already known, so the script reader has to leave this cookie out of its result.
    const std::vector<std::string> known{"ct0"};
    for (const auto& [name, value] : ketrion::inlineScriptCookies(input, known)) {
      require(!name.empty(), "a script cookie has no name");
      require(name != "ct0", "a known cookie came back from the script");
    }
  } catch (const std::runtime_error&) {
  }
}

void checkSafeFileName(std::string_view input) {
  const QString name = platform::sanitisedBaseName(decodeText(input));
  require(!name.isEmpty(), "an empty file name");
  require(name.size() <= 200, "a file name over 200 units");
  // Needed beside the limit in units: 100 units of Chinese text pass the 200 above but take 300
  // bytes in UTF-8.
  require(name.toUtf8().size() <= 255, "a file name over 255 bytes");
  require(!name.startsWith(QLatin1Char('.')), "a hidden file name");
  require(!name.endsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char(' ')),
          "a file name ending in a dot or blank");
  for (const QChar c : name) {
    require(c.unicode() >= 0x20 && c.unicode() != 0x7F, "a control character in a file name");
    require(!QStringLiteral("/\\:*?\"<>|").contains(c), "a reserved character in a file name");
  }
  // Cleaning must be stable, or a name cleaned twice would point to another file.
  require(platform::sanitisedBaseName(name) == name, "a safe name changes when sanitised again");
  const QString folder = QStringLiteral("/nonexistent-plovix-fuzz/downloads");
  // Given the uncleaned text, so the path has to come out as the folder plus the very name checked
  // above.
  const auto path = platform::pathInside(folder, decodeText(input));
  require(path && *path == folder + QLatin1Char('/') + name, "a name leaves its folder");
}

}  // namespace fuzzing
