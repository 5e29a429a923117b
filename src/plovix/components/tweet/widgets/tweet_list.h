#pragma once
// The scrolling list of tweet cards that timelines, search and replies
// show: the caller's views before and after, and the cards, built only
// near the viewport. With frame separation a card is built one per turn of
// the event loop and stands in as a box of its remembered height first.

#include "plovix/api/twitter/data/tweet_data.h"
#include "qel/widgets/lazy_list.h"
#include "qel/widgets/themed.h"

#include <QList>
#include <QSize>

#include <functional>
#include <optional>

namespace plovix {

// Builds one entry: the tweet, its position, frame separation and the list
// as the build context.
using TweetBuilder = std::function<QWidget*(const LegacyTweetData& tweet, int position,
                                            bool frameSeparation, QWidget* context)>;

QWidget* defaultTweetBuilder(const LegacyTweetData& tweet, int position, bool frameSeparation,
                             QWidget* context);

// What the height estimate reads of the screen and the settings.
struct HeightEstimateContext {
  QSizeF screen{1000, 800};
  int fontSizeDeltaId = 0;
  bool cropImage = false;
  QFont font;             // the medium body style
  double lineHeight = 0;  // the painter's preferred line height; 0: the font's
};

// The estimated height of a card whose stored height is 0.
double estimateTweetHeight(const LegacyTweetData& tweet, const HeightEstimateContext& context);
double estimateMediaHeight(const LegacyTweetData& tweet, const HeightEstimateContext& context);
double estimateTextHeight(const LegacyTweetData& tweet, const HeightEstimateContext& context);
// The placeholder height: the stored card height, 300 without one, the
// estimate for a stored 0.
double placeholderHeight(const LegacyTweetData& tweet, int position, const QWidget* context);
HeightEstimateContext estimateContextOf(const QWidget* view);

class TweetList : public qel::LazyList {
  Q_OBJECT
 public:
  struct Options {
    QList<LegacyTweetData> tweets;
    TweetBuilder tweetBuilder = defaultTweetBuilder;
    // First and last child index laid out, counting cards and gaps.
    std::function<void(int first, int last)> onLayoutFinished;
    bool frameSeparation = false;
    QList<QWidget*> beginSlivers, endSlivers;
    // The reading position is kept under this key for the run of the
    // program, so a list made anew with it opens where the last one was.
    std::optional<QString> storageKey;
  };
  explicit TweetList(Options options, QWidget* parent = nullptr);
  ~TweetList() override;

  // Replaces the tweets; the first visible tweet keeps its place.
  void setTweets(const QList<LegacyTweetData>& tweets);
  const QList<LegacyTweetData>& tweets() const { return options_.tweets; }
  // The first tweet at least partly in view, or nothing.
  std::optional<int> firstVisiblePosition() const;
  // Scrolls so that the tweet with this id is at the top; false when absent.
  bool scrollToTweet(const QString& id);

 private:
  void onLayout(int first, int last);
  void restore();

  Options options_;
  bool restored_ = false;
};

// The one-line notice above a tweet list: an icon and a text, faded in.
class TweetListInfoMessage : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  TweetListInfoMessage(QWidget* icon, QWidget* text, QWidget* parent = nullptr);
  QWidget* iconBox() const { return iconBox_; }

 protected:
  void applyTheme() override;

 private:
  QWidget* iconBox_;
};

}  // namespace plovix
