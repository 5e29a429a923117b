#pragma once

#include "platform/async/lifetime.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QGraphicsEffect;
class QVariantAnimation;

namespace platform {
class Clock;
}

namespace qel {

// Shows its child at `begin` and, after `delay` (a zero delay still yields to
// the event loop once), animates it once to `end`. Removed before the delay
// ends, it does nothing.
class ImmediateImplicitAnimation : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    int durationMs = 250;
    double begin = 0;
    double end = 1;
    QEasingCurve curve{QEasingCurve::InOutCubic};
    int delayMs = 0;
    // The clock the delay runs on; the process's own when absent.
    platform::Clock* clock = nullptr;
  };
  [[nodiscard]] double value() const { return value_; }
  [[nodiscard]] QWidget* child() const { return child_; }
  [[nodiscard]] bool running() const;

 protected:
  ImmediateImplicitAnimation(QWidget* child, Config config, QWidget* parent);
  virtual void apply(double value) = 0;
  // A child whose size changes (its font arrives when it is polished) makes
  // this one ask its own layout for room again.
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void start();

  QWidget* child_;
  Config config_;
  double value_;
  QVariantAnimation* animation_;
  platform::Lifetime lifetime_;  // guards the delayed start
};

class ImmediateOpacityAnimation : public ImmediateImplicitAnimation {
  Q_OBJECT
 public:
  ImmediateOpacityAnimation(QWidget* child, Config config, QWidget* parent = nullptr);

 protected:
  void apply(double value) override;
};

// Scales its child about the centre.
class ImmediateScaleAnimation : public ImmediateImplicitAnimation {
  Q_OBJECT
 public:
  ImmediateScaleAnimation(QWidget* child, Config config, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void apply(double value) override;
  void resizeEvent(QResizeEvent*) override;
};

// A number in compact form whose changed trailing characters slide out while
// the new ones slide in.
class AnimatedNumber : public QWidget {
  Q_OBJECT
 public:
  using Format = std::function<QString(std::int64_t)>;
  AnimatedNumber(std::int64_t number, Format numberFormat, int durationMs,
                 QWidget* parent = nullptr);

  void setNumber(std::int64_t number);
  void setNumberFormat(Format format) { format_ = std::move(format); }
  [[nodiscard]] const QString& oldText() const;
  [[nodiscard]] const QString& newText() const;
  [[nodiscard]] std::int64_t oldNumber() const { return oldNumber_; }
  [[nodiscard]] bool running() const;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;

 private:
  void formatOnce() const;

  std::int64_t number_;
  std::int64_t oldNumber_;
  mutable bool formatted_ = false;
  mutable QString oldText_, newText_;
  Format format_;
  QVariantAnimation* controller_;
};

// Animates its height toward its child's over the theme's short duration
// (or the one set).
class QelAnimatedSize : public QWidget {
  Q_OBJECT
 public:
  QelAnimatedSize(QWidget* child, QEasingCurve curve = QEasingCurve::InOutCubic,
                  Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter,
                  QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] const QEasingCurve& curve() const { return curve_; }
  // A duration of its own; below 0 the theme's short one.
  void setDurationMs(int ms) { durationMs_ = ms; }
  [[nodiscard]] bool running() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeChild();

  QPointer<QWidget> child_;
  QEasingCurve curve_;
  Qt::Alignment alignment_;
  int shownHeight_ = -1;
  int durationMs_ = -1;
  QVariantAnimation* animation_;
};

// Cross-fades from the old child to a new one (ease-in in, ease-out out)
// over the given duration or the theme's short one. Setting the child
// already shown changes nothing. A child that stays and only changes its
// look (one list whose body changes) fades through `crossFade`: a picture
// of its old look fades out over it. A child is drawn through an opacity
// effect only while it fades in, so a long list scrolls as fast after.
class QelAnimatedSwitcher : public QWidget {
  Q_OBJECT
 public:
  explicit QelAnimatedSwitcher(QWidget* child = nullptr, int durationMs = -1,
                               QWidget* parent = nullptr);
  // `fade` false shows the child at once (a new child of the same kind).
  void setChild(QWidget* child, bool fade = true);
  // Runs `change` on the child shown; its look before fades out over its
  // look after. Hidden, it only runs `change`.
  void crossFade(const std::function<void()>& change);
  // Ends the fades at once: the child fully shown, the old look gone.
  void finish();
  [[nodiscard]] QWidget* child() const { return current_; }
  [[nodiscard]] bool fading() const;
  // The running fade-in of the child (null when none), for tests to step.
  [[nodiscard]] QVariantAnimation* fadeIn() const { return in_; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int w) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  [[nodiscard]] int durationMs() const;
  void startFadeIn();
  void endFadeIn();
  void fadeOut(QWidget* leaving, double from);

  QPointer<QWidget> current_;
  QVariantAnimation* in_ = nullptr;
  QPointer<QGraphicsEffect> inEffect_;
  int durationMs_;
};

}  // namespace qel
