#pragma once
// The frame of the simple pages (a bar over a body, in the page scaffold)
// and the emptying of their columns.

class QLayout;
class QScrollArea;
class QWidget;

namespace plovix {

// Fills `page` with the scaffold of `bar` over `body`, which takes the rest.
void fillBarPage(QWidget* page, QWidget* bar, QWidget* body);
// A borderless scroll view of `content` that lets the scaffold's background
// show through.
QScrollArea* seeThroughScroll(QWidget* content);
// Empties `layout`: its widgets leave the tree at once and are deleted
// later, as one of them may be running the handler that asked for this.
void clearLayout(QLayout* layout);

}  // namespace plovix
