#pragma once
// The home page's back guard: with nothing above the home page, the first
// back press only shows "press back again to exit plovix"; a second one
// within 5 s goes through.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "qel/router/route.h"

#include <QWidget>

#include <functional>

namespace plovix {

inline constexpr const char* kPressBackAgainText = "press back again to exit plovix";

class BackPressGuard {
 public:
  // True when the back request may go through: a page lies above, or a
  // request was refused within the last 5 s. Otherwise `refused` runs and
  // the 5 s window opens.
  bool request(platform::Clock& clock, bool canGoBack, const std::function<void()>& refused);
  bool windowOpen() const { return open_; }

 private:
  bool open_ = false;
  platform::TimerHandle timer_;
  platform::Lifetime lifetime_;
};

class WillPopVelko : public QWidget, public qel::router::BackInterceptor {
  Q_OBJECT
 public:
  explicit WillPopVelko(QWidget* parent = nullptr);
  ~WillPopVelko() override;

  bool interceptBack() override;
  // What a back request that goes through with nothing to pop does: the
  // window closes.
  void setOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }
  const BackPressGuard& guard() const { return guard_; }

 protected:
  // The wrapped page.
  void setChild(QWidget* child);

 private:
  platform::Clock& clock() const;
  void showMessage();

  BackPressGuard guard_;
  std::function<void()> onLeave_;
};

}  // namespace plovix
