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
    if (t == themeChangeEventType() || t == QEvent::Polish || t == QEvent::ParentChange ||
        t == QEvent::LayoutDirectionChange || t == QEvent::EnabledChange)
      applyTheme();
    return Base::event(e);
  }
};

}  // namespace qel
