#pragma once
// A page whose content needs the provider container: the content is made
// once the page sits below the provider scope.

#include <QWidget>

#include <functional>

namespace platform::state {
class ProviderContainer;
}

namespace plovix {

class ContainerPage final : public QWidget {
  Q_OBJECT
 public:
  using Build = std::function<QWidget*(platform::state::ProviderContainer&)>;
  // `name` becomes the page's object name, so the page can be found.
  ContainerPage(const QString& name, Build build, QWidget* parent = nullptr);
  // The content, once made; null before.
  QWidget* content() const { return content_; }

 private:
  QWidget* content_ = nullptr;
};

}  // namespace plovix
