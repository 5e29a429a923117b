#pragma once
// The stock segments of the app's scroll views: bottom padding, loading
// indicators, the info message and the loading error, plus the fade-in and
// the themed text they are made of.

#include "qel/animations/animations.h"
#include "qel/theme/text_style.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace qel {

class QelButton;

// Fades its child in once (0 to 1, the theme's short duration, ease-in-out),
// keeping the child at its own size.
class FadeIn : public ImmediateOpacityAnimation {
  Q_OBJECT
 public:
  explicit FadeIn(QWidget* child, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int w) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
};

// A text in one of the theme's text roles, following theme changes.
class ThemedText : public Themed<ElidedText> {
  Q_OBJECT
 public:
  ThemedText(const QString& text, TextRole role, Qt::Alignment alignment = Qt::AlignCenter,
             QWidget* parent = nullptr);

 protected:
  void applyTheme() override;

 private:
  TextRole role_;
};

// A spinner's endless turn, one every 1.333 s: writes the turn's share to
// `phase` and repaints `owner` at each step. Not started.
QVariantAnimation* spinnerTurn(QWidget* owner, double* phase);

// A spinning circular progress indicator in the primary colour.
class ProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressIndicator(double strokeWidth = 4, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override { return {36, 36}; }
  [[nodiscard]] double strokeWidth() const { return strokeWidth_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double strokeWidth_;
  double phase_ = 0;
  QVariantAnimation* spin_;
};

// As high as the window's bottom inset; pages put it last.
class SliverBottomPadding : public QWidget {
  Q_OBJECT
 public:
  explicit SliverBottomPadding(QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;
};

// Fills the rest of the viewport with a centred indicator, faded in.
class SliverFillLoadingIndicator : public FillSegment {
  Q_OBJECT
 public:
  explicit SliverFillLoadingIndicator(QWidget* parent = nullptr);
};

// A centred indicator with the base spacing around it, faded in.
class SliverLoadingIndicator : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit SliverLoadingIndicator(QWidget* parent = nullptr);

 protected:
  void applyTheme() override;
};

// A centred column: the primary message (large title), a base gap when
// both are there, the secondary message (small title); faded in.
class InfoMessage : public Themed<QWidget> {
  Q_OBJECT
 public:
  InfoMessage(QWidget* primaryMessage, std::optional<QString> secondaryMessage,
              QWidget* parent = nullptr);
  [[nodiscard]] QWidget* column() const { return column_; }

 protected:
  void applyTheme() override;

 private:
  QWidget* column_;
};

class SliverFillInfoMessage : public FillSegment {
  Q_OBJECT
 public:
  SliverFillInfoMessage(QWidget* primaryMessage, std::optional<QString> secondaryMessage,
                        QWidget* parent = nullptr);
  [[nodiscard]] InfoMessage* message() const { return message_; }

 private:
  InfoMessage* message_;
};

// The message (large title), then "retry" and "change filter" buttons when
// their callbacks are given, separated by base gaps; faded in.
class LoadingError : public Themed<QWidget> {
  Q_OBJECT
 public:
  LoadingError(const QString& message, std::function<void()> onRetry,
               std::function<void()> onChangeFilter, QWidget* parent = nullptr);
  [[nodiscard]] QWidget* column() const { return column_; }
  [[nodiscard]] QelButton* retryButton() const { return retry_; }
  [[nodiscard]] QelButton* changeFilterButton() const { return changeFilter_; }

 protected:
  void applyTheme() override;

 private:
  QWidget* column_;
  QelButton* retry_ = nullptr;
  QelButton* changeFilter_ = nullptr;
};

// Fills the rest of the viewport with a LoadingError; its retry first resets
// the enclosing scroll direction to idle.
class SliverFillLoadingError : public FillSegment {
  Q_OBJECT
 public:
  SliverFillLoadingError(const QString& message, std::function<void()> onRetry,
                         std::function<void()> onChangeFilter, QWidget* parent = nullptr);
  [[nodiscard]] LoadingError* error() const { return error_; }

 private:
  LoadingError* error_;
};

}  // namespace qel
