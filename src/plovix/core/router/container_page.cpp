/*
 * Sets up an empty page without margins and fills it through the given callback once a container
 * is available.
 */
#include "plovix/core/router/container_page.h"

#include "plovix/components/home/widgets/container_watch.h"

#include <QVBoxLayout>

namespace plovix {

ContainerPage::ContainerPage(const QString& name, Build build, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  whenContainerReady(this, [this, build = std::move(build)](platform::state::ProviderContainer& c) {
    content_ = build(c);
    // The layout makes the page the content's parent and so its owner.
    this->layout()->addWidget(content_);
  });
}

}  // namespace plovix
