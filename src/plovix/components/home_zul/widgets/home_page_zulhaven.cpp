/*
 * Sets up the home page for the zul edition by filling in the options of the shared tab view: icon
 * table, drawer, page factory and configuration provider. The tab view calls the page factory for
 * each entry that has no page to reuse.
 */
#include "plovix/components/home_zul/widgets/home_page_zulhaven.h"

#include "platform/state/container.h"
#include "plovix/components/home/provider/home_tab_configuration_provider.h"
#include "plovix/components/home/widgets/home_timeline_views.h"

namespace plovix {

QWidget* homeTabEntryViewZul(platform::state::ProviderContainer& container, const HomeTabItem& item,
                             const HomeTimelineOffsets& offsets) {
  // An entry without a type equals neither value, so it falls through both branches to the blank
  // widget, as does an unknown id. The caller therefore gets a widget for every item.
  if (item.type == HomeTabEntryType::defaultType) {
    // "home", "media" and "following" are no default ids of this edition, so
    // no accepted configuration holds them; the view still knows them.
    if (item.id == QLatin1String("bookmarks") || item.id == QLatin1String("home"))
      return bookmarksTimelineView(container);
    if (item.id == QLatin1String("mytweets")) return myTweetsPageView(container);
    if (item.id == QLatin1String("myFavorites")) return myLikesPageView(container);
    if (item.id == QLatin1String("media")) return homeMediaTimelineView(container, offsets);
    if (item.id == QLatin1String("following")) return followingTimelineView(container, offsets);
  } else if (item.type == HomeTabEntryType::list) {
    return listTimelineView(container, item.id, item.name, offsets);
  }
  return new QWidget;
}

HomeTabViewOptions zulHomeTabViewOptions() {
  HomeTabViewOptions o;
  o.icons = HomeTabIconEdition::zul;
  o.drawer = [] { return new HomeDrawerZulkeep; };
  o.view = homeTabEntryViewZul;
  // Both helpers capture the provider by reference, so it has to outlive these options and the
  // view holding them.
  o.watchTabs = watchTabsOf(zulHomeTabConfigurationZulProvider);
  o.followLanguage = followLanguageOf(zulHomeTabConfigurationZulProvider);
  return o;
}

HomePageZulhaven::HomePageZulhaven(QWidget* parent)
    : HomePageFrame(zulHomeTabViewOptions(), parent) {
  setObjectName(QStringLiteral("HomePageZulhaven"));
}

}  // namespace plovix
