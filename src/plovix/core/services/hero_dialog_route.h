#pragma once
// A modal route that fades its page in at the centre, over the page below;
// a tap on its barrier does not close it.

#include "qel/widgets/popup_route.h"

#include <functional>

namespace plovix {

class HeroDialogRoute : public qel::PopupRoute {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(qel::Navigator* context)>;
  explicit HeroDialogRoute(Builder builder);
  [[nodiscard]] bool fullscreenDialog() const override { return false; }
  void layoutContent(QWidget* content, const QRect& area) override;

 protected:
  QWidget* buildContent() override;
  void transitionContent(QWidget* content, double value, bool closing) override;
  QEasingCurve curve(bool closing) const override;

 private:
  Builder builder_;
};

}  // namespace plovix
