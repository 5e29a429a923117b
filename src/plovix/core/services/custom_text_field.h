#pragma once
// A multi-line form field: hint in light grey, 20 pixels of padding left
// and right, text of 15 pixels; Return moves on to the next field.

#include <QPlainTextEdit>

#include <functional>

namespace plovix {

class CustomTextField : public QPlainTextEdit {
  Q_OBJECT
 public:
  CustomTextField(const QString& initialValue, const QString& hintText, int lines,
                  std::function<void(const QString&)> onSaved, QWidget* parent = nullptr);
  // The enclosing form's save: hands the text to the callback.
  void save();
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] int lines() const { return lines_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int lines_;
  std::function<void(const QString&)> onSaved_;
};

}  // namespace plovix
