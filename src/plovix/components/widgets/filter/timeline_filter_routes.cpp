#include "plovix/components/widgets/filter/timeline_filter_routes.h"

#include "platform/router/router.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/authentication/authentication_state.h"
#include "plovix/components/widgets/filter/timeline_filter_creation.h"
#include "plovix/components/widgets/filter/timeline_filter_selection.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace plovix {

using platform::router::RouterState;
using platform::state::ProviderContainer;

namespace {

// A route page is built before it joins the window; its content is built
// once it finds the window's provider container.
class ScopedPage : public QWidget {
 public:
  using Build = std::function<QWidget*(ProviderContainer&, QWidget* page)>;
  explicit ScopedPage(Build build) : build_(std::move(build)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

 protected:
  bool event(QEvent* e) override {
    if (build_ && (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)) {
      if (auto* container = platform::state::ProviderScope::containerOf(this)) {
        layout()->addWidget(std::exchange(build_, {})(*container, this));
      }
    }
    return QWidget::event(e);
  }

 private:
  Build build_;
};

void pop(QWidget* page) {
  if (auto* router = platform::router::Router::of(page)) router->pop();
}

TimelineFilterSelectionActions selectionActions(ProviderContainer& container, QWidget* page,
                                                const RouterState& state) {
  QPointer<QWidget> at(page);
  platform::router::Params params = state.pathParameters;
  if (!params.contains(QStringLiteral("userId"))) {
    const auto auth = container.read(authenticationStateProvider);
    params.insert(QStringLiteral("userId"), auth.user() ? auth.user()->id() : QStringLiteral("-"));
  }
  return {[at] {
            if (at) pop(at);
          },
          [at, params](std::optional<TimelineFilter> edit,
                       std::function<void(const TimelineFilter&)> onSaved) {
            auto* router = at ? platform::router::Router::of(at) : nullptr;
            if (!router) return;
            router->pushNamed(QStringLiteral("timeline_filter_creation"), params, {},
                              TimelineFilterCreationExtra{std::move(edit), std::move(onSaved)});
          }};
}

template <class MakeProvider>
PageBuilder selectionPage(MakeProvider provider) {
  return [provider](const RouterState& state) -> QWidget* {
    return new ScopedPage([state, provider](ProviderContainer& c, QWidget* page) -> QWidget* {
      return TimelineFilterSelection::of(c, provider(state), selectionActions(c, page, state));
    });
  };
}

}  // namespace

void addTimelineFilterPages(PageBuilders& pages) {
  pages.insert(
      QStringLiteral("home_timeline_filter"),
      selectionPage([](const RouterState&) -> const auto& { return homeTimelineFilterProvider; }));
  pages.insert(QStringLiteral("user_timeline_filter"), [](const RouterState& state) -> QWidget* {
    UserData user;
    if (const auto* given = std::any_cast<UserData>(&state.extra)) {
      user = *given;
    } else {
      user = UserData(UserData::Fields{.id = platform::router::requireParam(state, "userId")});
    }
    return new ScopedPage([state, user](ProviderContainer& c, QWidget* page) -> QWidget* {
      return TimelineFilterSelection::of(c, *userTimelineFilterProvider(user),
                                         selectionActions(c, page, state));
    });
  });
  pages.insert(QStringLiteral("list_timeline_filter"), [](const RouterState& state) -> QWidget* {
    const ListKey list{platform::router::requireParam(state, "listId"),
                       platform::router::requireParam(state, "name")};
    return new ScopedPage([state, list](ProviderContainer& c, QWidget* page) -> QWidget* {
      return TimelineFilterSelection::of(c, *listTimelineFilterProvider(list),
                                         selectionActions(c, page, state));
    });
  });
  pages.insert(
      QStringLiteral("timeline_filter_creation"), [](const RouterState& state) -> QWidget* {
        TimelineFilterCreationExtra extra;
        if (const auto* given = std::any_cast<TimelineFilterCreationExtra>(&state.extra))
          extra = *given;
        return new ScopedPage([extra](ProviderContainer& c, QWidget* page) -> QWidget* {
          QPointer<QWidget> at(page);
          return new TimelineFilterCreation(c, extra.initialTimelineFilter, {extra.onSaved, [at] {
                                                                               if (at) pop(at);
                                                                             }});
        });
      });
}

}  // namespace plovix
