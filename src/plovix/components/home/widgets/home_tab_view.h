#pragma once
// The home tab view of both editions: tab 0 the drawer, then one page per
// visible entry of the tab configuration, under a floating tab bar.

#include "platform/state/container.h"
#include "plovix/components/home/model/home_tab_entry.h"
#include "plovix/components/home/widgets/home_tab_entry_icon.h"
#include "qel/widgets/tab_view.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace qel {
class TabController;
class VelkoTabBar;
}  // namespace qel

namespace plovix {

// What the home tabs hand the timelines: where the refresh indicator starts
// and how far above the bottom the scroll-to-top button sits.
struct HomeTimelineOffsets {
  double refreshIndicatorOffset = 0;
  std::optional<double> scrollToTopOffset;
  bool operator==(const HomeTimelineOffsets&) const = default;
};
HomeTimelineOffsets homeTimelineOffsets(double barHeight, double baseSpacing, bool bottomAppBar);

// One visible tab as the view shows it.
struct HomeTabItem {
  QString id;
  std::optional<HomeTabEntryType> type;
  std::optional<QString> icon;
  QString name;
  bool operator==(const HomeTabItem&) const = default;
};

template <class Edition>
QList<HomeTabItem> visibleTabItems(const BasicHomeTabConfiguration<Edition>& config) {
  QList<HomeTabItem> items;
  for (const auto& e : config.visibleEntries()) items << HomeTabItem{e.id, e.type, e.icon, e.name};
  return items;
}

// Owns the tab controller of the home tab view and publishes it to the
// views below. A new tab count replaces the controller with one on the last
// tab; the same count keeps it.
class HomeTabController : public QWidget {
  Q_OBJECT
 public:
  HomeTabController(int count, int initialIndex, QWidget* parent = nullptr);

  qel::TabController* controller() const { return controller_; }
  void setCount(int count);
  // A new controller at `index` (the first build's).
  void reset(int count, int index);
  // The nearest published controller above `widget`, or none.
  static HomeTabController* of(const QWidget* widget);

 signals:
  void controllerChanged(qel::TabController* controller);

 private:
  qel::TabController* controller_ = nullptr;
};

// The pages side by side, moved with the controller's position and swiped
// between.
class HomeTabPages : public qel::VelkoTabView {
  Q_OBJECT
 public:
  using qel::VelkoTabView::VelkoTabView;
};

// The floating bar: the drawer tab and one tab per visible entry on a
// rounded box of the alternate card colour.
class HomeTabBar : public QWidget {
  Q_OBJECT
 public:
  HomeTabBar(const QList<HomeTabItem>& items, HomeTabIconEdition edition,
             qel::TabController* controller, QWidget* parent = nullptr);
  qel::VelkoTabBar* tabBar() const { return bar_; }
  QSize sizeHint() const override;

 signals:
  // The tabs' row changed width: a label folded or unfolded.
  void sizeHintChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  qel::VelkoTabBar* bar_ = nullptr;
};

// The visible tabs of an edition's configuration provider, now and on
// every change.
template <class Provider>
auto watchTabsOf(const Provider& provider) {
  return [&provider](platform::state::ProviderContainer& c,
                     std::function<void(QList<HomeTabItem>)> onTabs) {
    onTabs(visibleTabItems(c.read(provider)));
    return c.listen(provider, [onTabs](const typename Provider::Value& config) {
      onTabs(visibleTabItems(config));
    });
  };
}

// Asks an edition's configuration to follow a change of language.
template <class Provider>
auto followLanguageOf(const Provider& provider) {
  return [&provider](platform::state::ProviderContainer& c) {
    c.read(provider.notifier())->followLanguage();
  };
}

// What differs between the editions' tab views.
struct HomeTabViewOptions {
  HomeTabIconEdition icons = HomeTabIconEdition::main;
  std::function<QWidget*()> drawer;
  std::function<QWidget*(platform::state::ProviderContainer&, const HomeTabItem&,
                         const HomeTimelineOffsets&)>
      view;
  // Subscribes to the edition's configuration; calls back at once.
  std::function<platform::state::ProviderSubscription(platform::state::ProviderContainer&,
                                                      std::function<void(QList<HomeTabItem>)>)>
      watchTabs;
  std::function<void(platform::state::ProviderContainer&)> followLanguage;
};

class HomeTabView : public QWidget {
  Q_OBJECT
 public:
  explicit HomeTabView(HomeTabViewOptions options, QWidget* parent = nullptr);
  ~HomeTabView() override;

  HomeTabController* tabController() const { return controllerOwner_; }
  qel::TabController* controller() const;
  HomeTabPages* pages() const { return pages_; }
  HomeTabBar* tabBar() const { return bar_; }
  const QList<HomeTabItem>& items() const { return items_; }
  bool bottomAppBar() const { return bottomAppBar_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void attach(platform::state::ProviderContainer& container);
  // A new language: the drawer and the tab names are made again in it.
  void retext();
  void setItems(QList<HomeTabItem> items);
  void setBottomAppBar(bool value);
  void rebuild();
  void placeBar();
  void resetScrollDirection();

  HomeTabViewOptions options_;
  QList<HomeTabItem> items_;
  bool bottomAppBar_ = true;
  platform::state::ProviderContainer* container_ = nullptr;
  HomeTabController* controllerOwner_ = nullptr;
  HomeTabPages* pages_ = nullptr;
  HomeTabBar* bar_ = nullptr;
  QWidget* drawer_ = nullptr;
  // Pages kept across rebuilds, by entry, so each keeps its position.
  QHash<QString, QPointer<QWidget>> views_;
  QMetaObject::Connection tabListener_;
  platform::state::ProviderSubscription tabsSubscription_;
  platform::state::ProviderSubscription prefsSubscription_;
  platform::state::ProviderSubscription authSubscription_;
  std::optional<QString> userId_;
};

}  // namespace plovix
