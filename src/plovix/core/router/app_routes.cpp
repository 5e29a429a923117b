#include "plovix/core/router/app_routes.h"

#include "plovix/components/home/home_routes.h"
#include "plovix/core/router/placeholder_page.h"

namespace plovix {

using platform::router::BranchDef;
using platform::router::RouteDef;
using platform::router::RouterState;

namespace {

struct RouteSpec {
  QString name;
  QString path;
  bool fullscreen = false;
  QStringList requiredQuery = {};
  std::vector<RouteSpec> children = {};
};

RouteDef build(const RouteSpec& spec, const PageBuilders& pages) {
  PageBuilder page = pages.value(spec.name);
  if (!page) page = [](const RouterState& s) -> QWidget* { return new PlaceholderPage(s); };
  const QStringList required = spec.requiredQuery;
  RouteDef def;
  def.path = spec.path;
  def.name = spec.name;
  def.fullscreenDialog = spec.fullscreen;
  def.builder = [page, required](const RouterState& s) -> QWidget* {
    for (const QString& key : required) platform::router::requireParam(s, key);
    return page(s);
  };
  for (const RouteSpec& child : spec.children) def.routes.push_back(build(child, pages));
  return def;
}

RouteSpec s(const char* name, const char* path, bool fullscreen = false,
            QStringList requiredQuery = {}, std::vector<RouteSpec> children = {}) {
  return {QString::fromLatin1(name), QString::fromLatin1(path), fullscreen,
          std::move(requiredQuery), std::move(children)};
}

const QStringList kName{QStringLiteral("name")};

std::vector<RouteSpec> homeChildren() {
  return {
      s("splash", "splash"),
      s("login", "login"),
      s("login_cookies", "login_cookies"),
      s("desktop_login", "desktop_login"),
      s("desktop_login_cookie", "desktop_login_cookie"),
      s("mlogin", "mlogin"),
      s("webview", "webview", true, {QStringLiteral("initialUrl")}),
      s("about", "about"),
      s("user", "user/:screenName"),
      s("following", "user/:userId/following"),
      s("mytweets_list", "user/:userId/mytweets"),
      s("bookmark", "user/:userId/bookmark"),
      s("followers", "user/:userId/followers"),
      s("list_show", "user/:userId/lists"),
      s("black_list_show", "user/:userId/black"),
      s("mutes_list_show", "user/:userId/mute"),
      s("user_timeline_filter", "user/:userId/filter", true),
      s("detail", "user/:userId/status/:id"),
      s("share_card", "user/:userId/status/:id/share"),
      s("mentions", "mentions"),
      s("download_page", "downloadpage"),
      // Its own location: the user timeline's filter has the same pattern.
      s("home_timeline_filter", "user/:userId/home_filter", true, {},
        {s("timeline_filter_creation", "create", true)}),
      s("search", "search", false, {},
        {s("all_search", "all_search"), s("user_search", "users"),
         s("tweet_search", "tweets", false, {}, {s("tweet_search_filter", "filter", true)})}),
      s("list_timeline", "i/lists/:listId", false, kName,
        {s("list_members", "members", false, kName),
         s("list_timeline_filter", "filter", true, kName)}),
      s("settings", "settings", false, {},
        {s("media_settings", "media"),
         s("theme_settings", "theme", false, {}, {s("custom_theme", "custom")}),
         s("display_settings", "display", false, {}, {s("font_selection", "font")}),
         s("general_settings", "general"), s("ml_settings", "ai"),
         s("translate_settings", "language"), s("locale_settings", "locale"),
         s("custom_home_tab_settings", "hometab"), s("clear", "clear")}),
  };
}

}  // namespace

std::vector<RouteDef> plovixRoutes(const PageBuilders& pages) {
  return {build(s("home", "/a", false, {}, homeChildren()), pages)};
}

std::vector<BranchDef> plovixBranches(bool mainEdition, const PageBuilders& given) {
  const PageBuilders pages = withHomePages(given, mainEdition);
  auto branch = [&](const char* label, const char* path, const char* name) {
    return BranchDef{QString::fromLatin1(label), {build(s(name, path), pages)}};
  };
  std::vector<BranchDef> branches{{QStringLiteral("plovix_Home"), plovixRoutes(pages)}};
  if (mainEdition) {
    branches.push_back(branch("plovix_Search", "/mysearch", "mysearch"));
    branches.push_back(branch("plovix_Post", "/compose/tweet", "compose"));
    branches.push_back(branch("plovix_Mentions", "/mymentions", "mymentions"));
  }
  branches.push_back(branch("plovix_mytweets", "/mytweetslist", "mytweetslist"));
  branches.push_back(branch("plovix_MyBookMark", "/mybookmark", "mybookmark"));
  branches.push_back(branch("plovix_MyLove", "/mylikes", "mylikes"));
  if (mainEdition) {
    branches.push_back(branch("plovix_MyList", "/mylist", "mylist"));
    branches.push_back(branch("plovix_Download", "/mydownloadpage", "mydownloadpage"));
    branches.push_back(branch("plovix_Black", "/myblack", "myblack"));
    branches.push_back(branch("plovix_Mutes", "/mymutes", "mymutes"));
  }
  branches.push_back(branch("plovix_User", "/my", "my"));
  branches.push_back(branch("plovix_Setting", "/mysetting", "mysetting"));
  return branches;
}

}  // namespace plovix
