#include "platform/prefs/damaged_file.h"

#include "platform/prefs/preference_json.h"

#include <variant>
#include <vector>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One member of a key: where its value starts and ends in the bytes, and
// the value when it is a whole string.
struct Member {
  qsizetype from = 0;
  qsizetype to = 0;
  std::optional<QString> text;
};

// The end of a JSON string starting at `quote`, one past its closing
// quote; -1 when it runs to the end of the bytes or holds a raw control
// character (a line break, damage), which no string the store writes has.
qsizetype stringEnd(const QByteArray& bytes, qsizetype quote) {
  for (qsizetype i = quote + 1; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\') {
      ++i;
    } else if (c == '"') {
      return i + 1;
    } else if (c < 0x20) {
      return -1;
    }
  }
  return -1;
}

qsizetype lineEnd(const QByteArray& bytes, qsizetype from) {
  for (qsizetype i = from; i < bytes.size(); ++i)
    if (bytes[i] == '\n' || bytes[i] == '\r') return i;
  return bytes.size();
}

std::optional<QString> decodeString(const QByteArray& literal) {
  QString error;
  auto parsed = parsePreferenceJson("{\"v\":" + literal + "}", &error);
  if (!parsed) return std::nullopt;
  const auto it = parsed->find(QStringLiteral("v"));
  if (it == parsed->end()) return std::nullopt;
  if (const QString* text = std::get_if<QString>(&it->second)) return *text;
  return std::nullopt;
}

std::vector<Member> membersOf(const QByteArray& bytes, const QString& key) {
  const QByteArray quoted = jsonQuote(key);
  std::vector<Member> out;
  for (qsizetype at = bytes.indexOf(quoted); at >= 0; at = bytes.indexOf(quoted, at + 1)) {
    qsizetype i = at + quoted.size();
    while (i < bytes.size() && isBlank(bytes[i])) ++i;
    if (i >= bytes.size() || bytes[i] != ':') continue;  // a value, not a key
    ++i;
    while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r' && isBlank(bytes[i])) ++i;
    Member member{i, lineEnd(bytes, i), std::nullopt};
    if (i < bytes.size() && bytes[i] == '"') {
      if (const qsizetype end = stringEnd(bytes, i); end > 0) {
        member.to = end;
        member.text = decodeString(bytes.mid(i, end - i));
      }
    }
    out.push_back(member);
  }
  return out;
}

// The value JSON keeps of several: the last.
std::optional<QString> lastText(const std::vector<Member>& members) {
  for (auto it = members.rbegin(); it != members.rend(); ++it)
    if (it->text) return it->text;
  return std::nullopt;
}

}  // namespace

DamagedFileSalvage salvageDamagedFile(const QByteArray& bytes, const QStringList& secretKeys,
                                      const QStringList& textKeys) {
  DamagedFileSalvage out;
  out.kept = bytes;
  for (const QString& key : textKeys)
    if (auto text = lastText(membersOf(bytes, key))) out.values[key] = *text;
  for (const QString& key : secretKeys) {
    // From the end, so the places found before stay where they are.
    const std::vector<Member> members = membersOf(out.kept, key);
    if (members.empty()) continue;
    out.heldSecrets = true;
    if (auto text = lastText(members)) {
      out.values[key] = *text;
    } else {
      out.unreadable.append(key);
    }
    for (auto it = members.rbegin(); it != members.rend(); ++it)
      out.kept.replace(it->from, it->to - it->from, "\"\"");
  }
  return out;
}

}  // namespace platform
