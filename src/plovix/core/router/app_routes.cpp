/*
 * Keeps the route table as plain specs and turns it into the router's definitions. The home tree
 * and the branch list are the two sources: routeNames walks them for names alone, while
 * plovixRoutes and plovixBranches run specs through build, which joins each one with the page
 * registered under its name. Pages must therefore be registered before the branches are built. The
 * edition flag filters only the branch list; the tree under "/a" is the same in both editions.
 */
#include "plovix/core/router/app_routes.h"

#include <stdexcept>

namespace plovix {

using qel::router::BranchDef;
using qel::router::RouteDef;
using qel::router::RouterState;

namespace {

// One node of the table. The name is the key that finds its page, so it has to be unique across
// the home tree and the branches.
struct RouteSpec {
  QString name;
  QString path;
  bool fullscreen = false;
  QStringList requiredQuery = {};
  std::vector<RouteSpec> children = {};
};

// Recurses through the children, so a missing page at any depth throws before a definition is
// returned. For "search" it also looks up "all_search", "user_search", "tweet_search" and, below
// that, "tweet_search_filter".
RouteDef build(const RouteSpec& spec, const PageBuilders& pages) {
  // An unknown name yields an empty function, so an unregistered page and one registered empty
  // fail alike.
  PageBuilder page = pages.value(spec.name);
  if (!page) throw std::logic_error("route " + spec.name.toStdString() + " has no page");
  // Copied because the builder lives on in the definition after the spec is destroyed.
  const QStringList required = spec.requiredQuery;
  RouteDef def;
  def.path = spec.path;
  def.name = spec.name;
  def.fullscreenDialog = spec.fullscreen;
  def.builder = [page, required](const RouterState& s) -> QWidget* {
    // Runs each time the page is built, ahead of the page's own builder, and not while the table
    // is built.
    for (const QString& key : required) qel::router::requireParam(s, key);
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

// Repeated on list_timeline and on both of its children, because build does not pass a parent's
// required keys down.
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

// Puts a parent before its children, in table order: "search" comes right before "all_search".
void collectNames(const RouteSpec& spec, QStringList& out) {
  out << spec.name;
  for (const RouteSpec& child : spec.children) collectNames(child, out);
}

struct BranchSpec {
  const char* label;
  const char* path;
  const char* name;
  // True drops the row from the other edition: "mylist" is missing there, while "mylikes" stays.
  bool mainOnly;
  // The home route whose page the branch starts with: its child pages,
  // opened from this branch, stay in it.
  const char* standsFor = "";
};

// The shell branches after "plovix_Home", in rail order.
const BranchSpec kBranches[] = {
    {"plovix_Search", "/mysearch", "mysearch", true, "search"},
    {"plovix_Post", "/compose/tweet", "compose", true},
    {"plovix_Mentions", "/mymentions", "mymentions", true},
    {"plovix_mytweets", "/mytweetslist", "mytweetslist", false},
    {"plovix_MyBookMark", "/mybookmark", "mybookmark", false},
    {"plovix_MyLove", "/mylikes", "mylikes", false},
    {"plovix_MyList", "/mylist", "mylist", true},
    {"plovix_Download", "/mydownloadpage", "mydownloadpage", true},
    {"plovix_Black", "/myblack", "myblack", true},
    {"plovix_Mutes", "/mymutes", "mymutes", true},
    {"plovix_User", "/my", "my", false},
    {"plovix_Setting", "/mysetting", "mysetting", false, "settings"},
};

}  // namespace

// The check comes first because QHash::insert would silently replace the earlier page.
void addPage(PageBuilders& pages, const QString& name, PageBuilder builder) {
  if (pages.contains(name))
    throw std::logic_error("route " + name.toStdString() + " has two pages");
  pages.insert(name, std::move(builder));
}

QStringList routeNames(bool mainEdition) {
  QStringList names;
  // The root spec is written here and in plovixRoutes; a change to one has to be made in the
  // other, or the names no longer describe the routes.
  collectNames(s("home", "/a", false, {}, homeChildren()), names);
  for (const BranchSpec& b : kBranches)
    if (mainEdition || !b.mainOnly) names << QString::fromLatin1(b.name);
  return names;
}

std::vector<RouteDef> plovixRoutes(const PageBuilders& pages) {
  return {build(s("home", "/a", false, {}, homeChildren()), pages)};
}

// Home comes first in both editions, then the rows of kBranches with the main-only ones skipped: 1
// + 12 = 13 branches for the main edition, 1 + 5 = 6 for the other. A skipped row is never built,
// so it needs no page.
std::vector<BranchDef> plovixBranches(bool mainEdition, const PageBuilders& pages) {
  std::vector<BranchDef> branches{{QStringLiteral("plovix_Home"), plovixRoutes(pages)}};
  for (const BranchSpec& b : kBranches)
    if (mainEdition || !b.mainOnly)
      branches.push_back(BranchDef{QString::fromLatin1(b.label),
                                   {build(s(b.name, b.path), pages)},
                                   QString::fromLatin1(b.standsFor)});
  return branches;
}

}  // namespace plovix
