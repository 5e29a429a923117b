/*
 * Registers the builders for the pages of users, their followers and their lists under route
 * names. Each builder returns an empty named page at once and fills it when a provider container
 * can be reached, because the real pages need that container in their constructors. Route
 * parameters are carried along until then, and the pages of the signed-in user take their key from
 * the authentication state instead.
 */
#include "plovix/components/user/user_routes.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/followers/followers_page.h"
#include "plovix/components/following/following_page.h"
#include "plovix/components/home/widgets/container_watch.h"
#include "plovix/components/list/widgets/list_members_page.h"
#include "plovix/components/list/widgets/list_show_page.h"
#include "plovix/components/pagination/paginated_users_page.h"
#include "plovix/components/user/widgets/user_page.h"

#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;
using qel::router::RouterState;

namespace {

// A route page is made before it joins the window; its content is made
// once it sits below the provider scope.
class ScopedUserPage final : public QWidget {
 public:
  using Build = std::function<QWidget*(ProviderContainer&)>;
  // The layout exists before the callback is registered, since the callback adds the content to
  // it. Inside the lambda, this->layout() is the widget's own accessor, not the local variable of
  // the same name.
  ScopedUserPage(const QString& name, Build build) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    whenContainerReady(this, [this, build = std::move(build)](ProviderContainer& c) {
      this->layout()->addWidget(build(c));
    });
  }
};

// A missing key gives an empty string, so the page is still built, with an empty id or name.
QString param(const QMap<QString, QString>& map, const char* key) {
  return map.value(QString::fromLatin1(key));
}

// The route state is copied into the inner lambda because the content may be built after this
// builder has returned. The name is held as a bare pointer and must outlive the builder; the
// callers pass string literals.
PageBuilder scoped(const char* name,
                   std::function<QWidget*(const RouterState&, ProviderContainer&)> build) {
  return [name, build](const RouterState& s) -> QWidget* {
    return new ScopedUserPage(QString::fromLatin1(name),
                              [s, build](ProviderContainer& c) { return build(s, c); });
  };
}

// Read once when the content is built, not watched; empty when nobody is signed in.
std::optional<UserData> signedInUser(ProviderContainer& c) {
  return c.read(authenticationStateProvider).user();
}

}  // namespace

void registerUserPages(PageBuilders& pages) {
  pages.insert(QStringLiteral("user"),
               scoped("user_route", [](const RouterState& s, ProviderContainer& c) {
                 return new UserPage(c, param(s.pathParameters, "screenName"));
               }));
  pages.insert(QStringLiteral("my"),
               scoped("my_route", [](const RouterState&, ProviderContainer& c) {
                 const auto user = signedInUser(c);
                 return new UserPage(c, user ? user->screenName() : QString());
               }));
  pages.insert(QStringLiteral("following"),
               scoped("following_route", [](const RouterState& s, ProviderContainer& c) {
                 return followingPage(c, param(s.pathParameters, "userId"));
               }));
  pages.insert(QStringLiteral("followers"),
               scoped("followers_route", [](const RouterState& s, ProviderContainer& c) {
                 return followersPage(c, param(s.pathParameters, "userId"));
               }));
  pages.insert(QStringLiteral("list_show"),
               scoped("list_show_route", [](const RouterState& s, ProviderContainer& c) {
                 ListSelectedCallback onSelected;
                 // The pointer form of any_cast gives null instead of throwing. The extra must
                 // hold exactly a ListSelectedCallback; with another type or none, onSelected
                 // stays empty.
                 if (const auto* given = std::any_cast<ListSelectedCallback>(&s.extra))
                   onSelected = *given;
                 return new ListShowPage(c, param(s.pathParameters, "userId"), onSelected);
               }));
  pages.insert(QStringLiteral("mylist"),
               scoped("mylist_route", [](const RouterState&, ProviderContainer& c) {
                 const auto user = signedInUser(c);
                 return new ListShowPage(c, user ? user->id() : QString());
               }));
  pages.insert(QStringLiteral("list_members"),
               scoped("list_members_route", [](const RouterState& s, ProviderContainer& c) {
                 return listMembersPage(c, param(s.pathParameters, "listId"),
                                        param(s.queryParameters, "name"));
               }));
}

}  // namespace plovix
