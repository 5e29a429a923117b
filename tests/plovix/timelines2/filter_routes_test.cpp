// The filter routes of the app shell open the filter pages over the
// window's provider container: a filter made from the home filter page is
// stored, bound to the home timeline, and the pages close in turn.

#include "../shell/shell_fixture.h"
#include "../timeline/timeline_fixture.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/widgets/filter/timeline_filter_creation.h"
#include "plovix/components/widgets/filter/timeline_filter_selection.h"
#include "qel/widgets/qel_button.h"

namespace plovix_test {
namespace {

struct FilterRoutes : TimelineFixture {};

TEST_F(FilterRoutes, HomeFilterPageMakesAndBindsAFilter) {
  plovix::test::ShellFixture f;
  auto* scope = new platform::state::ProviderScope(
      f.shell.get(), platform::state::ContainerOptions{baseOverrides(), {}, &clock});
  auto& c = scope->container();
  f.startReady(true);
  const platform::router::Params user{{QStringLiteral("userId"), QStringLiteral("42")}};
  ASSERT_TRUE(f.router().goNamed(QStringLiteral("home_timeline_filter"), user));
  f.settle();
  ASSERT_TRUE(f.top());
  auto* selection = f.top()->findChild<plovix::TimelineFilterSelection*>();
  ASSERT_TRUE(selection);

  selection->openCreation(std::nullopt);
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("timeline_filter_creation"));
  auto* creation = f.top()->findChild<plovix::TimelineFilterCreation*>();
  ASSERT_TRUE(creation);
  creation->saveButton()->click();
  f.settle();
  EXPECT_EQ(f.topName(), QStringLiteral("home_timeline_filter"));
  const auto store = c.read(plovix::timelineFilterProvider);
  ASSERT_EQ(store.timelineFilters().size(), 1);
  ASSERT_TRUE(store.activeHomeFilter());
  EXPECT_EQ(store.activeHomeFilter()->uuid(), store.timelineFilters()[0].uuid());
  // Shown again, the page sorts again: the new filter is the selected card.
  f.settle();
  ASSERT_EQ(selection->cards().size(), 1);
  EXPECT_TRUE(selection->cards()[0]->property("selected").toBool());
  EXPECT_TRUE(selection->find("remove filter"));
}

}  // namespace
}  // namespace plovix_test
