#pragma once
// The compose text: the document the field edits, its caret, colouring of
// hashtags and mentions, and insertion of a string at the caret.

#include <QColor>
#include <QList>
#include <QObject>
#include <QRegularExpression>

#include <optional>
#include <utility>

class QTextDocument;

namespace plovix {

class ComposeTextController : public QObject {
  Q_OBJECT
 public:
  // The style map: insertion-ordered patterns and their colours.
  using StyleMap = QList<std::pair<QRegularExpression, QColor>>;
  struct Selection {
    int base = -1;  // negative: the field never had a caret
    int extent = -1;
    bool operator==(const Selection&) const = default;
  };
  struct Span {
    QString text;
    std::optional<QColor> color;  // none: the base style
    int start = 0;
    bool operator==(const Span&) const = default;
  };

  explicit ComposeTextController(StyleMap styles, QObject* parent = nullptr);

  QTextDocument* document() const { return document_; }
  QString text() const;
  // Replaces the text; the selection becomes the never-had-a-caret one.
  void setText(const QString& text);
  const Selection& selection() const { return selection_; }
  void setSelection(int base, int extent);
  // Inserts at the caret (after the text when there never was one); does
  // nothing while a range is selected.
  void insertString(const QString& s);
  // The text cut into the runs of the base style and the styled matches.
  QList<Span> buildTextSpans() const;
  const StyleMap& styles() const { return styles_; }
  void setStyles(StyleMap styles);

 signals:
  void changed();
  // The caret moved by the controller (insertString), for the field to follow.
  void selectionSet(int base, int extent);
  void stylesChanged();

 private:
  StyleMap styles_;
  QRegularExpression joined_;
  QTextDocument* document_;
  Selection selection_;
  bool settingText_ = false;
};

}  // namespace plovix
