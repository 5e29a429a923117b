// Trends against a fake guide: the trends of the entry "trends" in order,
// a guide without them, a failed guide, the stored location with damaged
// values, and the list view with its cards.

#include <QApplication>
#include <QLayout>
#include <QPointer>
// clang-format off
#include "../../qel/widget_support.h"
// clang-format on
#include "../../support/captured_log.h"
#include "ketrion_generated/model/guide_trend.h"
#include "platform/state/provider_scope.h"
#include "plovix/components/trends/provider/trends_provider.h"
#include "plovix/components/trends/widgets/trends_list.h"
#include "qel/animations/animations.h"
#include "qel/widgets/elided_text.h"
#include "qel/widgets/placeholders.h"
#include "search_fixture.h"

namespace plovix_test {
namespace {

using plovix::TrendsLocationData;

// Builds the guide answer as compact JSON, with one timeline entry per pair, in the order given.
// An empty list still yields the addEntries instruction with an empty array, so {} stands for a
// well-formed guide that holds no entry at all.
std::string guideOf(const std::vector<std::pair<std::string, QJsonArray>>& modules) {
  QJsonArray entries;
  for (const auto& [id, trends] : modules) {
    QJsonArray items;
    // Counts from zero again in each module, so the second item of "trends" gets the entryId
    // "trends-1".
    int i = 0;
    for (const auto& t : trends) {
      items.append(
          QJsonObject{{"entryId", QStringLiteral("%1-%2").arg(QString::fromStdString(id)).arg(i++)},
                      {"item", QJsonObject{{"content", QJsonObject{{"trend", t}}}}}});
    }
    entries.append(
        QJsonObject{{"entryId", QString::fromStdString(id)},
                    {"content", QJsonObject{{"timelineModule", QJsonObject{{"items", items}}}}}});
  }
  // addEntries comes second, behind clearCache, so the entries are only found by a reader that
  // looks past the first instruction.
  const QJsonObject root{
      {"timeline",
       QJsonObject{{"id", "g"},
                   {"instructions",
                    QJsonArray{QJsonObject{{"clearCache", QJsonObject()}},
                               QJsonObject{{"addEntries", QJsonObject{{"entries", entries}}}}}}}}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

// One trend as the guide carries it. trendMetadata is present either way; without a description
// only the metaDescription key is left out, which differs from an empty text.
QJsonObject trend(const QString& name, std::optional<QString> description = std::nullopt) {
  QJsonObject metadata;
  if (description) metadata["metaDescription"] = *description;
  return QJsonObject{{"name", name},
                     {"trendMetadata", metadata},
                     {"url", QJsonObject{{"url", "twitter://search"}, {"urlType", "DeepLink"}}}};
}

// Builds the container with the API client pointed at the fixture's server and with a router that
// records pushes. The base SetUp has to run first, as make() here works with what the base class
// provides.
struct Trends : SearchFixture {
  std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
  void SetUp() override {
    SearchFixture::SetUp();
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server)),
          plovix::routerProvider.overrideWithValue(std::shared_ptr<plovix::AppRouter>(router))});
  }
  // Listens before reading and keeps the subscription in hold, so the provider still has a
  // listener after this returns. The wait covers the first load, whether it ends in a value or in
  // an error; callers must check which.
  std::shared_ptr<plovix::TrendsNotifier> trends() {
    hold = container->listen(plovix::trendsProvider, [](const auto&) {});
    auto n = container->read(plovix::trendsProvider.notifier());
    waitFor([&] { return !n->state().isLoading(); });
    return n;
  }
  // Reads s.value(), so the state must hold a value; the tests assert hasValue() before they call
  // this.
  static std::vector<std::string> names(const plovix::TrendsState& s) {
    std::vector<std::string> out;
    for (const auto& t : s.value()) out.push_back(t->name());
    return out;
  }
};

TEST_F(Trends, TheTrendsEntryInOrderAndNothingElse) {
  // "stories" has items of the very same shape as "trends", so the entry id alone tells them
  // apart.
  guide = guideOf({{"stories", QJsonArray{trend("not a trend")}},
                   {"trends", QJsonArray{trend("#SolarEclipse", "48.2K posts"), trend("Comet")}}});
  auto n = trends();
  ASSERT_TRUE(n->state().hasValue());
  EXPECT_EQ(names(n->state()), (std::vector<std::string>{"#SolarEclipse", "Comet"}));
  EXPECT_EQ(n->location(), TrendsLocationData::worldwide());
  EXPECT_TRUE(QString::fromStdString(server.requests().back().path).endsWith("/2/guide.json"));
}

TEST_F(Trends, NoTrendsEntryIsAnEmptyListAndAFailureAnError) {
  guide = guideOf({{"stories", QJsonArray{trend("x")}}});
  auto n = trends();
  ASSERT_TRUE(n->state().hasValue());
  EXPECT_TRUE(n->state().value().isEmpty());

  // The same notifier loads again, so the error has to show up in a state that already held an
  // empty list.
  guideStatus = 500;
  n->load();
  waitFor([&] { return !n->state().isLoading(); });
  EXPECT_TRUE(n->state().hasError());
}

TEST_F(Trends, TheStoredLocationOrWorldwideWhenItCannotBeRead) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    TrendsLocationData expected;
    bool warned;
  };
  const TrendsLocationData berlin(638242, "Berlin", "Town", "Germany");
  // A null country is a valid record and gives no warning. An empty object, text that is not JSON
  // and a woeid given as a string each fall back to worldwide with a warning, while a missing
  // record falls back silently.
  const Case cases[] = {
      {"nothing stored", std::nullopt, TrendsLocationData::worldwide(), false},
      {"a whole record", berlin.toJson(), berlin, false},
      {"a null country", R"({"woeid":2,"name":"Here","placeType":"Town","country":null})",
       TrendsLocationData(2, "Here", "Town", std::nullopt), false},
      {"an empty object", "{}", TrendsLocationData::worldwide(), true},
      {"not JSON", "Berlin", TrendsLocationData::worldwide(), true},
      {"a key of the wrong kind", R"({"woeid":"1","name":"a","placeType":"b","country":"c"})",
       TrendsLocationData::worldwide(), true},
  };
  // The order inside a pass matters: the preference is written first, the log capture starts next,
  // and only then does make() build a new container, so the provider reads this case's value and
  // its warning is caught.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto prefs = platform::Preferences(store);
    if (c.stored) {
      prefs.setString("trendsLocation", *c.stored);
    } else {
      // Needed so that a case without a record does not see one left in the store by an earlier
      // case or test.
      prefs.remove("trendsLocation");
    }
    CapturedLog log;
    make();
    EXPECT_EQ(container->read(plovix::userTrendsLocationProvider), c.expected);
    EXPECT_EQ(log.contains("the stored trends location cannot be read"), c.warned);
  }
  // Compares the exact text, so the order of the keys and the absence of spaces count too.
  EXPECT_EQ(berlin.toJson(),
            R"({"woeid":638242,"name":"Berlin","placeType":"Town","country":"Germany"})");
}

TEST_F(Trends, TheListShowsCardsThatOpenTheSearchAndItsMessages) {
  guide = guideOf({{"trends", QJsonArray{trend("#SolarEclipse", "48.2K posts"), trend("Comet")}}});
  QWidget host;
  new platform::state::ProviderScope(&host, *container, {});
  auto& list = *new plovix::TrendsList(*container, &host);
  list.resize(400, 600);
  host.show();
  // A QPointer turns null when its widget is destroyed, which lets the checks below tell a deleted
  // placeholder from one that is merely hidden.
  QPointer<QWidget> loading = list.findChild<qel::TrendsListLoadingSliver*>();
  ASSERT_TRUE(loading);
  waitFor([&] { return list.cards().size() == 2; });
  // The cards fade in over the placeholder rows, which go once faded out.
  auto* switcher = list.findChild<qel::QelAnimatedSwitcher*>();
  ASSERT_TRUE(switcher && switcher->fadeIn());
  EXPECT_TRUE(loading);
  // Ends the fade at once instead of waiting for it in real time.
  switcher->finish();
  // Widgets given to deleteLater() are only destroyed when their DeferredDelete event is handled.
  // Sending those events here makes the next check independent of the event loop.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(loading);
  auto cards = list.cards();
  // Sorts by position on screen, so the checks below test the visible order and not the order in
  // which cards() returns them.
  std::sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  EXPECT_EQ(cards[0]->titleText()->text(), "#SolarEclipse");
  ASSERT_NE(cards[0]->subtitleText(), nullptr);
  EXPECT_EQ(cards[0]->subtitleText()->text(), "48.2K posts");
  EXPECT_EQ(cards[1]->subtitleText(), nullptr);  // no description: the name alone
  qel::test::click(cards[0]);
  ASSERT_EQ(router->pushed.size(), 1u);
  EXPECT_EQ(router->pushed[0].name, "all_search");
  EXPECT_EQ(router->pushed[0].query.value("query"), "#SolarEclipse");  // hash sign kept
}

TEST_F(Trends, TheListSaysWhenThereAreNoTrendsOrTheyFailed) {
  // The guide is empty in both passes, so the status alone decides between the two messages.
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    guide = guideOf({});
    guideStatus = status;
    make({plovix::twitterApiV3ProviderSync.overrideWithValue(ketrion_test::buildClient(server))});
    // Lives inside the loop body, so it is destroyed before the next pass calls make() and
    // replaces the container it was built on.
    plovix::TrendsList list(*container);
    list.show();
    const QString expected = status == 200 ? "no trends" : "error requesting trends";
    // Searches the children anew on each poll, since the message may be created late, and asks for
    // visibility because a hidden label with the right text proves nothing.
    waitFor([&] {
      for (auto* t : list.findChildren<qel::ElidedText*>())
        if (t->text() == expected && t->isVisible()) return true;
      return false;
    });
    EXPECT_TRUE(list.cards().isEmpty());
  }
}

}  // namespace
}  // namespace plovix_test
