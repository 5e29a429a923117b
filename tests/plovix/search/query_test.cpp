// The advanced tweet search's filter: what the setters store and the query
// text a filter makes.

#include "plovix/components/search/provider/tweet_search_filter_provider.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plovix::TweetSearchFilterData;
using plovix::TweetSearchFilterNotifier;
using plovix::TweetSearchResultType;
using Edit = std::function<void(TweetSearchFilterNotifier&)>;

// Starts from the default filter, applies the edits in turn and returns the resulting state, so a
// case is written as a list of notifier calls.
TweetSearchFilterData edited(const std::vector<Edit>& edits) {
  TweetSearchFilterNotifier n(std::nullopt);
  for (const auto& e : edits) e(n);
  return n.state();
}

// The terms follow the order of the fields, not of the calls: setting b as replied-to and then a
// as author still gives "from:a to:b". Query and validity are checked separately, because a filter
// can make a query and still not be valid, as "filter:retweets" does.
TEST(TweetSearchQuery, EveryFieldMakesItsTermsInOrder) {
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    QString query;
    // True in the cases with an author, a replied-to user or an included phrase, hashtag, mention
    // or url; media, retweet and result type settings alone leave it false.
    bool valid;
  };
  using N = TweetSearchFilterNotifier;
  // Media is settled pair by pair: both kinds included give filter:media, else both excluded give
  // -filter:media, and only otherwise does a kind get its own term. So images included with both
  // excluded come out as -filter:media, and the inclusion is lost. A bare # or @ and an empty
  // hashtag add nothing, which is why four hashtag calls leave two terms. The blank in " lead"
  // survives trimming, as it lies inside the quotes.
  const Case cases[] = {
      {"the default filter", {}, "", false},
      {"author without its at sign",
       {[](N& n) { n.setTweetAuthor("@newsdesk"); }},
       "from:newsdesk",
       true},
      {"only one at sign goes",
       {[](N& n) { n.setTweetAuthor("@@newsdesk"); }},
       "from:@newsdesk",
       true},
      {"replied-to user", {[](N& n) { n.setReplyingTo("@crew"); }}, "to:crew", true},
      {"author before replied-to",
       {[](N& n) { n.setReplyingTo("b"); }, [](N& n) { n.setTweetAuthor("a"); }},
       "from:a to:b",
       true},
      {"phrases quoted at a blank, words bare, excluded ones with a minus",
       {[](N& n) { n.addIncludingPhrase("black hole"); },
        [](N& n) { n.addExcludingPhrase("rumor"); },
        [](N& n) { n.addExcludingPhrase("fake news"); },
        [](N& n) { n.addIncludingHashtag("#space"); }, [](N& n) { n.addExcludingHashtag("ad"); },
        [](N& n) { n.addExcludingMention("spam"); }, [](N& n) { n.addIncludingUrl("wiki"); }},
       "\"black hole\" -rumor -\"fake news\" #space -#ad -@spam url:wiki",
       true},
      {"only a blank makes a phrase; a tab does not",
       {[](N& n) { n.addIncludingPhrase("a\tb"); }},
       "a\tb",
       true},
      {"a double quote goes in unescaped",
       {[](N& n) { n.addIncludingPhrase("say \"hi\""); }},
       "\"say \"hi\"\"",
       true},
      {"hashtags get their sign; the full-width one is kept",
       {[](N& n) { n.addIncludingHashtag("space"); },
        [](N& n) { n.addIncludingHashtag(QString(QChar(0xFF03)) + "space"); },
        [](N& n) { n.addIncludingHashtag("#"); }, [](N& n) { n.addIncludingHashtag(""); }},
       "#space " + QString(QChar(0xFF03)) + "space",
       true},
      {"the same hashtag twice is kept twice",
       {[](N& n) { n.addIncludingHashtag("#a"); }, [](N& n) { n.addIncludingHashtag("#a"); }},
       "#a #a",
       true},
      {"mentions get an at sign; a full-width one is not a sign",
       {[](N& n) { n.addIncludingMention("crew"); }, [](N& n) { n.addIncludingMention("@"); },
        [](N& n) { n.addIncludingMention(QString(QChar(0xFF20)) + "x"); }},
       "@crew @" + QString(QChar(0xFF20)) + "x",
       true},
      {"retweets included win over excluded",
       {[](N& n) { n.setIncludesRetweets(true); }, [](N& n) { n.setExcludesRetweets(true); }},
       "filter:retweets",
       false},
      {"retweets excluded", {[](N& n) { n.setExcludesRetweets(true); }}, "-filter:retweets", false},
      {"images and video included make one media term, over excluded ones",
       {[](N& n) { n.setIncludesImages(true); }, [](N& n) { n.setIncludesVideo(true); },
        [](N& n) { n.setExcludesImages(true); }, [](N& n) { n.setExcludesVideo(true); }},
       "filter:media",
       false},
      {"both excluded with one included",
       {[](N& n) { n.setIncludesImages(true); }, [](N& n) { n.setExcludesImages(true); },
        [](N& n) { n.setExcludesVideo(true); }},
       "-filter:media",
       false},
      {"images in, video out",
       {[](N& n) { n.setIncludesImages(true); }, [](N& n) { n.setExcludesVideo(true); }},
       "filter:images -filter:native_video",
       false},
      {"video only", {[](N& n) { n.setIncludesVideo(true); }}, "filter:native_video", false},
      {"the result type is not part of the query",
       {[](N& n) { n.setResultType(TweetSearchResultType::recent); }},
       "",
       false},
      {"the query is trimmed",
       {[](N& n) { n.addIncludingPhrase(" lead"); }, [](N& n) { n.addIncludingUrl("x "); }},
       "\" lead\" url:x",
       true},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, as the cases share the same two checks.
    SCOPED_TRACE(c.name);
    const auto filter = edited(c.edits);
    EXPECT_EQ(filter.buildQuery(), c.query);
    EXPECT_EQ(filter.isValid(), c.valid);
  }
}

TEST(TweetSearchQuery, EmptyAndValidAreNotTheSame) {
  using N = TweetSearchFilterNotifier;
  EXPECT_TRUE(edited({}).isEmpty());
  // A result type alone is not empty, and not valid.
  const auto typed = edited({[](N& n) { n.setResultType(TweetSearchResultType::popular); }});
  // The result type counts towards emptiness although the query leaves it out.
  EXPECT_FALSE(typed.isEmpty());
  EXPECT_FALSE(typed.isValid());
  // Exclusions alone make a query but not a valid filter.
  const auto excluding = edited({[](N& n) { n.addExcludingPhrase("x"); }});
  EXPECT_EQ(excluding.buildQuery(), "-x");
  EXPECT_FALSE(excluding.isValid());
  EXPECT_FALSE(excluding.isEmpty());
  // Back to the defaults is empty again.
  const auto undone =
      edited({[](N& n) { n.addExcludingPhrase("x"); }, [](N& n) { n.removeExcludingPhrase(0); }});
  // Emptiness goes by the present values, not by whether a setter has run.
  EXPECT_TRUE(undone.isEmpty());
}

TEST(TweetSearchQuery, RemovingOutsideTheListChangesNothingButStillPublishes) {
  TweetSearchFilterNotifier n(std::nullopt);
  n.addExcludingHashtag("a");
  n.addExcludingHashtag("b");
  int published = 0;
  // Added after the two setup calls; the count of 2 below also shows that adding a listener
  // doesn't call it.
  n.addListener([&](const TweetSearchFilterData&) { ++published; });
  const auto before = n.state();
  // The list holds indexes 0 and 1, so -1 and 2 are the nearest ones outside. Both calls still
  // reach the listener, which must not take a call as proof of a change.
  n.removeExcludingHashtag(-1);
  n.removeExcludingHashtag(2);
  EXPECT_EQ(published, 2);
  EXPECT_EQ(n.state(), before);
  EXPECT_EQ(n.state().hash(), before.hash());
  n.removeExcludingHashtag(0);
  // The sign was put on when the hashtag was added, so the state itself holds "#b" and not "b".
  EXPECT_EQ(n.state().excludesHashtags(), QList<QString>{"#b"});
}

TEST(TweetSearchQuery, SwitchesDoNotCoupleAndTheTextFormListsEveryField) {
  TweetSearchFilterNotifier n(std::nullopt);
  // Neither setter clears its opposite. The conflict stays in the state and is settled when
  // buildQuery() picks the terms.
  n.setIncludesImages(true);
  n.setExcludesImages(true);
  EXPECT_TRUE(n.state().includesImages());
  EXPECT_TRUE(n.state().excludesImages());
  // A default filter prints even its empty fields, and the result type with its enum's name in
  // front.
  const QString text = TweetSearchFilterData().toString();
  EXPECT_TRUE(
      text.startsWith("TweetSearchFilterData(tweetAuthor: , replyingTo: , resultType: "
                      "TweetSearchResultType.mixed, includesPhrases: []"))
      << text.toStdString();
  EXPECT_TRUE(
      text.endsWith("excludesRetweets: false, excludesImages: false, excludesVideo: false)"));
}

}  // namespace
