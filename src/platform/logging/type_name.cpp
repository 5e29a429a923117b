#include "platform/logging/type_name.h"

#include <QRegularExpression>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#endif

namespace platform {

QString readableTypeName(const std::type_info& type) {
  QString name;
#if defined(__GNUG__)
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
#else
  name = QString::fromLatin1(type.name());
  name.remove(QRegularExpression(QStringLiteral("\\b(class|struct|enum) ")));
#endif
  static const QRegularExpression qualifier(
      QStringLiteral("(\\(anonymous namespace\\)|`anonymous namespace'|[A-Za-z_][A-Za-z0-9_]*)::"));
  name.remove(qualifier);
  name.replace(QStringLiteral(" >"), QStringLiteral(">"));
  return name;
}

}  // namespace platform
