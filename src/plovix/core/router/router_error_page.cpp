/*
 * Shows the router's error text under a fixed heading, centred in a scaffold, with a button that
 * goes back one page.
 */
#include "plovix/core/router/router_error_page.h"

#include "plovix/core/router/page_label.h"
#include "qel/router/router.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"

#include <QVBoxLayout>

namespace plovix {

RouterErrorPage::RouterErrorPage(const qel::router::RouterState& state, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("RouterErrorPage"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addStretch();
  column->addWidget(plainPageLabel(QStringLiteral("Page not found"), 16));
  column->addWidget(plainPageLabel(state.error));
  auto* back = qel::QelButton::text(nullptr, qel::QelButton::label(QStringLiteral("Back")), [this] {
    // Looked up on the click and not in the constructor, where the page may not yet sit below a
    // router. Without one the button does nothing.
    if (auto* router = qel::router::Router::of(this)) router->pop();
  });
  column->addWidget(back, 0, Qt::AlignCenter);
  column->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(content, true));
}

}  // namespace plovix
