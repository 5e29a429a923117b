#pragma once

#include "qel/widgets/navigator.h"

#include <QList>
#include <QPointer>

class QScrollArea;

namespace qel {

// A route drawn over the page below it, behind a barrier that may close it.
class PopupRoute : public Route {
  Q_OBJECT
 public:
  PopupRoute(Argb barrierColor, bool barrierDismissible, int durationMs);
  [[nodiscard]] bool opaque() const override { return false; }
  [[nodiscard]] bool barrierDismissible() const override { return dismissible_; }
  [[nodiscard]] int transitionMs() const override { return durationMs_; }
  // The back action or a tap outside, before it pops: true when the popup
  // dealt with it itself (it closed itself, or it stays).
  virtual bool interceptBack() { return false; }
  // The result of a pop that brings none: what the popup still has to say.
  virtual QVariant dismissedResult() { return {}; }
  [[nodiscard]] QWidget* content() const { return content_; }
  [[nodiscard]] Argb barrierColor() const { return barrierColor_; }
  // The barrier's colour at the transition's current value.
  [[nodiscard]] Argb currentBarrierColor() const;

  virtual void layoutContent(QWidget* content, const QRect& area) = 0;

 protected:
  virtual QWidget* buildContent() = 0;
  virtual void transitionContent(QWidget* content, double value, bool closing) = 0;
  QWidget* createPage(Navigator* navigator) final;
  void applyTransition(double value, bool closing) final;

 private:
  Argb barrierColor_;
  bool dismissible_;
  int durationMs_;
  double value_ = 0;
  QPointer<QWidget> content_;
};

// A dialog that closes itself with an answer of its own choosing. The back
// action and a tap outside ask it to close; a dialog taken away by anything
// else still answers what its close step would.
class DialogCloseStep {
 public:
  virtual ~DialogCloseStep() = default;
  // Closes through its navigator, or stays (while it may not close).
  virtual void requestClose() = 0;
  // The answer when it is taken away without closing itself; after this it
  // no longer closes.
  virtual QVariant answerOnDismiss() = 0;
};

// A centred dialog over a dimmed page; a tap outside closes it empty, or
// asks the dialog's own close step.
class DialogRoute : public PopupRoute {
  Q_OBJECT
 public:
  explicit DialogRoute(QWidget* dialog, bool barrierDismissible = true);
  void layoutContent(QWidget* content, const QRect& area) override;
  bool interceptBack() override;
  QVariant dismissedResult() override;

 protected:
  QWidget* buildContent() override;
  void transitionContent(QWidget* content, double value, bool closing) override;

 private:
  DialogCloseStep* closeStep() const;
  QPointer<QWidget> dialog_;
  bool asking_ = false;  // the close step is popping this route itself
};

// Pushes the route `make` builds on the navigator above `context`. Without
// a navigator nothing shows: `unused` is deleted and the answer is empty.
QFuture<QVariant> pushPopup(QWidget* context, const std::function<Route*()>& make,
                            const QList<QWidget*>& unused);
QFuture<QVariant> showQelDialog(QWidget* context, QWidget* dialog, bool barrierDismissible = true);

// The bar at the top of a bottom sheet.
class BottomSheetHandle : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit BottomSheetHandle(QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A centred heading in the primary colour.
class BottomSheetHeader : public Themed<QWidget> {
  Q_OBJECT
 public:
  explicit BottomSheetHeader(const QString& title, QWidget* parent = nullptr);

 protected:
  void applyTheme() override;

 private:
  class ElidedText* title_;
};

// A modal sheet that slides up from the bottom; a tap on the dimmed page or a
// downward drag of its top closes it empty.
class BottomSheetRoute : public PopupRoute {
  Q_OBJECT
 public:
  explicit BottomSheetRoute(QList<QWidget*> children);
  void layoutContent(QWidget* content, const QRect& area) override;
  [[nodiscard]] QScrollArea* scrollArea() const { return scroll_; }
  [[nodiscard]] BottomSheetHandle* handle() const { return handle_; }

 protected:
  QWidget* buildContent() override;
  void transitionContent(QWidget* content, double value, bool closing) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QList<QWidget*> children_;
  QScrollArea* scroll_ = nullptr;
  BottomSheetHandle* handle_ = nullptr;
  QRect area_;
  double value_ = 0;
  int dragStartY_ = -1;
  int dragOffset_ = 0;
};

QFuture<QVariant> showQelBottomSheet(QWidget* context, const QList<QWidget*>& children);

}  // namespace qel
