/*
 * Registers the builders of the search pages under their route names. Each builder goes through
 * scoped(), which returns an empty ScopedSearchPage at once and fills it when a provider container
 * can be reached from it. The route's state travels along until then, so the content can read its
 * query parameter or extra.
 */
#include "plovix/components/search/search_routes.h"

#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/search/widgets/search_navigation.h"
#include "plovix/components/search/widgets/search_page.h"
#include "plovix/components/search/widgets/tweet_search_filter_page.h"
#include "plovix/components/search/widgets/tweet_search_page.h"
#include "plovix/components/search/widgets/user_search_page.h"

#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;
using qel::router::RouterState;

namespace {

// A route page is made before it joins the window; its content is made
// once it sits below the provider scope.
class ScopedSearchPage final : public QWidget {
 public:
  using Build = std::function<QWidget*(ProviderContainer&, QWidget* page)>;
  // The zero margins let the content fill the route page. The layout must exist before the
  // callback is registered, because the callback adds the content to it.
  ScopedSearchPage(const QString& name, Build build) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    whenContainerReady(this, [this, build = std::move(build)](ProviderContainer& c) {
      this->layout()->addWidget(build(c, this));
    });
  }
};

// A missing parameter gives none, while a present but empty one gives an empty string.
std::optional<QString> queryOf(const RouterState& s) {
  const auto it = s.queryParameters.find(QStringLiteral("query"));
  if (it == s.queryParameters.end()) return std::nullopt;
  return *it;
}

// The name is kept as a bare pointer and read each time a page is made, so it must outlive the
// builder, as a string literal does.
PageBuilder scoped(
    const char* name,
    std::function<QWidget*(const RouterState&, ProviderContainer&, QWidget*)> build) {
  return [name, build](const RouterState& s) -> QWidget* {
    // The state is captured by copy, since the content may be built after the router's reference
    // has ended.
    return new ScopedSearchPage(
        QString::fromLatin1(name),
        [s, build](ProviderContainer& c, QWidget* page) { return build(s, c, page); });
  };
}

}  // namespace

void registerSearchPages(PageBuilders& pages) {
  const PageBuilder search = scoped("SearchPage", [](const RouterState&, ProviderContainer& c,
                                                     QWidget*) { return searchPage(c); });
  // Both names share one builder, but each call makes a page of its own.
  pages.insert(QStringLiteral("search"), search);
  pages.insert(QStringLiteral("mysearch"), search);
  pages.insert(QStringLiteral("all_search"),
               scoped("AllSearchPage", [](const RouterState& s, ProviderContainer& c, QWidget*) {
                 return new AllSearchPage(c, queryOf(s));
               }));
  pages.insert(QStringLiteral("user_search"),
               scoped("UserSearchPage", [](const RouterState&, ProviderContainer& c, QWidget*) {
                 return new UserSearchPage(c, std::nullopt);
               }));
  pages.insert(QStringLiteral("tweet_search"),
               scoped("TweetSearchPage", [](const RouterState& s, ProviderContainer& c, QWidget*) {
                 return new TweetSearchPage(c, queryOf(s));
               }));
  pages.insert(
      QStringLiteral("tweet_search_filter"),
      scoped("TweetSearchFilter", [](const RouterState& s, ProviderContainer& c, QWidget* page) {
        TweetSearchFilterExtra extra;
        // The pointer form of any_cast gives null for an empty extra or one of another type, so
        // the page then opens with the defaults instead of throwing.
        if (const auto* given = std::any_cast<TweetSearchFilterExtra>(&s.extra)) extra = *given;
        // The closing callback starts from the route page, which sits inside the router that has
        // to pop.
        return new TweetSearchFilter(c, extra.initialFilter, extra.onSaved,
                                     [page] { popSearchRoute(page); });
      }));
}

}  // namespace plovix
