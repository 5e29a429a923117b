/*
 * Builds the filter pages for three kinds of timeline from one base. Each constructor picks the
 * provider of its kind and calls build, which wires the close and creation actions to the router
 * and places a selection widget in the page. The actions look up the router when they run, and do
 * nothing if there is none.
 */
#include "plovix/components/widgets/filter/timeline_filter_pages.h"

#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/widgets/filter/timeline_filter_routes.h"
#include "plovix/components/widgets/filter/timeline_filter_selection.h"
#include "qel/router/router.h"

#include <QVBoxLayout>

namespace plovix {

// The layout must exist before place() runs, which adds the selection to it.
TimelineFilterPageBase::TimelineFilterPageBase(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// The template body lives in this source file, so the classes that call build must be defined here
// too.
template <class P>
void TimelineFilterPageBase::build(platform::state::ProviderContainer& container,
                                   const P& provider) {
  // Only the address is kept, so the container must outlive the page. The creation action reads it
  // later to find the signed-in user.
  container_ = &container;
  // The actions run while the page shows: the selection is its child.
  TimelineFilterSelectionActions actions{
      [this] {
        if (auto* router = qel::router::Router::of(this)) router->pop();
      },
      [this](std::optional<TimelineFilter> edit,
             std::function<void(const TimelineFilter&)> onSaved) {
        auto* router = qel::router::Router::of(this);
        if (!router) return;
        // The creation page lies under the filter route's path, which
        // names a user: the signed-in one when this page has none.
        qel::router::Params params = router->state().pathParameters;
        // A path such as the user page's, which already has "userId", keeps it. Otherwise the
        // signed-in id goes in, or "-" when nobody is signed in.
        if (!params.contains(QStringLiteral("userId"))) {
          const auto auth = container_->read(authenticationStateProvider);
          params.insert(QStringLiteral("userId"),
                        auth.user() ? auth.user()->id() : QStringLiteral("-"));
        }
        // The extra must have exactly this type, as timelineFilterCreationPage finds it with
        // std::any_cast.
        router->pushNamed(QStringLiteral("timeline_filter_creation"), params, {},
                          TimelineFilterCreationExtra{std::move(edit), std::move(onSaved)});
      }};
  place(TimelineFilterSelection::of(container, provider, std::move(actions)));
}

// Adding the selection to the layout makes it a child of the page, which then owns it; selection_
// is a plain pointer.
void TimelineFilterPageBase::place(TimelineFilterSelection* selection) {
  selection_ = selection;
  layout()->addWidget(selection);
}

HomeTimelineFilter::HomeTimelineFilter(platform::state::ProviderContainer& container,
                                       QWidget* parent)
    : TimelineFilterPageBase(parent) {
  setObjectName(QStringLiteral("HomeTimelineFilter"));
  build(container, homeTimelineFilterProvider);
}

UserTimelineFilter::UserTimelineFilter(platform::state::ProviderContainer& container,
                                       const UserData& user, QWidget* parent)
    : TimelineFilterPageBase(parent) {
  setObjectName(QStringLiteral("UserTimelineFilter"));
  build(container, *userTimelineFilterProvider(user));
}

ListTimelineFilter::ListTimelineFilter(platform::state::ProviderContainer& container,
                                       const QString& listId, const QString& name, QWidget* parent)
    : TimelineFilterPageBase(parent) {
  setObjectName(QStringLiteral("ListTimelineFilter"));
  build(container, *listTimelineFilterProvider(ListKey{listId, name}));
}

}  // namespace plovix
