#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace qel {

// A number in the short compact form of a locale ("1.2K" for 1234 in
// English); the message layer's default locale when none is named.
QString formatCompact(std::int64_t number, const QString& localeName = {});

// The same form for numbers shown again and again (a counter while
// scrolling): the locale's formatter is built once and kept, where a
// single call builds it anew. Copies share it.
class CompactNumberFormat {
 public:
  explicit CompactNumberFormat(QString localeName = {});
  QString operator()(std::int64_t number) const;

 private:
  struct Formatter;
  QString localeName_;
  std::shared_ptr<Formatter> formatter_;
};

}  // namespace qel
