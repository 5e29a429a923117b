#pragma once

#include "platform/async/lifetime.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace qel {

class QelButton;

// The app's single-line text field with a clear button that is enabled
// only while there is text.
class ClearableTextField : public Themed<QWidget> {
  Q_OBJECT
 public:
  struct Decoration {
    std::optional<QString> labelText;
    QWidget* label = nullptr;  // taken over; wins over labelText
    std::optional<QString> hintText;
    bool isDense = false;
  };
  struct Options {
    QString text;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    std::function<void()> onClear;
    Decoration decoration;
  };
  explicit ClearableTextField(Options options, QWidget* parent = nullptr);

  // A new configuration's text: taken over after the current turn of the
  // loop unless it is the previous one or what the field already shows.
  void setText(const QString& text);
  [[nodiscard]] QLineEdit* lineEdit() const { return edit_; }
  [[nodiscard]] QelButton* clearButton() const { return clear_; }
  [[nodiscard]] QWidget* labelWidget() const { return label_; }

  // As tall as the theme's paddings ask, whatever they were cut to.
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void applyTheme() override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void clear();
  void updateButton();
  // The theme's paddings above and below the text, cut where the field is
  // given less height than they need: the text keeps its full height.
  void fitTextMargins();
  void keepLettersJoined();

  Options options_;
  QLineEdit* edit_;
  QelButton* clear_;
  QWidget* label_ = nullptr;
  platform::Lifetime lifetime_;  // guards the text set on the next turn
};

}  // namespace qel
