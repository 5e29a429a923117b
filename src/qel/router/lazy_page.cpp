/*
 * Delays building a page's content until the widget is shown, and puts the error text in its place
 * when the build throws. A held page ignores show events until a hide event ends the hold; a
 * direct call to ensureBuilt builds it regardless.
 */
#include "qel/router/lazy_page.h"

#include "platform/logging/logger.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qel::router {

LazyPage::LazyPage(std::function<QWidget*()> build, bool held, QWidget* parent)
    : QWidget(parent), build_(std::move(build)), held_(held) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void LazyPage::ensureBuilt() {
  if (content_) return;
  try {
    content_ = build_();
  } catch (const std::exception& e) {
    // A page that cannot be built shows why instead; nothing leaves the loop.
    platform::Logger::get(QStringLiteral("Router"))
        .warning(QStringLiteral("cannot build the page"), std::current_exception());
    auto* label = new QLabel(QString::fromUtf8(e.what()));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    content_ = label;
  }
  // Releases whatever the builder captured, such as a copy of the routing state.
  build_ = nullptr;
  layout()->addWidget(content_);
}

void LazyPage::showEvent(QShowEvent* e) {
  if (!held_) ensureBuilt();
  QWidget::showEvent(e);
}

void LazyPage::hideEvent(QHideEvent* e) {
  held_ = false;
  QWidget::hideEvent(e);
}

}  // namespace qel::router
