/*
 * Checks how records of the local database turn into rows and back, which stored values count as
 * absent, and the helpers that queue downloads, hold card heights and store changelogs. The
 * database tests share the fixture's `db`; the plain TESTs need no database. Most cases write
 * through a typed collection and read back with get(), but the enum case puts a Row straight into
 * the database to plant values that the typed record cannot express. Download times come from a
 * VirtualClock, so they can be compared exactly.
 */
#include "db_fixture.h"
#include "ketrion_generated/runtime/errors.h"
#include "ketrion_generated/runtime/json_parse.h"
#include "ketrion_generated/runtime/json_value.h"
#include "platform/async/clock.h"
#include "plovix/db/app_records.h"

#include <cmath>
#include <limits>

using namespace plovix;
using platform::db::Row;
using platform::db::Value;
using plovix_test::LocalDatabaseTest;
namespace kg = ketrion_generated;

namespace {

using Records = LocalDatabaseTest;

TEST_F(Records, AbsentValuesFollowTheStorageRules) {
  // Written as their stored forms: the smallest long and NaN.
  Download d;
  d.id = "clip.mp4";
  d.durationSecond = std::numeric_limits<int64_t>::min();
  db->downloads().put(d);
  db->frameTemps().put({QString("t1"), std::numeric_limits<double>::quiet_NaN()});
  auto back = db->downloads().get("clip.mp4");
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->durationSecond);
  EXPECT_FALSE(back->url);
  EXPECT_FALSE(back->createTime);
  EXPECT_EQ(back->size, 0);
  EXPECT_EQ(back->status, DownloadStatus::init);
  auto frame = db->frameTemps().get("t1");
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->h);
  // The row exists but holds no height, so the card height lookup must report nothing rather than
  // NaN.
  EXPECT_FALSE(db->cardHeight("t1"));
}

TEST_F(Records, AnEnumByteNamingNoValueReadsAsTheFirstValue) {
  // Rows written below the typed layer, as an older or damaged file holds them.
  struct Case {
    Value status;
    BlackUserListStatueEnum expected;
  };
  const Case cases[] = {{std::monostate{}, BlackUserListStatueEnum::open},
                        {int64_t(2), BlackUserListStatueEnum::open},
                        {int64_t(-1), BlackUserListStatueEnum::open},
                        {int64_t(1), BlackUserListStatueEnum::close}};
  for (const auto& c : cases) {
    BlackUserList list;
    list.listId = "L";
    Row row;
    const auto key = serializeBlackUserList(list, row);
    // Only the status is overwritten after serializing, so the key and the other columns stay as
    // the typed writer makes them.
    row[4] = c.status;
    // The raw put must address the collection that blackUserLists() reads, or the get() below
    // finds nothing. The key is the same in each pass, so each case replaces the one before.
    db->database().put(1, key, row);
    auto back = db->blackUserLists().get("L");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, c.expected);
    // Property numbers run one ahead of row positions: property 5 reads row[4].
    EXPECT_EQ(std::get<int64_t>(deserializeBlackUserListProp(row, 5)), int64_t(c.expected));
  }
  EXPECT_EQ(toString(BlackUserListStatueEnum::close), "BlackUserListStatueEnum.close");
  EXPECT_EQ(toString(DownloadStatus::downloaded), "DownloadStatus.downloaded");
}

TEST_F(Records, DateTimesKeepTheInstantAndReadBackInLocalTime) {
  BlackUserList list;
  list.listId = "L";
  list.listUpdateTime = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::LocalTime);
  db->blackUserLists().put(list);
  auto back = db->blackUserLists().get("L");
  ASSERT_TRUE(back && back->listUpdateTime);
  // The odd 123 milliseconds would show a loss to whole seconds.
  EXPECT_EQ(back->listUpdateTime->toMSecsSinceEpoch(), 1700000000123);
  EXPECT_EQ(back->listUpdateTime->timeSpec(), Qt::LocalTime);
  EXPECT_FALSE(back->count);  // absent, not 0

  // A UTC value is the same instant.
  list.listUpdateTime = QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC);
  db->blackUserLists().put(list);
  EXPECT_EQ(db->blackUserLists().get("L")->listUpdateTime->toMSecsSinceEpoch(), 5000);
}

TEST_F(Records, PropertyReadersRefuseUnknownIndexes) {
  Row row;
  serializeFrameTemp({QString("t"), 1.5}, row);
  EXPECT_EQ(std::get<double>(deserializeFrameTempProp(row, 2)), 1.5);
  const std::vector<std::function<Value(const Row&, int)>> readers{
      deserializeFrameTempProp, deserializeBlackUserProp, deserializeDownloadProp,
      deserializeBookMarksProp, deserializeChangelogProp};
  for (const auto& read : readers) {
    try {
      read(row, 99);
      // Without this, a reader that simply returned would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Unknown property: 99");
    }
  }
}

TEST_F(Records, CardHeightsReadBackAndAreReplaced) {
  db->setCardHeight("42", 250.5);
  EXPECT_EQ(db->cardHeight("42"), 250.5);
  db->setCardHeight("42", 0);
  // Zero is a real height, distinct from the empty result that an unknown id gives.
  EXPECT_EQ(db->cardHeight("42"), 0.0);
  // Kept for this run only: nothing reaches the file.
  EXPECT_EQ(db->frameTemps().count(), 0);
  EXPECT_FALSE(db->cardHeight("43"));
}

TEST_F(Records, QueueingTheSameMediaTwiceLeavesOneRecord) {
  platform::VirtualClock clock;
  const QueuedMedia video{"https://video.example/ext/vid/1280x720/abc.mp4?tag=12",
                          "https://pbs.example/thumb.jpg", 130.9};
  std::vector<size_t> seen;
  auto sub = db->downloads().filter().watch(
      [&](const std::vector<Download>& all) { seen.push_back(all.size()); });
  EXPECT_EQ(queueDownload(*db, video, clock), QueueResult::queued);
  EXPECT_EQ(queueDownload(*db, video, clock), QueueResult::alreadyQueued);
  // The watch reports the current list at once (0 rows), then again after the first queueing (1
  // row). The refused duplicate changes nothing, so no third entry appears.
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));
  auto d = db->downloads().get("abc.mp4");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "abc.mp4");
  EXPECT_EQ(d->url, video.url);
  EXPECT_EQ(d->image, video.image);
  // The fraction is cut off, not rounded: 130.9 becomes 130.
  EXPECT_EQ(d->durationSecond, 130);
  EXPECT_EQ(d->createTime->toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch());
  EXPECT_EQ(d->size, 0);

  // No duration: absent. Other schemes are never queued.
  EXPECT_EQ(queueDownload(*db, {"https://v.example/gif.mp4", "", std::nullopt}, clock),
            QueueResult::queued);
  EXPECT_FALSE(db->downloads().get("gif.mp4")->durationSecond);
  EXPECT_EQ(queueDownload(*db, {"file:///etc/passwd", "", 1.0}, clock), QueueResult::notWebUrl);
  // These are abc.mp4 and gif.mp4; the refused file URL left no row.
  EXPECT_EQ(db->downloads().count(), 2);

  // Deleting by identifier.
  EXPECT_TRUE(db->downloads().remove("abc.mp4"));
  // The removal notifies the watch once more, with only gif.mp4 left.
  EXPECT_EQ(seen.back(), 1u);
}

TEST(DownloadFileName, IsASafeBaseName) {
  struct Case {
    const char* url;
    const char* name;
  };
  // The name is the last path segment without its query. "..?x" leaves "..", which is no usable
  // name, and "no-slash" has no segment to take, so both fall back to "media".
  const Case cases[] = {{"https://v.example/a/b/clip.mp4?tag=1", "clip.mp4"},
                        {"https://v.example/a/b/clip.mp4", "clip.mp4"},
                        {"https://v.example/a/..?x", "media"},
                        {"no-slash", "media"}};
  for (const auto& c : cases) EXPECT_EQ(downloadFileName(c.url), c.name) << c.url;
  // The escapes spell "../x", so decoding them after the split would bring a slash back into the
  // name.
  EXPECT_FALSE(downloadFileName("https://v.example/%2e%2e%2fx").contains(u'/'));
}

ChangelogData changelog(const char* json) { return ChangelogData::fromJson(kg::parseJson(json)); }

TEST_F(Records, ChangelogsAreKeptOncePerVersionAndTheLatestIsTheGreatestText) {
  EXPECT_FALSE(latestChangelog(*db));
  // Records are fetched by version, so an empty or missing one is refused and nothing is written.
  EXPECT_FALSE(storeChangelog(*db, changelog(R"({"version":""})")));
  EXPECT_FALSE(storeChangelog(*db, changelog(R"({})")));
  EXPECT_TRUE(storeChangelog(*db, changelog(R"({"version":"1.3.6","windowsAd":true})")));
  EXPECT_TRUE(storeChangelog(*db, changelog(R"({"version":"1.3.6","windowsUrl":"u"})")));
  EXPECT_EQ(db->changelogs().count(), 1);
  auto kept = db->changelogs().get("1.3.6");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->windowsUrl, "u");
  // A second store under the same version replaces the whole record instead of merging: the
  // earlier windowsAd is gone.
  EXPECT_FALSE(kept->windowsAd);
  storeChangelog(*db, changelog(R"({"version":"1.3.7","linuxForceUpgrade":false})"));
  EXPECT_EQ(db->changelogs().count(), 2);
  EXPECT_EQ(latestChangelog(*db)->version, "1.3.7");
  // A stored false stays false and does not turn into an absent flag.
  EXPECT_EQ(latestChangelog(*db)->linuxForceUpgrade, false);

  db->changelogs().clear();
  storeChangelog(*db, changelog(R"({"version":"1.10"})"));
  storeChangelog(*db, changelog(R"({"version":"1.9"})"));
  // Versions compare as text: at the third character '9' is greater than '1', so "1.9" ranks above
  // "1.10".
  EXPECT_EQ(latestChangelog(*db)->version, "1.9");
}

TEST(ChangelogDataJson, ReadsAndWritesAllFiftyFiveFields) {
  auto d = changelog(R"({"version":"2","windowsVersion":"1.4.0"})");
  EXPECT_EQ(d.version, "2");
  EXPECT_EQ(d.windowsVersion, "1.4.0");
  int present = 0;
  Row row;
  serializeChangelog(Changelog(d), row);
  ASSERT_EQ(row.size(), 56u);
  // Counting starts after the first place, which leaves 55 places for the 55 JSON fields; only the
  // two given above may be filled.
  for (size_t i = 1; i < row.size(); ++i) present += platform::db::isAbsent(row[i]) ? 0 : 1;
  EXPECT_EQ(present, 2);

  // Values of the wrong JSON type are refused, not converted: neither the text "true" for a flag
  // nor the number 3 for a text.
  EXPECT_THROW(changelog(R"({"windowsForceUpgrade":"true"})"), kg::RecordError);
  EXPECT_THROW(changelog(R"({"version":3})"), kg::RecordError);

  const auto empty = kg::parseJson(ChangelogData().toJson());
  ASSERT_EQ(empty.members().size(), 55u);
  // Absent fields are written as explicit nulls, not left out.
  for (const auto& [key, value] : empty.members()) EXPECT_TRUE(value.isNull()) << key;
  // The positions pin down the order in which the keys are written, from index 0 to 54.
  EXPECT_EQ(empty.members().front().first, "iosVersion");
  EXPECT_EQ(empty.members()[4].first, "iosURL");
  EXPECT_EQ(empty.members()[24].first, "androidUrl");
  EXPECT_EQ(empty.members()[53].first, "updateDesc");
  EXPECT_EQ(empty.members().back().first, "version");

  // Written and read again, flags stay flags.
  auto full = changelog(R"({"iosAd":true,"macForceUpgrade":false,"androidApkMd5":"m"})");
  auto again = ChangelogData::fromJson(kg::parseJson(full.toJson()));
  EXPECT_EQ(again.iosAd, true);
  EXPECT_EQ(again.macForceUpgrade, false);
  EXPECT_EQ(again.androidApkMd5, "m");
}

}  // namespace
