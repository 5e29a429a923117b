// The app's tweet built from hand-made web API tweets: what a retweet shows,
// quotes, the media walk, link previews, full and visible text, and the
// value rules.

#include "plovix/api/twitter/data/tweet_data.h"

#include "captured_log.h"
#include "tweet_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plovix;
using namespace plovix_test;

namespace {

// Collects the conversion's diagnostic lines instead of printing them.
struct Lines {
  // Must be constructed before the conversion under test, and lines() must be called while the
  // object is still in scope, because the lines live in this capture.
  CapturedLog log;
  std::vector<std::string> lines() const { return log.snapshot(); }
};

// Runs the edited JSON through the generated parser and then through fromV3. The capture is a
// local that ends with the call, so its lines are lost: a test that checks them has to call fromV3
// itself, as QuoteThatFailsIsPrintedAndDropped does. Exceptions pass through, which the
// EXPECT_ANY_THROW tests rely on.
LegacyTweetData convert(const QJsonObject& tweet) {
  Lines quiet;
  return LegacyTweetData::fromV3(*readTweet(tweet));
}

// `url` has to match the short link in the tweet's text exactly, since visibleText() looks it up
// there and puts `display` in its place. `expanded` feeds the link previews.
QJsonObject urlEntity(const QString& url, const QString& expanded, const QString& display) {
  return QJsonObject{{"url", url}, {"expanded_url", expanded}, {"display_url", display}};
}

// Builds the whole "entities" object anew, so hashtags or mentions set before the call are lost.
// The media given here only tells the text which links belong to pictures; what media() returns
// comes from "extended_entities", which the tests set separately.
QJsonObject withUrls(QJsonObject tweet, const QJsonArray& urls, const QJsonArray& media = {}) {
  QJsonObject entities = entitiesJson();
  entities["urls"] = urls;
  if (!media.isEmpty()) entities["media"] = media;
  return withLegacy(tweet, "entities", entities);
}

}  // namespace

TEST(TweetData, PlainTweetMapsEveryField) {
  // Escaped twice and padded with blanks: text() must keep it as received, while visibleText()
  // trims it and undoes one level of escaping, leaving "&amp;" and not "&".
  auto tweet = tweetJson("100", "  hello &amp;amp; world ");
  tweet = withLegacy(tweet, "in_reply_to_status_id_str", "99");
  tweet = withLegacy(tweet, "bookmark_count", 7);
  auto t = convert(tweet);
  EXPECT_EQ(t.id(), "100");
  EXPECT_EQ(t.originalId(), "100");
  EXPECT_EQ(t.text(), "  hello &amp;amp; world ");
  EXPECT_EQ(t.visibleText(), "hello &amp; world");
  // The fixture's source is an HTML anchor; only the words between its tags are kept.
  EXPECT_EQ(t.source(), "Web App");
  EXPECT_EQ(t.retweetCount(), 1);
  EXPECT_EQ(t.favoriteCount(), 3);
  EXPECT_EQ(t.replyCount(), 2);
  EXPECT_EQ(t.bookMarkCount(), 7);
  // The fixture has no key for this flag or the next one, so both checks also fix that a missing
  // flag reads as false.
  EXPECT_FALSE(t.bookMarked());
  EXPECT_FALSE(t.possiblySensitive());
  EXPECT_EQ(t.lang(), "en");
  EXPECT_EQ(t.parentTweetId(), QString("99"));
  EXPECT_EQ(t.createdAt(), QDateTime(QDate(2018, 10, 10), QTime(20, 19, 24), Qt::UTC));
  EXPECT_EQ(t.user().screenName(), "alice");
  EXPECT_EQ(t.user().id(), "1");
  EXPECT_FALSE(t.isRetweet());
  EXPECT_FALSE(t.retweeter());
  // Put together from the author's screen name and the tweet's id, as the fixture holds no such
  // address.
  EXPECT_EQ(t.tweetUrl(), "https://x.com/alice/status/100");
  EXPECT_TRUE(t.replies().isEmpty());
  EXPECT_FALSE(t.translation());
  EXPECT_FALSE(t.isTranslating());
}

// Content, counts and author come from the inner tweet. The outer one supplies only originalId()
// (300) and the retweeter (carol), so id() and originalId() differ here, unlike in a plain tweet.
TEST(TweetData, RetweetShowsTheRetweetedTweet) {
  auto inner = tweetJson("200", "original words", userJson("2", "bob"));
  // Differs from the fixture's default of 3, so a count taken from the outer tweet would fail the
  // check below.
  inner = withLegacy(inner, "favorite_count", 50);
  auto outer = withLegacy(tweetJson("300", "RT @bob: original words", userJson("3", "carol")),
                          "retweeted_status_result", itemResult(inner));
  auto t = convert(outer);
  EXPECT_EQ(t.id(), "200");
  EXPECT_EQ(t.originalId(), "300");
  EXPECT_EQ(t.text(), "original words");
  EXPECT_EQ(t.favoriteCount(), 50);
  EXPECT_EQ(t.user().screenName(), "bob");
  ASSERT_TRUE(t.retweeter());
  EXPECT_EQ(t.retweeter()->screenName(), "carol");
  EXPECT_TRUE(t.isRetweet());
}

// The wrapped result is not a plain tweet, so the conversion falls back to the outer one: its id,
// text and author are shown. The retweeter is still set, here to the same user as the author,
// which keeps isRetweet() true.
TEST(TweetData, RetweetOfALimitedTweetShowsTheRetweetItself) {
  // The real tweet sits one level deeper, under "tweet". The expectations show that this level is
  // not opened.
  QJsonObject limited{{"__typename", "TweetWithVisibilityResults"},
                      {"tweet", tweetJson("200", "hidden", userJson("2", "bob"))}};
  auto outer = withLegacy(tweetJson("300", "RT @bob: hidden", userJson("3", "carol")),
                          "retweeted_status_result", itemResult(limited));
  auto t = convert(outer);
  EXPECT_EQ(t.id(), "300");
  EXPECT_EQ(t.originalId(), "300");
  EXPECT_EQ(t.text(), "RT @bob: hidden");
  EXPECT_EQ(t.user(), *t.retweeter());
  EXPECT_TRUE(t.isRetweet());
}

TEST(TweetData, RetweetWithoutResultFails) {
  // The key is there but holds no "result". Unlike the limited tweet above, this does not fall
  // back to the outer tweet but throws.
  auto outer = withLegacy(tweetJson("300", "RT"), "retweeted_status_result", QJsonObject{});
  EXPECT_ANY_THROW(convert(outer));
}

TEST(TweetData, QuoteIsConvertedAndItsLinkLeavesTheVisibleText) {
  auto quoted = tweetJson("50", "quoted text", userJson("5", "dave"));
  auto tweet = tweetJson("60", "look at this https://t.co/q");
  tweet["quoted_status_result"] = itemResult(quoted);
  tweet = withLegacy(tweet, "quoted_status_permalink", QJsonObject{{"url", "https://t.co/q"}});
  tweet = withUrls(
      tweet, {urlEntity("https://t.co/q", "https://x.com/dave/status/50", "x.com/dave/status/50")});
  auto t = convert(tweet);
  ASSERT_TRUE(t.quote());
  EXPECT_EQ(t.quote()->id(), "50");
  EXPECT_EQ(t.quote()->user().screenName(), "dave");
  EXPECT_EQ(t.quoteUrl(), QString("https://t.co/q"));
  EXPECT_EQ(t.visibleText(), "look at this");
  // The quote link is no preview.
  EXPECT_TRUE(t.previewUrls().isEmpty());
  EXPECT_FALSE(t.previewUrl());
}

// A tombstone gives no quote, and then quoteUrl() is empty too although the permalink is present.
// The link is therefore treated like an ordinary one and shown in its display form, so the reader
// can still see where it led.
TEST(TweetData, QuoteOfATombstoneKeepsTheLinkAsDisplayText) {
  auto tweet = tweetJson("60", "gone https://t.co/q");
  tweet["quoted_status_result"] = itemResult(QJsonObject{{"__typename", "TweetTombstone"}});
  tweet = withLegacy(tweet, "quoted_status_permalink", QJsonObject{{"url", "https://t.co/q"}});
  tweet = withUrls(tweet,
                   {urlEntity("https://t.co/q", "https://x.com/d/status/5", "x.com/d/status/5")});
  auto t = convert(tweet);
  EXPECT_FALSE(t.quote());
  EXPECT_FALSE(t.quoteUrl());
  EXPECT_EQ(t.visibleText(), "gone x.com/d/status/5");
}

// An error inside the quoted tweet stays there: the outer tweet converts without a quote, and one
// diagnostic line names the bad value. Compare AuthorWithoutCreationTimeFailsTheTweet, where the
// tweet's own author is broken and the whole conversion throws.
TEST(TweetData, QuoteThatFailsIsPrintedAndDropped) {
  auto quoted = withLegacy(tweetJson("50", "bad date"), "created_at", "yesterday");
  auto tweet = tweetJson("60", "quoting https://t.co/q");
  tweet["quoted_status_result"] = itemResult(quoted);
  tweet = withLegacy(tweet, "quoted_status_permalink", QJsonObject{{"url", "https://t.co/q"}});
  // Declared before the conversion so that its line is caught; convert() would discard it.
  Lines lines;
  auto t = LegacyTweetData::fromV3(*readTweet(tweet));
  EXPECT_FALSE(t.quote());
  EXPECT_FALSE(t.quoteUrl());
  // No URL entity was given for this link, so there is no display form to put in and the short
  // link stays.
  EXPECT_EQ(t.visibleText(), "quoting https://t.co/q");
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_NE(lines.lines()[0].find("yesterday"), std::string::npos) << lines.lines()[0];
}

// Pictures are collected in order. A GIF is added and ends the walk. A video is added, and ends
// the walk, only when nothing was taken before it; after a picture it is passed over. Unknown
// types are passed over as well.
TEST(TweetData, MediaWalkTakesPicturesThenOneVideoOrGif) {
  struct Case {
    std::vector<QString> types;
    std::vector<MediaType> expected;
  };
  // Two traced cases: "photo, video, animated_gif" takes the picture, skips the video because a
  // picture is already held, then takes the GIF. "photo, animated_gif, photo" stops at the GIF, so
  // the last picture is lost.
  const std::vector<Case> cases = {
      {{"photo", "photo", "photo"}, {MediaType::image, MediaType::image, MediaType::image}},
      {{"video", "photo"}, {MediaType::video}},
      {{"photo", "video"}, {MediaType::image}},
      {{"photo", "animated_gif", "photo"}, {MediaType::image, MediaType::gif}},
      {{"animated_gif", "video"}, {MediaType::gif}},
      {{"photo", "video", "animated_gif"}, {MediaType::image, MediaType::gif}},
      {{"model3d", "photo"}, {MediaType::image}},
  };
  for (const auto& c : cases) {
    QJsonArray media;
    int n = 0;
    // Numbers the entries m0, m1 and so on, giving each its own addresses.
    for (const auto& type : c.types) media.append(mediaJson(type, QString("m%1").arg(n++)));
    auto t = convert(
        withLegacy(tweetJson("1", "pics"), "extended_entities", QJsonObject{{"media", media}}));
    std::vector<MediaType> got;
    for (const auto& m : t.media()) got.push_back(m.type());
    // Compares whole lists, so a wrong order or an extra entry fails as well as a wrong type.
    EXPECT_EQ(got, c.expected) << c.types.front().toStdString() << " first";
  }
}

TEST(TweetData, DerivedMediaValues) {
  auto one = convert(withLegacy(tweetJson("1", "x"), "extended_entities",
                                QJsonObject{{"media", QJsonArray{mediaJson("photo", "a")}}}));
  EXPECT_TRUE(one.hasImages());
  EXPECT_TRUE(one.hasSingleImage());
  EXPECT_EQ(one.mediaType(), MediaType::image);
  auto video = convert(withLegacy(tweetJson("1", "x"), "extended_entities",
                                  QJsonObject{{"media", QJsonArray{mediaJson("video", "v")}}}));
  EXPECT_FALSE(video.hasImages());
  EXPECT_EQ(video.mediaType(), MediaType::video);
  // Without media the type is an empty optional, so callers must check it before use.
  EXPECT_EQ(convert(tweetJson("1", "x")).mediaType(), std::nullopt);
}

// Of the four links in the text two are left: the quote's link and the youtu.be link drop out, the
// article and the "www" address stay, in the order of the entities.
TEST(TweetData, PreviewsSkipQuoteAndYoutubeShortLinksAndNeedNoMedia) {
  auto tweet =
      tweetJson("1", "a https://t.co/q b https://t.co/y c https://t.co/a d https://t.co/w");
  tweet = withLegacy(tweet, "quoted_status_permalink", QJsonObject{{"url", "https://t.co/q"}});
  // The quote has to convert for its link to count as the quote's: with a tombstone quoteUrl() is
  // empty.
  tweet["quoted_status_result"] = itemResult(tweetJson("9", "quoted"));
  tweet = withUrls(
      tweet,
      {urlEntity("https://t.co/q", "https://x.com/u/status/9", "x.com/u/status/9"),
       urlEntity("https://t.co/y", "https://youtu.be/abc", "youtu.be/abc"),
       urlEntity("https://t.co/a", "https://news.example/article", "news.example/article"),
       urlEntity("https://t.co/w", "https://www.youtube.com/watch?v=1", "youtube.com/watch")});
  auto t = convert(tweet);
  // A YouTube host with a leading "www" label does not begin with "youtube".
  ASSERT_EQ(t.previewUrls().size(), 2);
  EXPECT_EQ(t.previewUrls()[0], QUrl("https://news.example/article"));
  // With two previews the single previewUrl() is the second, not the first.
  EXPECT_EQ(t.previewUrl(), QUrl("https://www.youtube.com/watch?v=1"));

  // The counterpart to the "www" case: the bare host does begin with "youtube", so the link is
  // skipped. The empty display text plays no part in this.
  auto noWww = withUrls(tweetJson("2", "https://t.co/y"),
                        {urlEntity("https://t.co/y", "https://youtube.com/watch?v=1", "")});
  EXPECT_TRUE(convert(noWww).previewUrls().isEmpty());

  // Both links would be previews on their own; one picture is enough to leave the list empty.
  auto withMedia =
      withLegacy(withUrls(tweetJson("3", "a https://t.co/a https://t.co/b"),
                          {urlEntity("https://t.co/a", "https://a.example/", "a.example"),
                           urlEntity("https://t.co/b", "https://b.example/", "b.example")}),
                 "extended_entities", QJsonObject{{"media", QJsonArray{mediaJson("photo", "p")}}});
  auto m = convert(withMedia);
  EXPECT_TRUE(m.previewUrls().isEmpty());
  EXPECT_FALSE(m.previewUrl());
}

// The IPv6 bracket is never closed, so the address cannot be parsed. The error is not limited to
// the preview: the whole conversion throws.
TEST(TweetData, UnparsableExpandedLinkFailsTheTweet) {
  auto tweet = withUrls(tweetJson("1", "https://t.co/a"),
                        {urlEntity("https://t.co/a", "http://[::1", "broken")});
  EXPECT_ANY_THROW(convert(tweet));
}

TEST(TweetData, NoteTextWinsOnlyWhenLongerAndBringsItsOwnEntities) {
  // Wraps a text and its links in the nesting of a long note. The entity set always holds all four
  // lists, with only "urls" filled from the argument.
  auto note = [](const QString& text, const QJsonArray& urls = {}) {
    QJsonObject entitySet = entitiesJson();
    entitySet["urls"] = urls;
    return QJsonObject{
        {"note_tweet_results",
         QJsonObject{
             {"result", QJsonObject{{"id", "n"}, {"text", text}, {"entity_set", entitySet}}}}}};
  };
  // Both texts have six characters. The note must be strictly longer to win, so the tweet's own
  // text stays.
  auto same = tweetJson("1", "abcdef");
  same["note_tweet"] = note("ghijkl");
  EXPECT_EQ(convert(same).text(), "abcdef");
  EXPECT_EQ(convert(same).visibleText(), "abcdef");

  // The short text ends in a media link; the note carries a link of its own,
  // which the short text's entities do not know.
  auto longer = tweetJson("1", "short… https://t.co/m");
  longer["note_tweet"] =
      note("short but in truth a much longer text, see https://t.co/n",
           {urlEntity("https://t.co/n", "https://example.com/notes", "example.com/notes")});
  // Gives the short text's entities an empty URL list and one media link. The single URL found at
  // the end can therefore only come from the note.
  longer = withUrls(longer, {}, QJsonArray{mediaJson("photo", "m")});
  auto t = convert(longer);
  EXPECT_EQ(t.text(), "short but in truth a much longer text, see https://t.co/n");
  EXPECT_EQ(t.visibleText(), "short but in truth a much longer text, see example.com/notes");
  ASSERT_EQ(t.entities().urls().size(), 1);
  EXPECT_EQ(t.entities().urls()[0].url(), "https://t.co/n");
}

TEST(TweetData, TextThatIsOnlyAMediaLinkHasNoVisibleText) {
  auto t =
      convert(withUrls(tweetJson("1", " https://t.co/m"), {}, QJsonArray{mediaJson("photo", "m")}));
  EXPECT_EQ(t.visibleText(), "");
  EXPECT_FALSE(t.hasText());
  EXPECT_FALSE(t.translatable("en"));
  // The fixture's language is "en", so "ja" would otherwise ask for a translation; only the
  // missing text makes this false.
  EXPECT_FALSE(t.translatable("ja"));
}

// An empty search text matches at every position, so an unguarded replacement would scatter the
// display text "X" between the letters of "abc".
TEST(TweetData, EmptyUrlEntityLeavesTheTextAlone) {
  auto t = convert(withUrls(tweetJson("1", "abc"), {urlEntity("", "https://a.example/", "X")}));
  EXPECT_EQ(t.visibleText(), "abc");
}

TEST(TweetData, VisibleTextIsMadeFromTheTextAndEntitiesHeldNow) {
  // Made when asked, from the fields the value holds: a changed text or
  // entity set shows, and whether there is text follows it.
  const auto t =
      convert(withUrls(tweetJson("1", "see https://t.co/a  "),
                       {urlEntity("https://t.co/a", "https://a.example/x", "a.example/x")}));
  EXPECT_EQ(t.visibleText(), "see a.example/x");
  EXPECT_TRUE(t.hasText());
  // Only the text changes. The entities are carried over, so the link is still known and turns
  // into its display form.
  const auto onlyLink = t.copyWith({.text = QString("https://t.co/a")});
  EXPECT_EQ(onlyLink.visibleText(), "a.example/x");
  // Here the entities are replaced too, and the single blank is trimmed away, so no text remains.
  const auto empty = t.copyWith({.text = QString(" "), .entities = EntitiesData()});
  EXPECT_EQ(empty.visibleText(), "");
  EXPECT_FALSE(empty.hasText());
}

// Covers characters of one to four UTF-8 bytes, including an emoji that takes two UTF-16 units. A
// conversion that mixed up these lengths would cut or garble the text.
TEST(TweetData, TextsBeyondAsciiConvertWhole) {
  for (const QString& text : {QString("plain words"), QString::fromUtf8("日本語の文章です"),
                              QString::fromUtf8("emoji 🎉 and ü, ß, ø")}) {
    // The same text also serves as the screen name, from which userJson makes the display name, so
    // the author's conversion is checked along with the tweet's.
    const auto t = convert(tweetJson("1", text, userJson("7", text)));
    EXPECT_EQ(t.text(), text);
    EXPECT_EQ(t.visibleText(), text);
    EXPECT_EQ(t.user().name(), "Name " + text);
  }
}

TEST(TweetData, Translatable) {
  struct Case {
    QString lang, code;
    bool expected;
  };
  // "und" is the code for an undetermined language and, like an empty one, gives nothing to
  // translate from. "en" against "en-GB" shows that a regional variant of the same language needs
  // no translation.
  const std::vector<Case> cases = {{"ja", "en", true},     {"und", "en", false},
                                   {"en", "en-GB", false}, {"en", "en", false},
                                   {"", "en", false},      {"de", "en", true}};
  const auto base = convert(tweetJson("1", "words"));
  for (const auto& c : cases) {
    auto t = base.copyWith({.lang = c.lang});
    EXPECT_EQ(t.translatable(c.code), c.expected)
        << c.lang.toStdString() << "/" << c.code.toStdString();
  }
  // A tweet without a quote has no quote to translate, whatever the code.
  EXPECT_FALSE(base.quoteTranslatable("ja"));
  // The outer tweet stays "en"; only the quote is "ja". So the answer for "en" depends on the
  // quote's language alone.
  EXPECT_TRUE(base.copyWith({.quote = std::optional(base.copyWith({.lang = "ja"}))})
                  .quoteTranslatable("en"));
}

TEST(TweetData, RtlLanguages) {
  const auto base = convert(tweetJson("1", "words"));
  // "iw" is the older code for Hebrew and has to be accepted next to "he".
  for (const char* lang : {"ar", "fa", "he", "iw", "ps", "ur"})
    EXPECT_TRUE(base.copyWith({.lang = lang}).isRtlLanguage()) << lang;
  EXPECT_FALSE(base.isRtlLanguage());
}

TEST(TweetData, AuthorWithoutCreationTimeFailsTheTweet) {
  auto author = userJson("1", "alice");
  // toObject() returns a copy, so the edited object has to be written back below or the removal
  // would have no effect.
  auto legacy = author["legacy"].toObject();
  legacy.remove("created_at");
  author["legacy"] = legacy;
  EXPECT_ANY_THROW(convert(tweetJson("1", "x", author)));
}

// The reply's parent, the quote's link and the previews are kept in one UTF-8
// block with the text and entities: each reads back as set whatever the
// others hold, the fields given back make an equal tweet, a change of one
// keeps the rest, and tweets differing in one field differ.
TEST(TweetData, FieldsKeptInOneBlockReadBackEach) {
  struct Case {
    std::optional<QString> parent;
    std::optional<QString> quoteUrl;
    QList<QString> previews;
  };
  // The third case holds an empty quote link, which must not read back as none. The last puts an
  // empty preview between two others, so a form that dropped empty entries would return two
  // instead of three.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, {}},
      {QString("1050118621198921728"), std::nullopt, {}},
      {std::nullopt, QString(), {}},
      {std::nullopt, QString("https://t.co/q"), {QString("https://a.example/\u00fc?x=1")}},
      {QString("7"),
       QString("https://t.co/q"),
       {QString("https://a.example/1"), QString(), QString("https://b.example/\U0001F600")}},
  };
  const auto base = convert(tweetJson("1", QString::fromUtf8("words \xf0\x9f\x8e\x89")));
  std::vector<LegacyTweetData> made;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    // Starts from all of the base tweet's fields and changes three, so the tweets made in this
    // loop can differ only in those.
    LegacyTweetFields f = base.fields();
    f.parentTweetId = c.parent;
    f.quoteUrl = c.quoteUrl;
    f.previewLinks = c.previews;
    const LegacyTweetData t(f);
    EXPECT_EQ(t.parentTweetId(), c.parent);
    EXPECT_EQ(t.quoteUrl(), c.quoteUrl);
    EXPECT_EQ(t.previewLinks(), c.previews);
    EXPECT_EQ(t.text(), base.text());
    EXPECT_EQ(t.entities(), base.entities());
    // Taking the fields out and building from them again must lose nothing, and equal tweets must
    // hash alike or they could not be found in hashed containers.
    EXPECT_EQ(LegacyTweetData(t.fields()), t);
    EXPECT_EQ(LegacyTweetData(t.fields()).hash(), t.hash());
    // Changes a number that is none of the three fields, to show that copying carries them over.
    const auto liked = t.copyWith({.favoriteCount = 9});
    EXPECT_EQ(liked.parentTweetId(), c.parent);
    EXPECT_EQ(liked.quoteUrl(), c.quoteUrl);
    EXPECT_EQ(liked.previewLinks(), c.previews);
    // Each new tweet is compared with all made before it, which for five cases gives 0+1+2+3+4 =
    // 10 pairs.
    for (const auto& other : made) EXPECT_NE(t, other);
    made.push_back(t);
  }
}

TEST(TweetData, ValueRules) {
  // Two separate conversions of the same JSON, so equality has to rest on the values and not on
  // shared storage.
  const auto a = convert(tweetJson("1", "words"));
  const auto b = convert(tweetJson("1", "words"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  const auto liked = a.copyWith({.favoriteCount = 4, .favorited = true});
  EXPECT_NE(a, liked);
  EXPECT_EQ(liked.favoriteCount(), 4);
  EXPECT_TRUE(liked.favorited());
  EXPECT_EQ(liked.id(), a.id());
  EXPECT_EQ(a.favoriteCount(), 3);  // the original is unchanged

  const Translation tr({"words", "Wörter", QString("en"), std::nullopt});
  // The outer optional says that the field is passed at all, the inner one is its new value. That
  // is why the value is wrapped once more here.
  const auto translated = a.copyWith({.translation = std::optional(tr)});
  EXPECT_EQ(translated.translation(), tr);
  EXPECT_TRUE(tr.isTranslated());
  // Passing nothing keeps the translation; an empty inner value clears it.
  EXPECT_EQ(translated.copyWith({.isTranslating = true}).translation(), tr);
  EXPECT_FALSE(translated.copyWith({.translation = std::optional<Translation>()}).translation());
  // Clearing leads back to a tweet equal to the one that never had a translation.
  EXPECT_EQ(translated.copyWith({.translation = std::optional<Translation>()}), a);

  // The text form is compared piece by piece: its beginning with the UTC time in milliseconds, the
  // middle where missing values print as "null", and its end.
  const QString text = a.toString();
  EXPECT_TRUE(text.startsWith(
      "LegacyTweetData(createdAt: 2018-10-10 20:19:24.000Z, user: UserData(id: 1, "))
      << text.toStdString();
  EXPECT_TRUE(
      text.contains(", lang: en, entities: EntitiesData(hashtags: [], cashtags: [], media: [], "
                    "urls: [], userMentions: []), parentTweetId: null, retweeter: null"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(", media: [], translation: null, isTranslating: false)"));
  EXPECT_EQ(tr.toString(),
            "Translation(original: words, text: Wörter, languageCode: en, language: null)");
}
