/*
 * Registers builders for the filter routes and turns routing state into pages. A builder returns a
 * ScopedPage at once, and that wrapper makes the real page later, when it can reach a provider
 * container from its place in the widget tree. Values a route requires are checked before the
 * wrapper is made, and read again when the content is built.
 */
#include "plovix/components/widgets/filter/timeline_filter_routes.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/widgets/filter/timeline_filter_creation.h"
#include "plovix/components/widgets/filter/timeline_filter_pages.h"
#include "qel/router/route.h"
#include "qel/router/router.h"

#include <QEvent>
#include <QVBoxLayout>

namespace plovix {

using platform::state::ProviderContainer;
using qel::router::RouterState;

namespace {

// A route page is built before it joins the window; its content is built
// once it finds the window's provider container. The router's back action
// goes to the content.
class ScopedPage : public QWidget, public qel::router::BackInterceptor {
 public:
  using Build = std::function<QWidget*(ProviderContainer&)>;
  // A filled build_ means that the content has not been made yet.
  explicit ScopedPage(Build build) : build_(std::move(build)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // Before the content exists the cast of null gives null, so the answer is false, as it is for
  // content that does not intercept back.
  bool interceptBack() override {
    auto* interceptor = dynamic_cast<qel::router::BackInterceptor*>(content_);
    return interceptor && interceptor->interceptBack();
  }

 protected:
  bool event(QEvent* e) override {
    // Joining a parent may come before that parent is in the window, so Show gives another chance
    // to find the container.
    if (build_ && (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)) {
      // Without a container build_ stays filled, and a later event tries again.
      if (auto* container = platform::state::ProviderScope::containerOf(this)) {
        // The exchange empties build_ before the builder runs, so events raised during the build
        // cannot start a second one.
        content_ = std::exchange(build_, {})(*container);
        layout()->addWidget(content_);
      }
    }
    return QWidget::event(e);
  }

 private:
  Build build_;
  QWidget* content_ = nullptr;
};

}  // namespace

QWidget* timelineFilterCreationPage(ProviderContainer& container, const RouterState& state) {
  TimelineFilterCreationExtra extra;
  // The pointer form of any_cast gives null for a missing or different extra instead of throwing.
  // The page then opens for a new filter with no callback.
  if (const auto* given = std::any_cast<TimelineFilterCreationExtra>(&state.extra)) extra = *given;
  auto* page =
      new TimelineFilterCreation(container, extra.initialTimelineFilter, {extra.onSaved, {}});
  page->setClose([page] {
    if (auto* router = qel::router::Router::of(page)) router->pop();
  });
  return page;
}

QWidget* userTimelineFilterPage(ProviderContainer& container, const RouterState& state) {
  UserData user;
  if (const auto* given = std::any_cast<UserData>(&state.extra)) {
    user = *given;
  } else {
    // Only the id is filled in here; the other fields keep their defaults.
    user = UserData(UserData::Fields{.id = qel::router::requireParam(state, "userId")});
  }
  return new UserTimelineFilter(container, user);
}

QWidget* listTimelineFilterPage(ProviderContainer& container, const RouterState& state) {
  return new ListTimelineFilter(container, qel::router::requireParam(state, "listId"),
                                qel::router::requireParam(state, "name"));
}

void addTimelineFilterPages(PageBuilders& pages) {
  using Build = QWidget* (*)(ProviderContainer&, const RouterState&);
  // Both the builder and the state are captured by value, because the content is built after this
  // call has returned and the reference may be gone.
  auto scoped = [](Build build) {
    return [build](const RouterState& state) -> QWidget* {
      return new ScopedPage([build, state](ProviderContainer& c) { return build(c, state); });
    };
  };
  pages.insert(QStringLiteral("home_timeline_filter"),
               scoped([](ProviderContainer& c, const RouterState&) -> QWidget* {
                 return new HomeTimelineFilter(c);
               }));
  pages.insert(QStringLiteral("user_timeline_filter"), [scoped](const RouterState& state) {
    // The result is dropped: the call is there to fail early. With a UserData extra the path's id
    // is not needed.
    if (!std::any_cast<UserData>(&state.extra)) qel::router::requireParam(state, "userId");
    return scoped(&userTimelineFilterPage)(state);
  });
  pages.insert(QStringLiteral("list_timeline_filter"), [scoped](const RouterState& state) {
    // Required values fail the navigation, not the page once shown.
    qel::router::requireParam(state, "listId");
    qel::router::requireParam(state, "name");
    return scoped(&listTimelineFilterPage)(state);
  });
  pages.insert(QStringLiteral("timeline_filter_creation"), scoped(&timelineFilterCreationPage));
}

}  // namespace plovix
