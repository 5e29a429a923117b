/*
 * Holds the compose text in a QTextDocument, with the selection kept beside it, and reports
 * changes of either through one signal. Typing arrives through the document's own signal.
 * Replacements made here silence that signal and send changed() themselves, once text and
 * selection agree.
 */
#include "plovix/components/compose/widgets/compose_text_controller.h"

#include <QStringList>
#include <QTextDocument>

namespace plovix {

ComposeTextController::ComposeTextController(StyleMap styles, QObject* parent)
    : QObject(parent), document_(new QTextDocument(this)) {
  setStyles(std::move(styles));
  document_->setUndoRedoEnabled(true);
  connect(document_, &QTextDocument::contentsChanged, this, [this] {
    if (!settingText_) emit changed();
  });
}

void ComposeTextController::setStyles(StyleMap styles) {
  styles_ = std::move(styles);
  QStringList sources;
  for (const auto& [pattern, color] : styles_) sources << pattern.pattern();
  // pattern() carries no options, so the joined expression sets its own.
  joined_ = QRegularExpression(
      sources.join(QLatin1Char('|')),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  emit stylesChanged();
}

QString ComposeTextController::text() const { return document_->toPlainText(); }

void ComposeTextController::setText(const QString& text) {
  settingText_ = true;
  document_->setPlainText(text);
  settingText_ = false;
  selection_ = {};
  emit changed();
}

void ComposeTextController::setSelection(int base, int extent) {
  // An unchanged selection sends nothing, which stops a field that echoes its caret back.
  if (selection_ == Selection{base, extent}) return;
  selection_ = {base, extent};
  emit changed();
}

void ComposeTextController::insertString(const QString& s) {
  const QString old = text();
  int caret;
  QString next;
  if (selection_.base < 0) {
    next = old + s;
    caret = static_cast<int>(next.size());
  } else if (selection_.base != selection_.extent) {
    return;
  } else {
    // The caret may lie beyond a text that has become shorter, so it is limited to the end.
    // Inserting "#" into "ab" at 1 gives "a#b" with the caret at 2.
    const int at = std::min(selection_.base, static_cast<int>(old.size()));
    next = old.left(at) + s + old.mid(at);
    caret = at + static_cast<int>(s.size());
  }
  settingText_ = true;
  document_->setPlainText(next);
  settingText_ = false;
  selection_ = {caret, caret};
  emit selectionSet(caret, caret);
  emit changed();
}

// With a hashtag style, "hi #a" gives "hi " uncoloured from 0 and "#a" coloured from 3. Joined in
// order, the spans give the whole text again.
QList<ComposeTextController::Span> ComposeTextController::buildTextSpans() const {
  QList<Span> spans;
  const QString t = text();
  if (styles_.isEmpty()) {
    if (!t.isEmpty()) spans.append({t, std::nullopt, 0});
    return spans;
  }
  int at = 0;
  auto it = joined_.globalMatch(t);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.capturedLength() == 0) continue;
    const int start = static_cast<int>(m.capturedStart());
    if (start > at) spans.append({t.mid(at, start - at), std::nullopt, at});
    std::optional<QColor> color;
    // The first style in map order that matches the captured piece gives the colour.
    for (const auto& [pattern, c] : styles_)
      if (pattern.match(m.captured()).hasMatch()) {
        color = c;
        break;
      }
    spans.append({m.captured(), color, start});
    at = static_cast<int>(m.capturedEnd());
  }
  if (at < t.size()) spans.append({t.mid(at), std::nullopt, at});
  return spans;
}

}  // namespace plovix
