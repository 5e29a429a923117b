#pragma once

#include "qel/theme/qel_theme.h"

#include <functional>

class QWidget;

namespace qel {

// A colour a control is given: fixed, or read from the theme in force where
// the control is drawn, so it follows the theme and its changes.
class ThemeColor {
 public:
  ThemeColor(Argb fixed) : read_([fixed](const QWidget*) { return fixed; }) {}  // NOLINT
  explicit ThemeColor(std::function<Argb(const QWidget*)> read) : read_(std::move(read)) {}
  // A role of the colour scheme, such as &ColorScheme::primary.
  static ThemeColor role(Argb ColorScheme::*member);
  [[nodiscard]] Argb resolve(const QWidget* widget) const { return read_(widget); }

 private:
  std::function<Argb(const QWidget*)> read_;
};

}  // namespace qel
