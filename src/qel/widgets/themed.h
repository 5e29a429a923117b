#pragma once

#include "qel/theme/theme_scope.h"

#include <QEvent>

namespace qel {

// Calls applyTheme() whenever what a control's look depends on may have
// changed: the theme, its place in the tree or the text direction.
template <class Base>
class Themed : public Base {
 public:
  using Base::Base;

 protected:
  virtual void applyTheme() {}

  bool event(QEvent* e) override {
    const auto t = e->type();
    if (t == QEvent::Polish || t == QEvent::ParentChange || t == QEvent::LayoutDirectionChange ||
        t == QEvent::EnabledChange) {
      applied_ = themePtrOf(this);
      applyTheme();
    } else if (t == themeChangeEventType() || t == QEvent::PaletteChange) {
      // An ancestor moved under another theme's root, or the theme changed:
      // the palette Qt hands down tells every widget below, not only the
      // one that moved.
      if (auto theme = themePtrOf(this); theme != applied_) {
        applied_ = std::move(theme);
        applyTheme();
      }
    }
    return Base::event(e);
  }

 private:
  ThemePtr applied_;
};

}  // namespace qel
