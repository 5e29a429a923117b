// Users, entities, media, lists and relationships built from hand-made web
// API records.

#include "captured_log.h"
#include "ketrion_generated/model/entities.h"
#include "ketrion_generated/model/media.h"
#include "ketrion_generated/model/timeline_twitter_list_list.h"
#include "ketrion_generated/model/user_legacy.h"
#include "plovix/api/twitter/data/media_data.h"
#include "plovix/api/twitter/data/relationship_data.h"
#include "plovix/api/twitter/data/twitter_list_data.h"
#include "plovix/api/twitter/data/user_data.h"
#include "plovix/core/misc/text_limits.h"
#include "tweet_json.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plovix;
using namespace plovix_test;
namespace kg = ketrion_generated;

namespace {

std::string compact(const QJsonObject& o) {
  return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Overwritten by every Quiet that ends, so it has to be read before the next conversion that uses
// one.
std::vector<std::string> printed;
// Keeps the conversion's diagnostic lines of the last call in `printed`.
struct Quiet {
  CapturedLog log;
  // The body of a destructor runs before the members are destroyed, so the capture can still be
  // read here.
  ~Quiet() { printed = log.snapshot(); }
};

// Anything but "photo", GIFs included, is converted as a video. The capture ends on return, so
// `printed` holds this call's lines as soon as the caller continues.
MediaData media(const QJsonObject& json) {
  Quiet q;
  auto m = kg::Media::fromJson(compact(json));
  if (m->type() == "photo") return ImageMediaData::fromV3(*m);
  return VideoMediaData::fromV3(*m);
}

}  // namespace

TEST(UserData, FromV3MapsProfile) {
  auto json = userJson("42", "alice");
  // A copy of the nested object: it is edited here and only takes effect once it is written back
  // to `json`.
  auto legacy = json["legacy"].toObject();
  legacy["description"] = "bio https://t.co/b #tag";
  legacy["location"] = "Berlin";
  legacy["verified"] = true;
  legacy["entities"] = QJsonObject{
      {"description",
       QJsonObject{{"hashtags", QJsonArray{QJsonObject{{"text", "tag"}}}},
                   {"symbols", QJsonArray{}},
                   {"urls", QJsonArray{QJsonObject{{"url", "https://t.co/b"},
                                                   {"expanded_url", "https://b.example"},
                                                   {"display_url", "b.example"}}}},
                   {"user_mentions", QJsonArray{}}}},
      {"url",
       QJsonObject{{"hashtags", QJsonArray{}},
                   {"symbols", QJsonArray{}},
                   {"urls", QJsonArray{QJsonObject{{"url", "https://t.co/1"},
                                                   {"expanded_url", "https://first.example"}},
                                       QJsonObject{{"url", "https://t.co/2"}}}},
                   {"user_mentions", QJsonArray{}}}}};
  json["legacy"] = legacy;
  const auto u = UserData::fromV3(*readUser(json));
  EXPECT_EQ(u.id(), "42");
  EXPECT_EQ(u.name(), "Name alice");
  // The description keeps its short link as received; the entities beside it carry what is needed
  // to resolve it.
  EXPECT_EQ(u.description(), QString("bio https://t.co/b #tag"));
  ASSERT_TRUE(u.descriptionEntities());
  EXPECT_EQ(u.descriptionEntities()->urls().front().url(), "https://t.co/b");
  EXPECT_EQ(u.descriptionEntities()->hashtags().front().text(), "tag");
  // The description's entities have no "media" key, which reads as an empty list.
  EXPECT_TRUE(u.descriptionEntities()->media().isEmpty());
  ASSERT_TRUE(u.url());
  // Two links are given for the profile and the first one is taken. It has no display address,
  // which the next check expects as an empty text.
  EXPECT_EQ(u.url()->expandedUrl(), "https://first.example");
  EXPECT_EQ(u.url()->displayUrl(), "");
  EXPECT_EQ(u.location(), QString("Berlin"));
  EXPECT_TRUE(u.isVerified());
  EXPECT_EQ(u.followersCount(), 10);
  EXPECT_EQ(u.followingCount(), 20);
  EXPECT_EQ(u.tweetCount(), 30);
  ASSERT_TRUE(u.profileImage());
  // The other sizes come from the "_normal" address by exchanging that part for "_mini" or
  // "_bigger", or by removing it for the original.
  EXPECT_EQ(u.profileImage()->mini(), QUrl("https://pbs.example/p/42_mini.jpg"));
  EXPECT_EQ(u.profileImage()->bigger(), QUrl("https://pbs.example/p/42_bigger.jpg"));
  EXPECT_EQ(u.profileImage()->original(), QUrl("https://pbs.example/p/42.jpg"));

  // Back to the bare profile: keys that are absent must give empty optionals, not empty texts.
  json["legacy"] = userJson("42", "alice")["legacy"];
  const auto plain = UserData::fromV3(*readUser(json));
  EXPECT_FALSE(plain.description());
  EXPECT_FALSE(plain.descriptionEntities());
  EXPECT_FALSE(plain.url());
  EXPECT_FALSE(plain.isVerified());
}

// A hostile answer's names and descriptions reach layout bounded: in
// length, in emoji and in stacked marks; ordinary ones stay as they are.
TEST(UserData, OutsideTextsAreBoundedBeforeLayout) {
  // Four emoji held together by three zero-width joiners: one visible sign, but 4*2+3 = 11 UTF-16
  // units. Cutting inside it would leave a different picture.
  const QString family =
      QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
  QString manyFamilies;
  for (int i = 0; i < 1000; ++i) manyFamilies += family;
  auto json = userJson("42", "alice");
  auto legacy = json["legacy"].toObject();
  legacy["name"] = QString(1'000'000, u'n');
  legacy["screen_name"] = manyFamilies;
  // One letter carrying 5000 combining accents, followed by a long plain text. This exceeds the
  // limit for marks and the limit for length at once, and both must hold in the result.
  legacy["description"] =
      QStringLiteral("a") + QString(5000, QChar(0x0301)) + QString(100'000, u'd');
  legacy["location"] = QString(50'000, u'l');
  json["legacy"] = legacy;
  const auto u = UserData::fromV3(*readUser(json));
  // Plain letters are cut exactly at the limit, so the length is known. The screen name below
  // consists of emoji and may end earlier, so only its upper bound and its unbroken first sign are
  // checked.
  EXPECT_EQ(u.name(), QString(kMaxOutsideName, u'n'));
  EXPECT_LE(u.screenName().size(), kMaxOutsideName);
  EXPECT_TRUE(u.screenName().startsWith(family));
  ASSERT_TRUE(u.description());
  EXPECT_LE(u.description()->size(), kMaxOutsideDescription);
  EXPECT_EQ(u.description()->count(QChar(0x0301)), kMaxMarksInRun);
  // A location is bounded by the limit for names, not by the one for descriptions.
  EXPECT_EQ(u.location(), QString(kMaxOutsideName, u'l'));

  // Lists carry outside texts as well and must apply the same limits to name and description.
  QJsonObject list{{"name", QString(300'000, u'x')},
                   {"description", manyFamilies + QString(10'000, u'y')},
                   {"id_str", "77"},
                   {"created_at", 1700000000000LL}};
  Quiet q;
  const auto l = TwitterListData::fromV3(*kg::TimelineTwitterListList::fromJson(compact(list)));
  EXPECT_EQ(l.name(), QString(kMaxOutsideName, u'x'));
  EXPECT_LE(l.description().size(), kMaxOutsideDescription);
  EXPECT_TRUE(l.description().startsWith(family));
}

// A missing time and an unreadable one both end in RecordError; neither is replaced by a default.
TEST(UserData, CreationTimeIsRequired) {
  auto json = userJson("1", "a");
  auto legacy = json["legacy"].toObject();
  legacy.remove("created_at");
  json["legacy"] = legacy;
  EXPECT_THROW(UserData::fromV3(*readUser(json)), kg::RecordError);
  // Puts back the key removed above, this time with a text that is no date.
  legacy["created_at"] = "not a date";
  json["legacy"] = legacy;
  EXPECT_THROW(UserData::fromV3(*readUser(json)), kg::RecordError);
}

// A profile's description, entities, link and location are held in UTF-8:
// other scripts, emoji and texts past 127 bytes read back as they came, an
// empty text stays apart from none, and two users read from one answer are
// equal and hash alike.
TEST(UserData, ProfileTextsReadBackFromUtf8) {
  // A null `link` means that the profile has no link and no entities at all. A case with a link
  // must also have a text, since the hashtag below is made from it without a check.
  struct Case {
    const char* what;
    std::optional<QString> text;  // description and location; none: absent
    QString link;                 // the link's display and expanded address
  };
  // 18 ASCII characters and 200 times "é", which takes two bytes in UTF-8: 218 characters, but 418
  // bytes. The long text below is 150 characters of three bytes each, 450 in all.
  const QString longLink = QStringLiteral("https://b.example/") + QString(200, u'\u00e9');
  const std::vector<Case> cases = {
      {"absent", std::nullopt, QString()},
      {"empty", QString(), QStringLiteral("b.example")},
      {"scripts", QStringLiteral("東京 — Ünïcödé عربي \U0001F468\u200D\U0001F469 e\u0301"),
       QStringLiteral("b.example/ä…")},
      {"long", QString(150, QChar(0x65e5)), longLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto json = userJson("42", "alice");
    auto legacy = json["legacy"].toObject();
    if (c.text) {
      legacy["description"] = *c.text;
      legacy["location"] = *c.text;
    }
    // Asks for null and not for empty, as null is the mark for "no link" in the cases.
    if (!c.link.isNull()) {
      // The display address is cut to 40 characters, so in the long case it differs from the
      // expanded one and the two cannot be confused unnoticed.
      const QJsonObject url{
          {"url", "https://t.co/b"}, {"expanded_url", c.link}, {"display_url", c.link.left(40)}};
      const QJsonObject set{{"urls", QJsonArray{url}},
                            {"hashtags", QJsonArray{QJsonObject{{"text", *c.text}}}}};
      // The same set goes to the description and to the profile link, so the first URL of one must
      // equal the other further down.
      legacy["entities"] = QJsonObject{{"description", set}, {"url", set}};
    }
    json["legacy"] = legacy;
    const auto a = UserData::fromV3(*readUser(json));
    // Parsed a second time from the same JSON, so equality and hash cannot rest on shared storage.
    const auto b = UserData::fromV3(*readUser(json));
    EXPECT_EQ(a.description(), c.text);
    EXPECT_EQ(a.location(), c.text);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.toString(), b.toString());
    // Without a link nothing is left to look at in this case; the checks below would read empty
    // optionals.
    if (c.link.isNull()) {
      EXPECT_FALSE(a.url());
      EXPECT_FALSE(a.descriptionEntities());
      continue;
    }
    ASSERT_TRUE(a.url());
    EXPECT_EQ(a.url()->expandedUrl(), c.link);
    EXPECT_EQ(a.url()->displayUrl(), c.link.left(40));
    EXPECT_EQ(a.url()->url(), "https://t.co/b");
    ASSERT_TRUE(a.descriptionEntities());
    ASSERT_EQ(a.descriptionEntities()->urls().size(), 1);
    EXPECT_EQ(a.descriptionEntities()->urls()[0], *a.url());
    ASSERT_EQ(a.descriptionEntities()->hashtags().size(), 1);
    EXPECT_EQ(a.descriptionEntities()->hashtags()[0].text(), c.text.value_or(QString()));
  }

  // None and "" stay apart, as they did as texts.
  const UserData none(UserData::Fields{.id = "1"});
  const UserData empty(UserData::Fields{
      .id = "1", .description = QString(), .descriptionEntities = EntitiesData(), .location = ""});
  EXPECT_NE(none, empty);
  EXPECT_EQ(empty.description(), QString());
  EXPECT_EQ(empty.descriptionEntities(), EntitiesData());
  EXPECT_FALSE(none.description());
  EXPECT_FALSE(none.descriptionEntities());
  // A counterpart to the inequality above: two users without any of these fields are equal.
  EXPECT_EQ(none, UserData(UserData::Fields{.id = "1"}));
}

// Every kind of entity and number outlives the user's UTF-8 form.
TEST(UserData, EveryEntityKindReadsBack) {
  EntitiesFields f;
  // The empty tag after a filled one must survive as an entry of its own.
  f.hashtags = {TagData({"ハッシュ"}), TagData({""})};
  f.cashtags = {TagData({"XYZ"})};
  // The sizes include -1 and both ends of the 64-bit range, so a form that kept only small or
  // positive numbers would fail here.
  f.media = {EntitiesMediaData({"https://t.co/m", "pic.example/ü", 4096, -1}),
             EntitiesMediaData({"", "", std::numeric_limits<int64_t>::max(),
                                std::numeric_limits<int64_t>::min()})};
  f.urls = {UrlData({"d", "e", "u"})};
  f.userMentions = {UserMentionData({"bob"})};
  const EntitiesData entities(f);
  const UserData u(UserData::Fields{.id = "1", .descriptionEntities = entities});
  EXPECT_EQ(u.descriptionEntities(), entities);
  // Compared as text too, so that a difference between the entities can be read in the failure
  // message.
  EXPECT_EQ(u.descriptionEntities()->toString(), entities.toString());
}

// A user keeps its UTF-8 fields in one block: each field, none, empty or
// held, reads back as it was set whatever its neighbours hold (a none after
// a held one, bytes ending in a zero), and the fields given back make an
// equal user.
TEST(UserData, ProfileFieldsInOneBlockReadBackEach) {
  // The three states a text can be in. "None" and "empty" look alike when shown but must not be
  // merged when stored.
  const std::optional<QString> none;
  const std::optional<QString> empty = QString();
  const std::optional<QString> held = QStringLiteral("Ünïcödé \U0001F600");
  const std::optional<EntitiesData> zeroEnded = EntitiesData();  // its counts end in 0
  struct Case {
    std::optional<QString> description;
    std::optional<EntitiesData> entities;
    std::optional<UrlData> url;
    std::optional<QString> location;
  };
  const UrlData link({"d", "e", "u"});
  // The second and third case hold the same text, once as description and once as location. If
  // only the bytes were stored, without marking which field they belong to, these two users would
  // be equal.
  const std::vector<Case> cases = {
      {none, std::nullopt, std::nullopt, none},
      {held, std::nullopt, std::nullopt, none},
      {none, std::nullopt, std::nullopt, held},
      {empty, zeroEnded, std::nullopt, none},
      {none, zeroEnded, std::nullopt, std::nullopt},
      {held, zeroEnded, link, empty},
      {empty, std::nullopt, link, held},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    // Id, name and tweet count are the same in all cases, so only the four fields of the block can
    // make two users differ.
    const UserData u(UserData::Fields{.id = "1",
                                      .name = "n",
                                      .description = c.description,
                                      .descriptionEntities = c.entities,
                                      .url = c.url,
                                      .location = c.location,
                                      .tweetCount = 3});
    EXPECT_EQ(u.description(), c.description);
    EXPECT_EQ(u.descriptionEntities(), c.entities);
    EXPECT_EQ(u.url(), c.url);
    EXPECT_EQ(u.location(), c.location);
    EXPECT_EQ(u.tweetCount(), 3);
    // The fields handed out must be enough to build the user again, with the same hash.
    const UserData again(u.fields());
    EXPECT_EQ(again, u);
    EXPECT_EQ(again.hash(), u.hash());
    // Compares each user with the six others in both directions, 7*6 = 42 comparisons, so an
    // equality that was not symmetric would show as well.
    for (size_t j = 0; j < cases.size(); ++j) {
      if (j == i) continue;
      const auto& o = cases[j];
      EXPECT_NE(u, UserData(UserData::Fields{.id = "1",
                                             .name = "n",
                                             .description = o.description,
                                             .descriptionEntities = o.entities,
                                             .url = o.url,
                                             .location = o.location,
                                             .tweetCount = 3}))
          << j;
    }
  }
}

// A user keeps its avatar in its UTF-8 block: the address form and the
// form of sizes given one by one (some missing) read back equal.
TEST(UserData, AvatarReadsBackInBothForms) {
  // Two of the sizes are set and the small and bigger ones are left out, which a single address
  // could not express.
  UserProfileImage::Fields sizes;
  // Contains an escaped blank and an escaped "ü". The address must come back equal, so storing it
  // must not change its escapes.
  sizes.normal = QUrl("https://pbs.example/p/a%20b_normal.jpg?x=%C3%BC");
  sizes.original = QUrl("https://pbs.example/p/\u00fc.jpg");
  // The first case has no avatar, the last one has an avatar without any size. The two must stay
  // distinct, as the comparison below is between optionals.
  const std::vector<std::optional<UserProfileImage>> cases = {
      std::nullopt,
      UserProfileImage::fromUrl("https://pbs.example/p/42_normal.jpg"),
      UserProfileImage::fromUrl(QString::fromUtf8("https://pbs.example/p/\xc3\xbc_normal.jpg")),
      UserProfileImage(sizes),
      UserProfileImage(UserProfileImage::Fields{}),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // A location is set along with each avatar, so that a wrong avatar length would also spoil the
    // neighbouring field.
    const UserData u(UserData::Fields{.id = "1", .profileImage = cases[i], .location = "x"});
    EXPECT_EQ(u.profileImage(), cases[i]);
    if (cases[i]) {
      EXPECT_EQ(u.profileImage()->fields(), cases[i]->fields());
    }
    EXPECT_EQ(u.location(), QString("x"));
    EXPECT_EQ(UserData(u.fields()), u);
  }
}

// With no "_normal" in the address there is nothing to exchange, so the sizes all share the one
// address.
TEST(UserData, AvatarWithoutNormalIsTheSameInEverySize) {
  const auto p = UserProfileImage::fromUrl("https://pbs.example/p/a.jpg");
  EXPECT_EQ(p.mini(), p.normal());
  EXPECT_EQ(p.bigger(), p.normal());
  EXPECT_EQ(p.original(), p.normal());
  EXPECT_EQ(p.normal(), QUrl("https://pbs.example/p/a.jpg"));
  // An address that cannot be parsed gives an avatar without a normal size instead of an
  // exception, unlike a tweet's expanded link.
  EXPECT_FALSE(UserProfileImage::fromUrl("http://[::1").normal());
}

TEST(MediaData, PictureRatioAndAddresses) {
  struct Case {
    QJsonObject sizes;
    double ratio;
  };
  const double inf = std::numeric_limits<double>::infinity();
  (void)inf;
  // The ratio is width by height of the "large" size, 1000/500 = 2. If that size is missing or one
  // side is zero, 16:9 is used, so that neither zero, infinity nor NaN reaches the layout. A
  // "medium" size alone is not used here.
  const std::vector<Case> cases = {
      {QJsonObject{{"large", QJsonObject{{"w", 1000}, {"h", 500}}}}, 2.0},
      {QJsonObject{}, 16.0 / 9.0},
      {QJsonObject{{"medium", QJsonObject{{"w", 1}, {"h", 1}}}}, 16.0 / 9.0},
      {QJsonObject{{"large", QJsonObject{{"w", 1000}, {"h", 0}}}}, 16.0 / 9.0},
      {QJsonObject{{"large", QJsonObject{{"w", 0}, {"h", 0}}}}, 16.0 / 9.0},
      {QJsonObject{{"large", QJsonObject{{"w", 0}, {"h", 10}}}}, 16.0 / 9.0},
  };
  for (const auto& c : cases) {
    auto json = mediaJson("photo", "p");
    json["sizes"] = c.sizes;
    const auto m = media(json);
    EXPECT_DOUBLE_EQ(m.aspectRatioDouble(), c.ratio) << compact(c.sizes);
  }
  // Has to be the last media() call before `printed` is checked, as each call replaces the lines.
  const auto m = media(mediaJson("photo", "p", 1200, 600));
  ASSERT_TRUE(m.image());
  // The best address asks for the large PNG, the appropriate one for the medium JPEG; both add a
  // query to the same stored base address.
  EXPECT_EQ(m.bestUrl(), "https://pbs.example/media/p.jpg?name=large&format=png");
  EXPECT_EQ(m.appropriateUrl(), "https://pbs.example/media/p.jpg?name=medium&format=jpg");
  EXPECT_EQ(printed, (std::vector<std::string>{"fromV3 width: 1200 , height: 600",
                                               "fromV3 aspectRatioDouble: 2.0"}));
}

TEST(MediaData, VideoVariantsAndRatio) {
  const auto v = media(mediaJson("video", "v"));
  ASSERT_TRUE(v.video());
  // Sorted by rising bitrate, with the playlist last because it has none: 300, 2000, none.
  EXPECT_EQ(v.video()->variants(),
            (QList<QString>{"https://v.example/v/low.mp4", "https://v.example/v/high.mp4",
                            "https://v.example/v/pl.m3u8"}));
  // With three variants the last but one is chosen, index 3-2 = 1. That is the highest bitrate
  // when a playlist stands at the end.
  EXPECT_EQ(v.bestUrl(), "https://v.example/v/high.mp4");
  EXPECT_EQ(v.video()->duration(), std::chrono::milliseconds(5000));
  EXPECT_EQ(v.video()->thumbnail().baseUrl(), "https://pbs.example/media/v.jpg");
  EXPECT_DOUBLE_EQ(v.aspectRatioDouble(), 16.0 / 9.0);

  auto two = mediaJson("video", "t");
  auto info = two["video_info"].toObject();
  // The third variant has no address and is dropped. The two others are sorted to "lo", "hi", and
  // with no more than two entries the first is the best one, so "lo" is expected.
  info["variants"] =
      QJsonArray{QJsonObject{{"bitrate", 900}, {"url", "hi"}},
                 QJsonObject{{"bitrate", 100}, {"url", "lo"}}, QJsonObject{{"bitrate", 50}}};
  // One number, three numbers and a height of zero are no usable ratio; each falls back to 16:9.
  for (auto ratio : {QJsonArray{4}, QJsonArray{4, 3, 1}, QJsonArray{4, 0}}) {
    info["aspect_ratio"] = ratio;
    two["video_info"] = info;
    const auto t = media(two);
    EXPECT_EQ(t.bestUrl(), "lo");
    EXPECT_DOUBLE_EQ(t.aspectRatioDouble(), 1.7777777777777777);
  }
  // A valid pair is used as it stands: 1/2 = 0.5, an upright video.
  info["aspect_ratio"] = QJsonArray{1, 2};
  two["video_info"] = info;
  EXPECT_DOUBLE_EQ(media(two).aspectRatioDouble(), 0.5);

  auto gifJson = mediaJson("animated_gif", "g");
  // Has neither a duration nor a ratio. The duration must then be none, not zero.
  gifJson["video_info"] = QJsonObject{
      {"variants", QJsonArray{QJsonObject{{"bitrate", 0}, {"url", "https://v.example/g.mp4"}}}}};
  const auto gif = media(gifJson);
  EXPECT_EQ(gif.type(), MediaType::gif);
  EXPECT_EQ(gif.bestUrl(), "https://v.example/g.mp4");
  EXPECT_FALSE(gif.video()->duration());

  auto bare = mediaJson("video", "b");
  // Without any video information the conversion still succeeds, and the best address is simply
  // empty.
  bare.remove("video_info");
  EXPECT_EQ(media(bare).bestUrl(), "");

  // The addresses are kept in UTF-8: any text reads back, and the fields
  // given back make an equal video.
  for (const QList<QString>& variants :
       {QList<QString>{}, QList<QString>{""}, QList<QString>{"https://v.example/\u00e9.mp4"},
        QList<QString>{"a", "https://v.example/\U0001F600", "c", "d"}}) {
    const VideoMediaData made({2.0, std::nullopt, variants, ImageMediaData({"t", 2.0})});
    EXPECT_EQ(made.variants(), variants);
    EXPECT_EQ(VideoMediaData(made.fields()), made);
    // The rule for bestUrl() in full: empty for no variants, the first for one or two, otherwise
    // the last but one. For "a", the emoji address, "c", "d" that is index 4-2 = 2, so "c".
    EXPECT_EQ(made.bestUrl(), variants.isEmpty()     ? QString()
                              : variants.size() <= 2 ? variants.front()
                                                     : variants[variants.size() - 2]);
  }
}

TEST(MediaData, ValueRulesAndTextForm) {
  const ImageMediaData a({"https://p/a", 2.0});
  // Compared through the common MediaData type, so equality and hash have to reach the values of
  // the concrete kind.
  EXPECT_EQ(MediaData(a), MediaData(ImageMediaData({"https://p/a", 2.0})));
  EXPECT_EQ(MediaData(a).hash(), MediaData(ImageMediaData({"https://p/a", 2.0})).hash());
  EXPECT_NE(MediaData(a), MediaData(ImageMediaData({"https://p/a", 1.0})));
  EXPECT_EQ(a.toString(), "ImageMediaData(baseUrl: https://p/a, aspectRatioDouble: 2.0)");
  // 65000 milliseconds are one minute and five seconds, printed as 0:01:05 with six decimals.
  const VideoMediaData v({1.5, std::chrono::milliseconds(65000), {"u"}, a, MediaType::gif});
  EXPECT_EQ(v.toString(),
            "VideoMediaData(aspectRatioDouble: 1.5, duration: 0:01:05.000000, variants: [u], "
            "thumbnail: ImageMediaData(baseUrl: https://p/a, aspectRatioDouble: 2.0), type: "
            "MediaType.gif)");
  // NaN is unequal even to itself, so keeping it would make two pictures with the same fields
  // differ. It is replaced by 16:9.
  EXPECT_DOUBLE_EQ(
      ImageMediaData({"x", std::numeric_limits<double>::quiet_NaN()}).aspectRatioDouble(),
      16.0 / 9.0);
}

TEST(EntitiesData, TweetEntitiesKeepOrderAndTakeMediaSizes) {
  QJsonObject json = entitiesJson();
  // Given as "b", "a" to show that the order is kept and not sorted. The third tag has no text; it
  // stays in the list with an empty one, so the count is three.
  json["hashtags"] =
      QJsonArray{QJsonObject{{"text", "b"}}, QJsonObject{{"text", "a"}}, QJsonObject{}};
  json["user_mentions"] = QJsonArray{QJsonObject{{"screen_name", "bob"}}};
  json["symbols"] = QJsonArray{QJsonObject{{"text", "XYZ"}}};
  auto medium = mediaJson("photo", "m");
  // Only "medium" is given. Entities fall back to it for their large width and height, while a
  // picture's ratio, tested above, does not.
  medium["sizes"] = QJsonObject{{"medium", QJsonObject{{"w", 30}, {"h", 40}}}};
  json["media"] = QJsonArray{medium};
  const auto e = EntitiesData::fromV3(*kg::Entities::fromJson(compact(json)));
  ASSERT_EQ(e.hashtags().size(), 3);
  EXPECT_EQ(e.hashtags()[0].text(), "b");
  EXPECT_EQ(e.hashtags()[2].text(), "");
  EXPECT_EQ(e.userMentions()[0].handle(), "bob");
  // A symbol is given in the JSON, yet the converted cashtags are empty: this conversion does not
  // take symbols over.
  EXPECT_TRUE(e.cashtags().isEmpty());
  ASSERT_EQ(e.media().size(), 1);
  EXPECT_EQ(e.media()[0].largeW(), 30);
  EXPECT_EQ(e.media()[0].largeH(), 40);
  EXPECT_EQ(e.media()[0].url(), "https://t.co/m");
}

TEST(TwitterListData, FromV3) {
  QJsonObject json{
      {"name", "Friends"},
      {"id_str", "77"},
      {"mode", "Private"},
      {"member_count", 3},
      {"created_at", 1700000000000LL},
      {"default_banner_media",
       QJsonObject{{"media_info", QJsonObject{{"original_img_url", "https://d/b.png"}}}}}};
  Quiet q;
  auto l = TwitterListData::fromV3(*kg::TimelineTwitterListList::fromJson(compact(json)));
  EXPECT_EQ(l.name(), "Friends");
  // The JSON has no description; for a list this gives an empty text, whereas a user's description
  // is then none.
  EXPECT_EQ(l.description(), "");
  // The mode arrives with a capital letter as "Private" and must still be recognised.
  EXPECT_TRUE(l.isPrivate());
  EXPECT_EQ(l.iconUrl(), "https://d/b.png");
  EXPECT_EQ(l.memberCount(), 3);
  // The subscriber count was not given, so it is none and not zero; the member count above was.
  EXPECT_FALSE(l.subscriberCount());
  EXPECT_EQ(l.createdAt()->toMSecsSinceEpoch(), 1700000000000LL);
  EXPECT_FALSE(l.user());
  EXPECT_FALSE(l.pinned());

  // A custom banner without an image address, and the default one removed: the icon address is
  // then empty, without an error.
  json["custom_banner_media"] = QJsonObject{{"media_info", QJsonObject{}}};
  json.remove("default_banner_media");
  json.remove("mode");
  json["user_results"] = QJsonObject{{"result", userJson("5", "owner")}};
  l = TwitterListData::fromV3(*kg::TimelineTwitterListList::fromJson(compact(json)));
  EXPECT_EQ(l.iconUrl(), "");
  // A list without a mode counts as public.
  EXPECT_EQ(l.mode(), "public");
  EXPECT_FALSE(l.isPrivate());
  EXPECT_EQ(l.user()->screenName(), "owner");

  // An owner entry without a "result" is an error, while a list with no owner entry at all
  // converted fine above.
  json["user_results"] = QJsonObject{};
  EXPECT_ANY_THROW(TwitterListData::fromV3(*kg::TimelineTwitterListList::fromJson(compact(json))));
  // Removed so that the failure expected next can only come from the time.
  json.remove("user_results");
  // Milliseconds since 1970, here some 285,000 years ahead. The conversion throws out_of_range for
  // it instead of wrapping around or storing a wrong date.
  json["created_at"] = 9000000000000000LL;
  EXPECT_THROW(TwitterListData::fromV3(*kg::TimelineTwitterListList::fromJson(compact(json))),
               std::out_of_range);
}

TEST(RelationshipData, FromV3AndCopy) {
  const auto legacy = kg::UserLegacy::fromJson(
      R"({"entities":{},"followed_by":true,"blocking":true,"notifications":true,"want_retweets":true})");
  const auto r = RelationshipData::fromV3(*legacy);
  EXPECT_TRUE(r.followedBy());
  EXPECT_TRUE(r.followingReceived());
  EXPECT_TRUE(r.blocking());
  EXPECT_TRUE(r.markedSpam());
  EXPECT_TRUE(r.wantRetweets());
  // Neither this flag nor the next has a key in the JSON; missing ones read as false.
  EXPECT_FALSE(r.canDm());
  EXPECT_FALSE(r.muting());
  // Sets one flag to false and another to true. Passing false must count as a change and not as
  // "not given", while followedBy() keeps its value.
  const auto unblocked = r.copyWith({.blocking = false, .following = true});
  EXPECT_FALSE(unblocked.blocking());
  EXPECT_TRUE(unblocked.following());
  EXPECT_TRUE(unblocked.followedBy());
  EXPECT_NE(r, unblocked);
  // Converting the same record again gives an equal value, so the copy has not altered `r` or its
  // source.
  EXPECT_EQ(r, RelationshipData::fromV3(*legacy));
  EXPECT_TRUE(
      r.toString().startsWith("RelationshipData(blockedBy: false, blocking: true, canDm: false"));
}
