#pragma once
// The main edition's home page: the back guard around the page frame, the
// scroll-direction scope of the tab pages, and the home tab view. It starts
// the delayed update check.

#include "platform/async/lifetime.h"
#include "platform/state/providers.h"
#include "plovix/components/home/widgets/home_tab_view.h"
#include "plovix/components/home/widgets/will_pop_velko.h"

#include <functional>

namespace qel {
class ScrollDirectionListener;
}

namespace plovix {

// The two steps of the delayed start: 10 s after the home page is first
// shown to a signed-in user the app-info record is fetched, 15 s later the
// update dialog is offered (later still when the sign-in steps cover the
// page then). The update check plugs its steps in here.
struct HomeDelayedStart {
  std::function<void()> fetchAppInfo;
  std::function<void()> offerUpdate;
};
extern const platform::state::Provider<HomeDelayedStart> homeDelayedStartProvider;

// The main edition's view of one tab entry.
QWidget* homeTabEntryView(platform::state::ProviderContainer& container, const HomeTabItem& item,
                          const HomeTimelineOffsets& offsets);

// Whether the home page opens on the home timeline: the main edition's
// page, whose first visible tab is the home one. The other edition's page
// and a user's other first tab show no home timeline then.
bool homePageOpensOnHomeTimeline(const platform::state::Ref& ref);

// The page frame shared by both editions' home pages.
class HomePageFrame : public WillPopVelko {
  Q_OBJECT
 public:
  HomePageFrame(HomeTabViewOptions options, QWidget* parent = nullptr);
  HomeTabView* tabView() const { return tabView_; }
  qel::ScrollDirectionListener* scrollListener() const { return listener_; }

 private:
  HomeTabView* tabView_;
  qel::ScrollDirectionListener* listener_;
};

class HomePage : public HomePageFrame {
  Q_OBJECT
 public:
  explicit HomePage(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Starts the delayed steps once the page is shown to a signed-in user.
  void maybeStartDelayed();
  void maybeOffer();
  bool shownSignedIn() const;
  platform::state::ProviderContainer* container_ = nullptr;
  platform::state::ProviderSubscription signedIn_;
  bool delayedStarted_ = false;
  bool offerDue_ = false;
  platform::Lifetime lifetime_;
};

// The tab view of the main edition over `homeTabConfigurationProvider`.
HomeTabViewOptions mainHomeTabViewOptions();

}  // namespace plovix
