#include "platform/prefs/damaged_file.h"

#include "platform/prefs/preference_json.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

qsizetype skipBlanks(const QByteArray& bytes, qsizetype i) {
  while (i < bytes.size() && isBlank(bytes[i])) ++i;
  return i;
}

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

std::optional<QString> decodeString(const QByteArray& literal) {
  QString error;
  auto parsed = parsePreferenceJson("{\"v\":" + literal + "}", &error);
  if (!parsed) return std::nullopt;
  const auto it = parsed->find(QStringLiteral("v"));
  if (it == parsed->end()) return std::nullopt;
  if (const QString* text = std::get_if<QString>(&it->second)) return *text;
  return std::nullopt;
}

// Whether the string literal names `key`, in whatever escapes it is
// written ("c\u006fokie" is the key "cookie" to a reader of JSON).
bool namesKey(const QByteArray& literal, const QByteArray& quoted, const QString& key) {
  if (literal == quoted) return true;
  // At most twelve bytes a character (a pair of \u escapes).
  if (!literal.contains('\\') || literal.size() > quoted.size() * 12) return false;
  return decodeString(literal) == key;
}

std::vector<Member> membersOf(const QByteArray& bytes, const QString& key) {
  const QByteArray quoted = jsonQuote(key);
  std::vector<Member> out;
  for (qsizetype at = bytes.indexOf('"'); at >= 0; at = bytes.indexOf('"', at + 1)) {
    const qsizetype keyEnd = stringEnd(bytes, at);
    if (keyEnd < 0 || !namesKey(bytes.mid(at, keyEnd - at), quoted, key)) continue;
    qsizetype i = skipBlanks(bytes, keyEnd);
    if (i >= bytes.size() || bytes[i] != ':') continue;  // a value, not a key
    i = skipBlanks(bytes, i + 1);
    // A value whose end is not certain is taken to run to the end of the
    // bytes: nothing of it may stay behind.
    Member member{i, bytes.size(), std::nullopt};
    if (i < bytes.size() && bytes[i] == '"') {
      const qsizetype end = stringEnd(bytes, i);
      // Whole only when what follows could follow a member.
      const qsizetype next = end > 0 ? skipBlanks(bytes, end) : -1;
      if (end > 0 && (next >= bytes.size() || bytes[next] == ',' || bytes[next] == '}')) {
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
  for (const QString& key : textKeys)
    if (auto text = lastText(membersOf(bytes, key))) out.values[key] = *text;
  // Every secret value's place in the bytes as read; places that overlap
  // (a value cut off runs over the next) are blanked as one.
  std::vector<std::pair<qsizetype, qsizetype>> blanks;
  for (const QString& key : secretKeys) {
    const std::vector<Member> members = membersOf(bytes, key);
    if (members.empty()) continue;
    out.heldSecrets = true;
    if (auto text = lastText(members)) {
      out.values[key] = *text;
    } else {
      out.unreadable.append(key);
    }
    for (const Member& member : members) blanks.emplace_back(member.from, member.to);
  }
  std::sort(blanks.begin(), blanks.end());
  out.kept.reserve(bytes.size());
  qsizetype copied = 0;
  for (const auto& [from, to] : blanks) {
    if (from >= copied) {
      out.kept += bytes.mid(copied, from - copied);
      out.kept += "\"\"";
    }
    copied = std::max(copied, to);
  }
  out.kept += bytes.mid(copied);
  return out;
}

}  // namespace platform
