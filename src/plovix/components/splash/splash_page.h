#pragma once
// The page shown while the app initialises: the theme background and a
// progress indicator that fades in when start-up takes longer than 2 s.

#include "platform/async/lifetime.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace platform {
class Clock;
}

namespace plovix {

class Application;

// A spinning arc that is drawn at a given opacity.
class BusyIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit BusyIndicator(QWidget* parent = nullptr);
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QVariantAnimation* spin_;
  double opacity_ = 0;
  double angle_ = 0;
};

class SplashPage : public QWidget {
  Q_OBJECT
 public:
  SplashPage(Application& application, platform::Clock& clock, std::optional<QString> redirect,
             QWidget* parent = nullptr);
  bool showLoading() const { return showLoading_; }
  BusyIndicator* indicator() const { return indicator_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Application& application_;
  platform::Clock& clock_;
  std::optional<QString> redirect_;
  bool started_ = false;
  bool showLoading_ = false;
  BusyIndicator* indicator_ = nullptr;
  platform::Lifetime lifetime_;
};

}  // namespace plovix
