// Relative times at the edges of their steps, in English and two other
// languages, and the minute refresh of a young tweet's label.

#include "plovix/components/tweet/model/relative_time.h"

#include "platform/async/clock.h"
#include "plovix/components/tweet/widgets/tweet_card_top_row.h"

#include <gtest/gtest.h>

using namespace plovix;

namespace {
// Pins relative-time wording to a fixed instant, so no result depends on the real time. The phrase
// tests turn an age in seconds into a tweet time before that instant and compare the text. The
// label tests pass a virtual clock to the label and advance it by hand, so a minute's refresh
// needs no waiting.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
// Filled on the first call and shared by later ones, so setupLocales runs once for this table.
const RelativeTimeLocales& started() {
  static const RelativeTimeLocales locales = [] {
    RelativeTimeLocales l;
    setupLocales(l);
    return l;
  }();
  return locales;
}
// A negative age puts the tweet in the future: -50 gives a time 50 seconds after kNow.
QString ago(qint64 seconds, const QString& code, const RelativeTimeLocales& locales = started()) {
  return relativeTimePhrase(kNow.addSecs(-seconds), kNow, code, locales);
}
constexpr qint64 kMin = 60, kHour = 3600, kDay = 86400;
}  // namespace

TEST(RelativeTime, StepEdges) {
  struct Case {
    qint64 seconds;
    QString en, de, ja;
  };
  // Neighbouring rows straddle a threshold: 2699 seconds still reads 45 minutes, 2700 reads about
  // an hour. Values round, so 90 minutes, 1.5 hours, reads 2 hours.
  const std::vector<Case> cases = {
      {-50, "a moment ago", "jetzt", "今"},
      {44, "a moment ago", "jetzt", "今"},
      {45, "a minute ago", "vor 1 Minute", "1 分前"},
      {89, "a minute ago", "vor 1 Minute", "1 分前"},
      {90, "2 minutes ago", "vor 2 Minuten", "2 分前"},
      {30 * kMin, "30 minutes ago", "vor 30 Minuten", "30 分前"},
      {45 * kMin - 1, "45 minutes ago", "vor 45 Minuten", "45 分前"},
      {45 * kMin, "about an hour ago", "vor 1 Stunde", "1 時間前"},
      {90 * kMin, "2 hours ago", "vor 2 Stunden", "2 時間前"},
      {24 * kHour - 1, "24 hours ago", "vor 24 Stunden", "24 時間前"},
      {24 * kHour, "a day ago", "vor 1 Tag", "1 日前"},
      {48 * kHour, "2 days ago", "vor 2 Tagen", "2 日前"},
      {30 * kDay, "about a month ago", "vor 1 Monat", "1 か月前"},
      {60 * kDay, "2 months ago", "vor 2 Monaten", "2 か月前"},
      {365 * kDay, "about a year ago", "vor 1 Jahr", "1 年前"},
      {730 * kDay, "2 years ago", "vor 2 Jahren", "2 年前"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ago(c.seconds, "en"), c.en);
    EXPECT_EQ(ago(c.seconds, "de"), c.de);
    EXPECT_EQ(ago(c.seconds, "ja"), c.ja);
  }
}

TEST(RelativeTime, RegisteredSetsAndFallback) {
  EXPECT_EQ(started().codes(), QStringList({"en", "de", "ja", "th", "zh_CN", "zh", "ar"}));
  EXPECT_EQ(ago(2 * kHour, "xx"), "2 hours ago");
  // Before the start-up registered them, every language reads English.
  EXPECT_EQ(ago(2 * kHour, "de", RelativeTimeLocales()), "2 hours ago");
  EXPECT_EQ(ago(2 * kHour, "zh"), ago(2 * kHour, "zh_CN"));
  // Checks only that these languages do not fall back to English, leaving their wording open.
  for (const char* code : {"th", "zh", "ar"}) EXPECT_NE(ago(2 * kHour, code), "2 hours ago");
  EXPECT_EQ(canonicalLanguageCode("iw"), "he");
}

TEST(RelativeTime, AYoungTweetRefreshesEveryMinuteAlsoPastTheHour) {
  platform::VirtualClock clock(kNow);
  CreatedAtRelativeTime young(kNow.addSecs(-30 * kMin), "en", clock);
  EXPECT_EQ(young.text(), "30 minutes ago");
  EXPECT_TRUE(young.refreshing());
  clock.advance(std::chrono::seconds(59));
  EXPECT_EQ(young.text(), "30 minutes ago");
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(young.text(), "31 minutes ago");
  // The tweet is now 61 minutes old, yet its label keeps refreshing.
  clock.advance(std::chrono::minutes(30));
  EXPECT_EQ(young.text(), "about an hour ago");
  EXPECT_TRUE(young.refreshing());

  // Measured from clock.now(), which is 31 minutes past kNow by here, so the age is exactly two
  // hours.
  CreatedAtRelativeTime old(clock.now().addSecs(-2 * kHour), "en", clock);
  EXPECT_FALSE(old.refreshing());
  clock.advance(std::chrono::hours(1));
  // The tweet is three hours old by now; without a refresh the text keeps its first value.
  EXPECT_EQ(old.text(), "2 hours ago");
}

TEST(RelativeTime, TheTimerEndsWithTheLabel) {
  platform::VirtualClock clock(kNow);
  {
    // The inner scope destroys the label while the clock lives on, so the later advance passes the
    // minute when its timer was due.
    CreatedAtRelativeTime label(kNow.addSecs(-60), "en", clock);
    EXPECT_EQ(clock.pendingTimers(), 1u);
  }
  clock.advance(std::chrono::minutes(2));  // no callback into a dead label
  EXPECT_EQ(clock.pendingTimers(), 0u);
}
