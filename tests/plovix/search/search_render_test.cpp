// Renders of the search pages in the light and a dark theme and right to
// left: the search page with trends, the latest tweets and the people of a
// query, and the advanced-query page. The PNGs land in the build tree's
// renders folder; the test checks that the right-to-left pages mirror.

#include <QLayout>
// clang-format off
#include "../../qel/widget_support.h"
// clang-format on
#include "platform/state/provider_scope.h"
#include "plovix/components/legacy_user/widgets/legacy_user_list.h"
#include "plovix/components/search/widgets/search_page.h"
#include "plovix/components/search/widgets/tweet_search_filter_page.h"
#include "plovix/components/trends/widgets/trends_list.h"
#include "plovix/components/tweet/widgets/tweet_card.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/placeholders.h"
#include "qel/widgets/qel_button.h"
#include "qel/widgets/tab_bar.h"
#include "search_fixture.h"

#include <QDir>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace plovix_test {
namespace {

// One way of rendering the pages; its name becomes the suffix of the image files and the trace of
// a failed check.
struct Look {
  const char* name;
  qel::VelkoThemeData theme;
  Qt::LayoutDirection direction;
};

// The right-to-left look reuses the light theme, so those two sets of images differ in direction
// alone.
const Look kLooks[] = {{"light", qel::test::freshSky(), Qt::LeftToRight},
                       {"dark", qel::test::darkOcean(), Qt::LeftToRight},
                       {"rtl", qel::test::freshSky(), Qt::RightToLeft}};

struct Render : SearchFixture {
  void SetUp() override {
    SearchFixture::SetUp();
    if (!haveCaptures()) GTEST_SKIP() << "captured answers absent";
    // Only the two tabs that are rendered get replies. Requests for photos and videos are answered
    // with 500, which does not show in the images.
    search[key("solar eclipse", "Latest", "")] = ketrion_test::jsonReply(tweetsPage(0, "c1"));
    search[key("solar eclipse", "People", "")] =
        ketrion_test::jsonReply(usersPage(0, 8, std::nullopt));
    // Set before any window is built, as the search page asks for the guide when it is shown.
    guide = guideOf();
  }
  static std::string guideOf() {
    // The trends differ on purpose: post counts, topics, and "Marathon" with an empty description,
    // so the images show a card with and without the second line.
    QJsonArray items;
    const std::vector<std::pair<QString, QString>> trends{
        {"#SolarEclipse", "48.2K posts"}, {"Northern Lights", "Trending in Science"},
        {"#WorldCup", "215K posts"},      {"Marathon", ""},
        {"#OpenSource", "12.9K posts"},   {"Tea Harvest", "Trending in Food"}};
    for (const auto& [name, description] : trends) {
      QJsonObject metadata;
      // An empty description is left out of the metadata altogether, so the reply has no such
      // field for that trend.
      if (!description.isEmpty()) metadata["metaDescription"] = description;
      items.append(QJsonObject{
          {"entryId", name},
          {"item",
           QJsonObject{
               {"content",
                QJsonObject{{"trend", QJsonObject{{"name", name},
                                                  {"trendMetadata", metadata},
                                                  {"url", QJsonObject{{"url", "x"},
                                                                      {"urlType", "x"}}}}}}}}}});
    }
    // The trends are items of one module entry, not entries of their own.
    const QJsonArray entries{
        QJsonObject{{"entryId", "trends"},
                    {"content", QJsonObject{{"timelineModule", QJsonObject{{"items", items}}}}}}};
    return QJsonDocument(
               QJsonObject{
                   {"timeline",
                    QJsonObject{{"instructions",
                                 QJsonArray{QJsonObject{
                                     {"addEntries", QJsonObject{{"entries", entries}}}}}}}}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
  }
  // A window of the look with the page in it, shown and settled.
  std::unique_ptr<QWidget> window(
      const Look& look, const std::function<QWidget*(platform::state::ProviderContainer&)>& build) {
    auto w = qel::test::host(qel::test::themeFor(look.theme), {480, 800});
    // The direction is set and the scope made before the page is built, so the page is laid out in
    // its final direction and finds its providers.
    w->setLayoutDirection(look.direction);
    auto* scope = new platform::state::ProviderScope(w.get(), *container, {});
    auto* layout = new QVBoxLayout(w.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // build gets the scope's container, and the layout makes the page a child of the window. The
    // page therefore dies with the window the caller holds.
    layout->addWidget(build(scope->container()));
    w->show();
    return w;
  }
  static void shoot(QWidget& w, const QString& name) {
    // Several rounds, because handling one event may queue further ones, such as a layout after a
    // state change.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    // The shimmer moves with time; a fixed phase in the middle makes the images repeatable.
    for (auto* shimmer : w.findChildren<qel::SliverLoadingShimmer*>()) shimmer->setPhase(0.5);
    // Animations that run once are moved to their end, so no half-finished transition is caught.
    // Those that loop have no end state to jump to and are left alone.
    for (auto* a : w.findChildren<QVariantAnimation*>())
      if (a->loopCount() == 1 && a->state() == QAbstractAnimation::Running)
        a->setCurrentTime(a->duration());
    // Laid out after the animations have ended, since their last step may still change sizes.
    for (auto* list : w.findChildren<qel::LazyList*>()) list->layoutNow();
    QCoreApplication::processEvents();
    // The folder is relative to the working directory of the test; mkpath also succeeds when it
    // already exists.
    QDir().mkpath(QStringLiteral("renders"));
    w.grab().toImage().save(QStringLiteral("renders/") + name + QStringLiteral(".png"));
  }
};

TEST_F(Render, SearchPagesInEveryLook) {
  for (const auto& look : kLooks) {
    SCOPED_TRACE(look.name);
    const QString suffix = QStringLiteral("_") + QString::fromLatin1(look.name);
    {
      // This window lives in its own block, so the search page is gone before the results page is
      // built.
      auto w = window(look, [](auto& c) { return plovix::searchPage(c); });
      // One card for each of the six trends of guideOf().
      waitFor([&] { return w->findChildren<plovix::TrendCard*>().size() == 6; });
      shoot(*w, "search_page" + suffix);
    }
    // The window owns the page; this pointer is valid only as long as `w` below.
    plovix::AllSearchPage* results = nullptr;
    auto w = window(look, [&](auto& c) {
      return results = new plovix::AllSearchPage(c, QString("solar eclipse"));
    });
    waitFor([&] { return !w->findChildren<plovix::TweetCard*>().isEmpty(); });
    shoot(*w, "all_search_latest" + suffix);
    results->setCurrentIndex(3);
    // Both conditions are needed: the cards may arrive while the page is still sliding in, and the
    // image would then show two tabs at once.
    waitFor([&] {
      return !results->controller()->animating() &&
             !w->findChildren<plovix::LegacyUserCard*>().isEmpty();
    });
    shoot(*w, "all_search_people" + suffix);
    // The tabs follow the reading direction.
    const auto tabs = results->tabs();
    const bool rtl = look.direction == Qt::RightToLeft;
    // The first tab lies to the right of the last one exactly when the look reads right to left,
    // so a single comparison covers both directions.
    EXPECT_EQ(tabs[0]->mapTo(w.get(), QPoint()).x() > tabs[3]->mapTo(w.get(), QPoint()).x(), rtl);
  }
}

TEST_F(Render, TheAdvancedQueryPageInEveryLook) {
  for (const auto& look : kLooks) {
    SCOPED_TRACE(look.name);
    plovix::TweetSearchFilter* page = nullptr;
    auto w = window(look, [&](auto& c) {
      // Both callbacks are left empty, since the test does not submit the filter.
      return page = new plovix::TweetSearchFilter(c, std::nullopt, {}, {});
    });
    // The filter is changed after the window is shown; shoot() runs the events that bring the
    // changes into the widgets.
    page->notifier()->addIncludingHashtag("space");
    page->notifier()->addExcludingPhrase("fake news");
    page->notifier()->setIncludesImages(true);
    shoot(*w, QStringLiteral("tweet_search_filter_") + QString::fromLatin1(look.name));
    // The search action sits at the end of the header, on the left when
    // the page reads right to left.
    const int x = page->searchButton()->mapTo(w.get(), QPoint()).x();
    // The window is 480 wide, so the button must start left of 240 in the right-to-left look and
    // at 240 or beyond in the others.
    EXPECT_EQ(x < w->width() / 2, look.direction == Qt::RightToLeft);
  }
}

}  // namespace
}  // namespace plovix_test
