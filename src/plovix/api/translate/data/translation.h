#pragma once

#include <QString>

#include <optional>

namespace plovix {

// The result of a translation, held by a tweet once made.
class Translation {
 public:
  struct Fields {
    QString original;  // the text that was translated
    QString text;      // the translation with the answering service's signature line
    std::optional<QString> languageCode;
    std::optional<QString> language;
    bool operator==(const Fields&) const = default;
  };

  Translation() = default;
  explicit Translation(Fields fields)
      : f_(std::move(fields)), isTranslated_(f_.text != f_.original) {}

  const QString& original() const { return f_.original; }
  const QString& text() const { return f_.text; }
  const std::optional<QString>& languageCode() const { return f_.languageCode; }
  const std::optional<QString>& language() const { return f_.language; }
  bool isTranslated() const { return isTranslated_; }
  const Fields& fields() const { return f_; }

  bool operator==(const Translation& o) const { return f_ == o.f_; }
  size_t hash() const;
  QString toString() const;

 private:
  Fields f_;
  bool isTranslated_ = false;
};

}  // namespace plovix
