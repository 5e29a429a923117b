/*
 * Builds the frame and the scroll view of a page, and empties a layout so that it can be filled
 * again.
 */
#include "plovix/components/widgets/page_parts.h"

#include "qel/widgets/scaffold.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace plovix {

void fillBarPage(QWidget* page, QWidget* bar, QWidget* body) {
  auto* frame = new QWidget;
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar);
  column->addWidget(body, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new qel::VelkoScaffold(frame, true));
}

QScrollArea* seeThroughScroll(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  // Must follow setWidget(), which turns the content's background filling on; in the other order
  // the content would hide what lies behind it.
  content->setAutoFillBackground(false);
  return scroll;
}

void clearLayout(QLayout* layout) {
  // Taking an item moves the rest down, so index 0 serves until none is left.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
}

}  // namespace plovix
