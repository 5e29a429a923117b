/*
 * Edits the compose text and counts it against the limit, with both widgets working from one
 * shared ComposeTextController. The field shows the controller's own document, so typed text needs
 * no copying between them; the selection alone is passed both ways, and following_ stops its echo.
 * A highlighter attached to that document colours it from the controller's spans, and the field's
 * fixed height follows the document's layout. The counter remembers the text it last counted and
 * works only when that differs.
 */
#include "plovix/components/compose/widgets/compose_text_field.h"

#include "plovix/api/twitter/tweet_text_count.h"
#include "plovix/components/compose/widgets/compose_text_controller.h"
#include "plovix/core/misc/language_change.h"
#include "qel/l10n/s.h"
#include "qel/misc/emoji_font.h"

#include <QAbstractTextDocumentLayout>
#include <QSyntaxHighlighter>
#include <QTextBlock>

namespace plovix {

namespace {

// Colours the controller's styled spans; the text itself never changes.
class SpanHighlighter : public QSyntaxHighlighter {
 public:
  explicit SpanHighlighter(ComposeTextController* controller)
      : QSyntaxHighlighter(controller->document()), controller_(controller) {
    // An edit reruns highlighting just for the blocks it touches, so changed styles need a full
    // pass.
    QObject::connect(controller, &ComposeTextController::stylesChanged, this,
                     [this] { rehighlight(); });
  }

 protected:
  void highlightBlock(const QString& text) override {
    // Spans are placed in the whole document but setFormat counts from the block's start. With a
    // block at 10 of 5 characters and a span at 8 of 6, the overlap is 10 to 14, so setFormat gets
    // start 0 and length 4.
    const int offset = currentBlock().position();
    const int end = offset + static_cast<int>(text.size());
    for (const auto& span : controller_->buildTextSpans()) {
      if (!span.color) continue;
      const int from = std::max(span.start, offset);
      const int to = std::min(span.start + static_cast<int>(span.text.size()), end);
      if (from < to) setFormat(from - offset, to - from, *span.color);
    }
    // Keycaps in the emoji font alone, over the colours.
    for (const auto& r : qel::keycapFormats(text)) {
      // setFormat replaces a format whole, so the one already set at the keycap's start is merged
      // in to keep its span colour.
      QTextCharFormat f = format(r.start);
      f.merge(r.format);
      setFormat(r.start, r.length, f);
    }
  }

 private:
  ComposeTextController* controller_;
};

}  // namespace

ComposeTextField::ComposeTextField(ComposeTextController* controller, QWidget* parent)
    : Themed<QTextEdit>(parent), controller_(controller) {
  setObjectName(QStringLiteral("composeTextField"));
  setAcceptRichText(false);
  setDocument(controller->document());
  // The document becomes the highlighter's parent and deletes it; this field holds no pointer to
  // it.
  new SpanHighlighter(controller);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setReplying(false);
  followLanguage(this, [this] { setReplying(replying_); });
  // Must come after setDocument, as the layout connected here is that of the document now in use.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { fitHeight(); });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { pushSelection(); });
  connect(this, &QTextEdit::selectionChanged, this, [this] { pushSelection(); });
  connect(controller, &ComposeTextController::selectionSet, this, [this](int base, int extent) {
    QTextCursor c = textCursor();
    // setTextCursor emits the cursor signals before it returns, and pushSelection would send this
    // selection straight back. Base 5 and extent 2 select 2 to 5 with the caret at 2.
    following_ = true;
    c.setPosition(base);
    c.setPosition(extent, QTextCursor::KeepAnchor);
    setTextCursor(c);
    following_ = false;
  });
  fitHeight();
}

void ComposeTextField::setReplying(bool replying) {
  replying_ = replying;
  setPlaceholderText(replying ? qel::S::current().tweetYouReply()
                              : qel::S::current().whatisHappening());
}

void ComposeTextField::applyTheme() {
  const auto& theme = qel::themeOf(this);
  setFont(theme.textTheme.styleOr(qel::TextRole::bodyLarge).toFont(QWidget::font()));
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, qel::toQColor(theme.colorScheme.onSurface));
  QColor hint = qel::toQColor(theme.colorScheme.onSurface);
  hint.setAlphaF(0.45);
  pal.setColor(QPalette::PlaceholderText, hint);
  setPalette(pal);
  // A new font changes the line heights, so the height is measured again.
  fitHeight();
}

void ComposeTextField::focusInEvent(QFocusEvent* e) {
  QTextEdit::focusInEvent(e);
  pushSelection();
}

void ComposeTextField::pushSelection() {
  if (following_) return;
  const QTextCursor c = textCursor();
  controller_->setSelection(c.anchor(), c.position());
}

void ComposeTextField::fitHeight() {
  // A document 300 high gives 304, as the frame is 0 wide; one of 100 gives 104 and is raised to
  // kMinHeight, 220.
  const int content = static_cast<int>(document()->size().height()) + 2 * frameWidth() + 4;
  setFixedHeight(std::max(kMinHeight, content));
}

ComposeMaxLength::ComposeMaxLength(ComposeTextController* controller, QWidget* parent)
    : Themed<QLabel>(parent), controller_(controller) {
  setObjectName(QStringLiteral("composeMaxLength"));
  setTextFormat(Qt::PlainText);
  text_ = controller->text();
  count_ = tweetTextCount(text_);
  ++counted_;
  setText(QString::number(count_) + QStringLiteral(" / 280"));
  connect(controller, &ComposeTextController::changed, this, [this] { recount(); });
}

void ComposeMaxLength::recount() {
  if (!controller_) return;
  const QString text = controller_->text();
  // The signal can arrive with the text unchanged, and then neither the count nor counted_ moves.
  if (text == text_) return;
  text_ = text;
  count_ = tweetTextCount(text);
  ++counted_;
  setText(QString::number(count_) + QStringLiteral(" / 280"));
  // The new count may have crossed the limit, and the colour is chosen in applyTheme: 280 keeps
  // the normal one, 281 takes the error colour.
  applyTheme();
}

void ComposeMaxLength::applyTheme() {
  const auto& theme = qel::themeOf(this);
  const auto style = theme.textTheme.styleOr(qel::TextRole::bodyLarge);
  setFont(style.toFont(QWidget::font()));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText,
               qel::toQColor(over() ? theme.colorScheme.error
                                    : style.color.value_or(theme.colorScheme.onSurface)));
  setPalette(pal);
}

}  // namespace plovix
