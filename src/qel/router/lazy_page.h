#pragma once
// A page whose content is built the first time it is shown. A page placed
// under another in one navigation is held: the transition of the page above
// may reveal it briefly, which does not count as being shown.

#include <QWidget>

#include <functional>

namespace qel::router {

class LazyPage : public QWidget {
  Q_OBJECT
 public:
  LazyPage(std::function<QWidget*()> build, bool held, QWidget* parent = nullptr);
  bool built() const { return content_ != nullptr; }
  QWidget* content() const { return content_; }
  void ensureBuilt();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  std::function<QWidget*()> build_;
  QWidget* content_ = nullptr;
  bool held_;
};

}  // namespace qel::router
