#pragma once
// The page shown while the app initialises: the theme background and a
// progress indicator that fades in when start-up takes longer than 2 s.

#include "platform/async/lifetime.h"

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;

namespace platform {
class Clock;
}

namespace plovix {

class Application;

class SplashPage : public QWidget {
  Q_OBJECT
 public:
  SplashPage(Application& application, platform::Clock& clock, std::optional<QString> redirect,
             QWidget* parent = nullptr);
  bool showLoading() const { return showLoading_; }
  QWidget* indicator() const { return indicator_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Application& application_;
  platform::Clock& clock_;
  std::optional<QString> redirect_;
  bool started_ = false;
  bool showLoading_ = false;
  QWidget* indicator_ = nullptr;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  platform::Lifetime lifetime_;
};

}  // namespace plovix
