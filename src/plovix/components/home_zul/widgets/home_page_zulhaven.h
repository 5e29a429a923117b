#pragma once
// The bookmark-manager edition's home page: its tabs are the locally kept
// bookmarks, own tweets and likes; no delayed update check.

#include "plovix/components/home/widgets/home_drawer.h"
#include "plovix/components/home/widgets/home_page.h"

namespace plovix {

class HomeDrawerZulkeep : public HomeDrawer {
  Q_OBJECT
 public:
  explicit HomeDrawerZulkeep(QWidget* parent = nullptr) : HomeDrawer(drawerEntries2(), parent) {}
};

// The edition's view of one tab entry.
QWidget* homeTabEntryViewZul(platform::state::ProviderContainer& container, const HomeTabItem& item,
                             const HomeTimelineOffsets& offsets);

// The tab view over `zulHomeTabConfigurationZulProvider`.
HomeTabViewOptions zulHomeTabViewOptions();

class HomePageZulhaven : public HomePageFrame {
  Q_OBJECT
 public:
  explicit HomePageZulhaven(QWidget* parent = nullptr);
};

}  // namespace plovix
