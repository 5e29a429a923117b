#pragma once
// A centred, wrapped label of plain text for the router's own pages: route
// names and parameters come from outside and are never read as markup.

#include <QLabel>

namespace plovix {

inline QLabel* plainPageLabel(const QString& text, int pointSize = 0) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  return label;
}

}  // namespace plovix
