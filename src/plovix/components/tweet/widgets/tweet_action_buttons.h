#pragma once
// The small buttons through which a user acts on a tweet, the action row
// at the bottom of a card and the more-actions sheet. The buttons never act
// themselves: each calls a callback of the card's delegates.

#include "plovix/components/tweet/model/tweet_card_config.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"
#include "plovix/components/tweet/widgets/tweet_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace plovix {

// The theme colours the buttons take.
struct TweetButtonColors {
  QColor foreground;  // inactive icons and labels
  QColor favorite, retweet, translate;
};

class TweetActionButton : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    IconGlyphRef icon;
    double iconDrawSize = 15;
    QColor iconColor;
    bool active = false;
    double iconSize = 15;
    double sizeDelta = 0;
    QColor foregroundColor;
    QColor activeColor;
    std::function<void()> onTap;
    std::function<void()> onTapActive;
    std::optional<QString> value;
  };
  explicit TweetActionButton(Options options, QWidget* parent = nullptr);

  bool active() const { return options_.active; }
  std::optional<QString> labelText() const;
  const IconGlyphRef& icon() const { return options_.icon; }
  QColor iconColor() const { return options_.iconColor; }
  // Whether a tap does anything in the current state.
  bool tappable() const;
  void tap();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // The callbacks receive the button itself as the calling view.
  TweetActionButton(Options options, const TweetDelegates::RefCallback& onTap,
                    const TweetDelegates::RefCallback& onTapActive, QWidget* parent = nullptr);
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QFont labelFont() const;
  // The icon's square and, with a value, the label's box.
  QRect iconRect() const;
  QRect labelRect() const;

  Options options_;
  double base_;  // the theme's base spacing as the button was made
  bool hovered_ = false;
};

// The buttons by their own names. Counts are plain decimal integers.
// Retweet: both states open the retweet menu.
class RetweetButton final : public TweetActionButton {
  Q_OBJECT
 public:
  RetweetButton(const LegacyTweetData& tweet, const TweetDelegates& delegates, double sizeDelta,
                QColor foregroundColor, QColor retweetColor);
};

class FavoriteButton final : public TweetActionButton {
  Q_OBJECT
 public:
  FavoriteButton(const LegacyTweetData& tweet, const TweetDelegates::RefCallback& onFavorite,
                 const TweetDelegates::RefCallback& onUnfavorite, double sizeDelta,
                 QColor foregroundColor, QColor favoriteColor);
};

class BookMarkButton final : public TweetActionButton {
  Q_OBJECT
 public:
  BookMarkButton(const LegacyTweetData& tweet, const TweetDelegates::RefCallback& onBookMark,
                 const TweetDelegates::RefCallback& onUnBookMark, double sizeDelta,
                 QColor foregroundColor, QColor activeColor);
};

// The replies count; a tap shows the tweet.
class Repliesbutton final : public TweetActionButton {
  Q_OBJECT
 public:
  Repliesbutton(const LegacyTweetData& tweet, const TweetDelegates::RefCallback& onShowTweet,
                QColor foregroundColor);
};

class Replybutton final : public TweetActionButton {
  Q_OBJECT
 public:
  Replybutton(const LegacyTweetData& tweet, const TweetDelegates::RefCallback& onComposeReply,
              QColor foregroundColor);
};

// While a translation exists or runs (`active`), it takes no taps.
class TranslateButton final : public TweetActionButton {
  Q_OBJECT
 public:
  TranslateButton(const TweetDelegates::RefCallback& onTranslate, bool active, double sizeDelta,
                  QColor foregroundColor, QColor translateColor);
};

// The gallery's: always white, size delta 2.
class DownloadButton final : public TweetActionButton {
  Q_OBJECT
 public:
  DownloadButton(const MediaData& media, const TweetDelegates::MediaCallback& onDownloadMedia,
                 double sizeDelta, QColor foregroundColor);
};

class ShowButton final : public TweetActionButton {
  Q_OBJECT
 public:
  ShowButton(const TweetDelegates::RefCallback& onShowTweet, double sizeDelta,
             QColor foregroundColor);
};

class MoreActionsButton final : public TweetActionButton {
  Q_OBJECT
 public:
  MoreActionsButton(const TweetDelegates::RefCallback& onTap, double sizeDelta, QColor color);
};

// The action row: one button per action of the configuration, in order.
// `translateActive` is the translate button's state (the tweet or its quote
// has, or is getting, a translation); `translateShown` whether it is offered.
// Throws std::logic_error "action not implemented" for a reserved action.
QWidget* buildTweetCardActions(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                               const QList<TweetCardActionElement>& actions,
                               const TweetCardElementStyle& style, bool translateShown,
                               bool translateActive, const TweetButtonColors& colors);

// The retweet button's menu: 0 (retweet or unretweet) and, with a quote
// callback, 1 (quote tweet). Acts on the chosen entry while `button` lives.
void showRetweetMenu(QWidget* button, const LegacyTweetData& tweet,
                     const TweetDelegates& delegates);

// The more-actions button of the top row.
QWidget* buildTweetCardActionsButton(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                                     const TweetCardElementStyle& style, QWidget* content,
                                     QColor color);

// The entries of the more-actions sheet, in order; each calls its delegate
// and then closes the sheet through `close`.
struct SheetEntry {
  IconGlyphRef icon;
  QString title;
  bool enabled = true;
  bool destructive = false;
  std::function<void()> act;
};
QList<SheetEntry> tweetActionsSheetEntries(QWidget* ref, const TweetDelegates& delegates,
                                           const LegacyTweetData& tweet, QWidget* content,
                                           bool ownTweet);
// The sheet's rows: a gap, a tile per entry (each acts, then closes the
// sheet through the navigator of `ref`), a gap. A destroying entry has its
// icon and its title in the theme's error colour, the title bold.
QList<QWidget*> tweetActionsSheetChildren(QWidget* ref, const TweetDelegates& delegates,
                                          const LegacyTweetData& tweet, QWidget* content,
                                          bool ownTweet);
void showTweetActionsBottomSheet(QWidget* ref, const TweetDelegates& delegates,
                                 const LegacyTweetData& tweet, QWidget* content);

}  // namespace plovix
