// The filter routes of the app shell open the filter pages over the
// window's provider container: a filter made from the home filter page is
// stored, bound to the home timeline, and the pages close in turn.

#include "../shell/shell_fixture.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/timeline/filter/provider/timeline_filter_provider.h"
#include "plovix/components/widgets/filter/filter_inputs.h"
#include "plovix/components/widgets/filter/timeline_filter_creation.h"
#include "plovix/components/widgets/filter/timeline_filter_selection.h"
#include "qel/theme/theme_scope.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/scaffold.h"
#include "timeline_fixture.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace plovix_test {
namespace {

struct FilterRoutes : TimelineFixture {};

// The filter is saved with nothing filled in, so the page's starting values alone must be enough
// to store and bind it. The provider scope is put on the shell before startReady, and c is that
// scope's container, so what the pages store can be read back here.
TEST_F(FilterRoutes, HomeFilterPageMakesAndBindsAFilter) {
  plovix::test::ShellFixture f;
  auto* scope = new platform::state::ProviderScope(
      f.shell.get(), platform::state::ContainerOptions{baseOverrides(), {}, &clock});
  auto& c = scope->container();
  f.startReady(true);
  const qel::router::Params user{{QStringLiteral("userId"), QStringLiteral("42")}};
  ASSERT_TRUE(f.router().goNamed(QStringLiteral("home_timeline_filter"), user));
  f.settle();
  ASSERT_TRUE(f.top());
  auto* selection = f.top()->findChild<plovix::TimelineFilterSelection*>();
  ASSERT_TRUE(selection);

  // No filter is handed over, so the creation page starts a new one.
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
  // Compared by uuid: the bound filter has to be the stored one, not a second filter with equal
  // values.
  EXPECT_EQ(store.activeHomeFilter()->uuid(), store.timelineFilters()[0].uuid());
  // Shown again, the page sorts again: the new filter is the selected card.
  f.settle();
  // selection was found before the creation page opened, so these checks also need the selection
  // page to survive the visit and update itself.
  ASSERT_EQ(selection->cards().size(), 1);
  EXPECT_TRUE(selection->cards()[0]->property("selected").toBool());
  EXPECT_TRUE(selection->find("remove filter"));
}

// With changes, every way back asks "discard changes?": Esc, the app bar's
// close button, the mouse's back button and the router's back; "cancel"
// stays, "discard" leaves without storing. Without changes each leaves at
// once.
TEST_F(FilterRoutes, TheCreationPageAsksOnEveryWayBack) {
  plovix::test::ShellFixture f;
  auto* scope = new platform::state::ProviderScope(
      f.shell.get(), platform::state::ContainerOptions{baseOverrides(), {}, &clock});
  auto& c = scope->container();
  f.startReady(true);
  const qel::router::Params user{{QStringLiteral("userId"), QStringLiteral("42")}};
  ASSERT_TRUE(f.router().goNamed(QStringLiteral("home_timeline_filter"), user));
  f.settle();
  auto* selection = f.top()->findChild<plovix::TimelineFilterSelection*>();
  ASSERT_TRUE(selection);
  // The ways below capture this pointer by reference and openCreation refreshes it, so they act on
  // the page opened last and not on one already closed.
  plovix::TimelineFilterCreation* creation = nullptr;
  auto openCreation = [&] {
    selection->openCreation(std::nullopt);
    f.settle();
    EXPECT_EQ(f.topName(), QStringLiteral("timeline_filter_creation"));
    creation = f.top() ? f.top()->findChild<plovix::TimelineFilterCreation*>() : nullptr;
    // A failed ASSERT leaves only this lambda, so callers check creation again before using it.
    ASSERT_TRUE(creation);
  };
  QString answer = "cancel";
  // Answers a question as it is shown, by clicking the button whose object name equals answer.
  // Since answer is captured by reference, it must be set before a way back is taken.
  navigator->onDialog = [&](QWidget& dialog) {
    for (auto* b : dialog.findChildren<qel::QelButton*>())
      if (b->objectName() == answer) b->click();
  };
  struct Way {
    const char* name;
    std::function<void()> take;
  };
  const std::vector<Way> ways{
      {"Esc",
       [&] {
         // Sent to the name field and not to the page: Qt hands a key event that a widget ignores
         // on to its parent, so Esc has to get past the text field first.
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(creation->nameField(), &esc);
       }},
      {"the app bar's close button",
       [&] {
         auto* bar = qobject_cast<qel::VelkoSliverAppBar*>(creation->appBar());
         ASSERT_TRUE(bar && bar->leadingButton());
         bar->leadingButton()->click();
       }},
      {"the mouse's back button",
       [&] {
         // The press goes to an entry of the list, so the page has to react although a child
         // widget is hit first.
         QWidget* inside = creation->listEntries().front();
         const QPointF at(2, 2);
         QMouseEvent back(QEvent::MouseButtonPress, at, inside->mapToGlobal(at), Qt::BackButton,
                          Qt::BackButton, Qt::NoModifier);
         QApplication::sendEvent(inside, &back);
       }},
      {"the router's back", [&] { f.router().back(); }},
  };
  // Renders of the page and of its question, to look at.
  openCreation();
  ASSERT_TRUE(creation);
  creation->nameField()->insert(" (edited)");
  // QPixmap::save does not create directories, so the target has to exist first.
  QDir().mkpath("renders");
  f.shell->grab().save("renders/filter_creation.png");
  // Cancel keeps the creation page open, so its theme can still be read for the render of the
  // question.
  answer = "cancel";
  f.router().back();
  ASSERT_FALSE(navigator->dialogs.empty());
  QWidget* question = navigator->dialogs.back()->widget.get();
  // grab paints a widget at its current size, so the question first takes its preferred one.
  question->resize(question->sizeHint());
  qel::setTheme(question, qel::themePtrOf(creation));
  question->grab().save("renders/filter_creation_discard.png");
  // Leaves the edited page, so that the loop below starts from the selection page.
  answer = "discard";
  f.router().back();
  f.settle();
  ASSERT_EQ(f.topName(), QStringLiteral("home_timeline_filter"));

  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    openCreation();
    ASSERT_TRUE(creation);
    // Unchanged: straight back to the selection page.
    way.take();
    f.settle();
    EXPECT_EQ(f.topName(), QStringLiteral("home_timeline_filter"));

    openCreation();
    ASSERT_TRUE(creation);
    creation->nameField()->insert("!");
    // Dialogs add up over the passes, the two questions of the render steps included, so the
    // checks count from here: with asked at 2, cancel makes it 3 and discard 4.
    const auto asked = navigator->dialogs.size();
    answer = "cancel";
    way.take();
    f.settle();
    EXPECT_EQ(navigator->dialogs.size(), asked + 1);
    EXPECT_EQ(f.topName(), QStringLiteral("timeline_filter_creation"));
    answer = "discard";
    way.take();
    f.settle();
    EXPECT_EQ(navigator->dialogs.size(), asked + 2);
    EXPECT_EQ(f.topName(), QStringLiteral("home_timeline_filter"));
  }
  // Neither the discarded edits nor the unchanged pages may have left a filter behind.
  EXPECT_TRUE(c.read(plovix::timelineFilterProvider).timelineFilters().isEmpty());
}

}  // namespace
}  // namespace plovix_test
