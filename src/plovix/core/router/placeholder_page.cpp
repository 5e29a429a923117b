/*
 * Builds two pages that show router state as centred text: one with the route's name and uri, the
 * other with an error and a button back. Both put a column of plain-text labels into a scaffold
 * that fills the page without margins.
 */
#include "plovix/core/router/placeholder_page.h"

#include "platform/router/router.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"

#include <QLabel>
#include <QVBoxLayout>

namespace plovix {

namespace {
// The label is returned without a parent; adding it to a layout gives it one, which then owns it.
QLabel* plainLabel(const QString& text, int pointSize = 0) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);  // parameters come from outside
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Zero or less keeps the default font size.
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  return label;
}

QWidget* framed(QWidget* content) {
  auto* scaffold = new qel::VelkoScaffold(content, true);
  return scaffold;
}
}  // namespace

PlaceholderPage::PlaceholderPage(const platform::router::RouterState& state, QWidget* parent)
    : QWidget(parent) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addStretch();
  column->addWidget(plainLabel(state.name, 16));
  column->addWidget(plainLabel(state.uri));
  column->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(framed(content));
}

RouterErrorPage::RouterErrorPage(const platform::router::RouterState& state, QWidget* parent)
    : QWidget(parent) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addStretch();
  column->addWidget(plainLabel(QStringLiteral("Page not found"), 16));
  column->addWidget(plainLabel(state.error));
  auto* back = qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("Back")), [this] {
    // The router is looked up on the click, since the page may not sit below one while it is being
    // constructed. If none is found, the click does nothing.
    if (auto* router = platform::router::Router::of(this)) router->pop();
  });
  column->addWidget(back, 0, Qt::AlignCenter);
  column->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(framed(content));
}

}  // namespace plovix
