#pragma once
// A translation below a dotted line; its direction follows the target
// language.

#include "plovix/components/widgets/twitter_text.h"

namespace plovix {

bool isRtlTranslateLanguage(const QString& code);

class DottedLine : public QWidget {
  Q_OBJECT
 public:
  explicit DottedLine(QColor color, QWidget* parent = nullptr);
  // x positions of the dash starts at the given width.
  static QList<int> dashStarts(int width);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
};

class TranslatedText : public QWidget {
  Q_OBJECT
 public:
  // `targetLanguage` is the active translation language.
  TranslatedText(const QString& text, const std::optional<EntitiesData>& entities,
                 const std::optional<QString>& urlToIgnore, double fontSizeDelta, bool selectable,
                 const QString& targetLanguage, QWidget* parent = nullptr);
  TwitterText* text() const { return text_; }

 private:
  TwitterText* text_;
};

}  // namespace plovix
