/*
 * Turns the compiler's name for a type into a short, readable one. The name is demangled where the
 * C++ ABI offers that, or stripped of "class", "struct" and "enum" elsewhere, then scanned once
 * from left to right to drop identifiers followed by "::".
 */
#include "platform/logging/type_name.h"

#include <QRegularExpression>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#endif

namespace platform {

namespace {

bool isIdentifierChar(QChar c) { return c == u'_' || (c.unicode() < 0x80 && c.isLetterOrNumber()); }

// Drops every "name::" and "(anonymous namespace)::" by hand: names are made
// while the first screen is built, and a regular expression would bring its
// engine in for them.
QString withoutQualifiers(const QString& name) {
  // Matched whole and before the identifier scan: here "::" follows a bracket or a quote, so that
  // scan would keep the words.
  static const QString anonymous[] = {QStringLiteral("(anonymous namespace)::"),
                                      QStringLiteral("`anonymous namespace'::")};
  QString out;
  out.reserve(name.size());
  qsizetype i = 0;
  while (i < name.size()) {
    bool dropped = false;
    for (const QString& a : anonymous) {
      if (QStringView(name).sliced(i).startsWith(a)) {
        i += a.size();
        dropped = true;
        break;
      }
    }
    if (dropped) continue;
    if (isIdentifierChar(name[i]) && !name[i].isDigit()) {
      qsizetype end = i;
      while (end < name.size() && isIdentifierChar(name[end])) ++end;
      // "std::vector<app::Foo>" gives "vector<Foo>"; in "A<int>::B" the "::" follows ">", so
      // "A<int>::" stays.
      if (QStringView(name).sliced(end).startsWith(u"::")) {
        i = end + 2;
      } else {
        out += QStringView(name).sliced(i, end - i);
        i = end;
      }
      continue;
    }
    out += name[i++];
  }
  return out;
}

}  // namespace

QString readableTypeName(const std::type_info& type) {
  QString name;
#if defined(__GNUG__)
  int status = 0;
  // The demangler's buffer comes from malloc, hence std::free; when demangling fails the raw name
  // is used.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
#else
  name = QString::fromLatin1(type.name());
  name.remove(QRegularExpression(QStringLiteral("\\b(class|struct|enum) ")));
#endif
  name = withoutQualifiers(name);
  name.replace(QStringLiteral(" >"), QStringLiteral(">"));
  return name;
}

}  // namespace platform
