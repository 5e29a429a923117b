/*
 * Ties route names to the pages of locally kept block lists, mute keywords, bookmarks, likes and
 * tweets. A registered builder returns an empty wrapper widget at once, and the real page is put
 * inside it when the provider container can be reached. Names that lead to the same page share one
 * builder.
 */
#include "plovix/components/list/local_pages_routes.h"

#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/list/widgets/black_list_show_page.h"
#include "plovix/components/list/widgets/mutes_list_show_page.h"
#include "plovix/components/mybookmark/bookmark_page.h"
#include "plovix/components/mylikes/my_likes_page.h"
#include "plovix/components/mytweets/my_tweets_page.h"

#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;
using qel::router::RouterState;

namespace {

using Build = std::function<QWidget*(const RouterState&, ProviderContainer&)>;

// A route page is made before it joins the window; its content is made
// once it sits below the provider scope.
class LocalRoutePage final : public QWidget {
 public:
  LocalRoutePage(const QString& name, const RouterState& state, Build build) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // State and build function are captured by value, since the callback may run after the
    // constructor's arguments are gone.
    whenContainerReady(this, [this, state, build = std::move(build)](ProviderContainer& c) {
      this->layout()->addWidget(build(state, c));
    });
  }
};

// The name is captured as a bare pointer and read at each build, so it must outlive the builder,
// as the string literals below do.
PageBuilder page(const char* name, Build build) {
  return [name, build](const RouterState& s) -> QWidget* {
    return new LocalRoutePage(QString::fromLatin1(name), s, build);
  };
}

// Gives an empty string when the route carries no "userId", and the block and mute pages are then
// made with that.
QString userIdOf(const RouterState& s) { return s.pathParameters.value(QStringLiteral("userId")); }

}  // namespace

void registerLocalPages(PageBuilders& pages) {
  const auto black = page("black_list_route", [](const RouterState& s, ProviderContainer& c) {
    return new BlackListShowPage(c, userIdOf(s));
  });
  // Sharing the builder doesn't share the page: each call makes a new one.
  pages.insert(QStringLiteral("black_list_show"), black);
  pages.insert(QStringLiteral("myblack"), black);
  const auto mutes = page("mutes_list_route", [](const RouterState& s, ProviderContainer& c) {
    return new MutesListShowPage(c, userIdOf(s));
  });
  pages.insert(QStringLiteral("mutes_list_show"), mutes);
  pages.insert(QStringLiteral("mymutes"), mutes);
  const auto bookmarks = page("bookmark_route", [](const RouterState&, ProviderContainer& c) {
    return new BookMarkPage(c);
  });
  pages.insert(QStringLiteral("bookmark"), bookmarks);
  pages.insert(QStringLiteral("mybookmark"), bookmarks);
  pages.insert(QStringLiteral("mylikes"),
               page("mylikes_route",
                    [](const RouterState&, ProviderContainer& c) { return new MyLikesPage(c); }));
  const auto mine = page("mytweets_route", [](const RouterState&, ProviderContainer& c) {
    return new MyTweetsPage(c);
  });
  pages.insert(QStringLiteral("mytweets_list"), mine);
  pages.insert(QStringLiteral("mytweetslist"), mine);
}

}  // namespace plovix
