#pragma once
// The compose text field (growing with its text, hashtags and mentions
// coloured) and the weighted length counter against 280.

#include "qel/widgets/themed.h"

#include <QLabel>
#include <QPointer>
#include <QTextEdit>

namespace plovix {

class ComposeTextController;

class ComposeTextField : public qel::Themed<QTextEdit> {
  Q_OBJECT
 public:
  static constexpr int kMinHeight = 220;
  ComposeTextField(ComposeTextController* controller, QWidget* parent = nullptr);
  // "What is happening?" for a new tweet or a quote, "Tweet you reply" for a reply.
  void setReplying(bool replying);

 protected:
  void applyTheme() override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void fitHeight();
  void pushSelection();
  ComposeTextController* controller_;
  bool following_ = false;
  bool replying_ = false;
};

class ComposeMaxLength : public qel::Themed<QLabel> {
  Q_OBJECT
 public:
  static constexpr int kLimit = 280;
  explicit ComposeMaxLength(ComposeTextController* controller, QWidget* parent = nullptr);
  int64_t count() const { return count_; }
  bool over() const { return count_ > kLimit; }
  // How many times the text was counted (a moved caret does not count).
  int counted() const { return counted_; }

 protected:
  void applyTheme() override;

 private:
  void recount();
  QPointer<ComposeTextController> controller_;
  QString text_;
  int64_t count_ = 0;
  int counted_ = 0;
};

}  // namespace plovix
