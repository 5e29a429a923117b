/*
 * Holds back the first back press on the home page and shows a message instead. interceptBack()
 * asks the router whether it can pop, lets the guard decide, and then either leaves the pop to the
 * router or runs the leave handler.
 */
#include "plovix/components/home/widgets/will_pop_velko.h"

#include "platform/state/container.h"
#include "platform/state/provider_scope.h"
#include "plovix/core/services/message_service.h"
#include "qel/router/router.h"

#include <QVBoxLayout>

namespace plovix {

bool BackPressGuard::request(platform::Clock& clock, bool canGoBack,
                             const std::function<void()>& refused) {
  // Passing does not extend the window: after a refusal at 0 s, a request at 3 s passes and one at
  // 6 s is refused again.
  if (canGoBack || open_) return true;
  if (refused) refused();
  open_ = true;
  timer_.cancel();
  // The timer may fire after the guard is gone; the ticket is checked before the member is
  // touched.
  auto ticket = lifetime_.ticket();
  timer_ = clock.singleShot(std::chrono::seconds(5), [this, ticket] {
    if (ticket) open_ = false;
  });
  return false;
}

WillPopVelko::WillPopVelko(QWidget* parent) : QWidget(parent) {
  onLeave_ = [this] {
    if (QWidget* w = window()) w->close();
  };
}

WillPopVelko::~WillPopVelko() = default;

void WillPopVelko::setChild(QWidget* child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
}

platform::Clock& WillPopVelko::clock() const {
  if (auto* c = platform::state::ProviderScope::containerOf(this)) return c->clock();
  return platform::Clock::system();
}

// True means the press was dealt with here, whether refused or used to leave; false hands it to
// the router.
bool WillPopVelko::interceptBack() {
  auto* router = qel::router::Router::of(this);
  const bool canGoBack = router && router->canPop();
  if (!guard_.request(clock(), canGoBack, [this] { showMessage(); })) return true;
  if (canGoBack) return false;  // the router pops
  if (onLeave_) onLeave_();
  return true;
}

void WillPopVelko::showMessage() {
  auto* c = platform::state::ProviderScope::containerOf(this);
  if (!c) return;
  // The host hides it after its four seconds.
  c->read(messageServiceProvider).showText(QString::fromLatin1(kPressBackAgainText));
}

}  // namespace plovix
