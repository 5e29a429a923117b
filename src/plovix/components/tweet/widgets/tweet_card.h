#pragma once
// One tweet as a card of configurable rows. A card shows the live state of
// the tweet's notifier once seeded, so a change made anywhere shows in
// every card of that tweet.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/tweet/model/card_rows.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/tweet_action_buttons.h"
#include "plovix/components/tweet/widgets/tweet_card_top_row.h"
#include "qel/widgets/themed.h"

#include <QLocale>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace plovix {

using CreateDelegates =
    std::function<TweetDelegates(const LegacyTweetData&, std::shared_ptr<TweetNotifier>)>;

// What the rows read of the app's settings, resolved once per build.
struct CardContext {
  platform::state::ProviderContainer* container = nullptr;
  QString translateLanguage = QStringLiteral("en");
  int listMaxLines = 0;
  TopRowContext topRow;
  TweetButtonColors colors;
  static CardContext resolve(platform::state::ProviderContainer* container, const QWidget* view);
};

// How a card's translation row looked before the card was built anew.
struct TranslationLook {
  bool shown = false;
  int height = 0;
  QPixmap look;  // taken only when the translation goes
};

// The translation row: the translated text, or an empty gap of the bottom
// inset. A change between the two, seen against the row the card showed
// before, fades (0 to 1, ease-out) and resizes (ease-out cubic) over the
// kit's short duration.
class TweetCardTranslation : public QWidget {
  Q_OBJECT
 public:
  // `body` is the translated text with its insets, or null for the gap.
  TweetCardTranslation(QWidget* body, int gap, QWidget* parent = nullptr);
  bool shown() const { return body_ != nullptr; }
  QWidget* body() const { return body_; }
  // Starts the change from the row the card showed before; nothing when it
  // showed the same.
  void changeFrom(const TranslationLook& before);
  TranslationLook look();
  QVariantAnimation* animation() const { return animation_; }
  bool running() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  int targetHeight(int width) const;
  void step(double t);

  QWidget* body_;
  int gap_;
  TranslationLook before_;
  double t_ = 1;  // 1: at rest
  QGraphicsOpacityEffect* fade_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
};

// What the card's translation row looks like now, as the next build of the
// card needs it to move from there to `next`; none without such a row.
std::optional<TranslationLook> translationLookOf(class TweetCardContent* content,
                                                 const LegacyTweetData& next);

class TweetCardContent : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    LegacyTweetData tweet;
    TweetDelegates delegates;
    double outerPadding = 16;
    double innerPadding = 8;
    TweetCardConfig config = TweetCardConfig::defaultConfig();
    std::optional<int> index;
    bool selectable = false;
    bool isFromList = false;
    // The translation row of the content this one replaces.
    std::optional<TranslationLook> translationBefore;
  };
  TweetCardContent(Options options, const CardContext& context, QWidget* parent = nullptr);

  const CardRowPlan& plan() const { return plan_; }
  // The row widget of an element, or null.
  QWidget* row(TweetCardElement element) const;

 private:
  CardRowPlan plan_;
  std::map<TweetCardElement, QWidget*> rows_;
};

class TweetCard : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  struct Options {
    std::optional<QColor> color;
    TweetCardConfig config = TweetCardConfig::defaultConfig();
    CreateDelegates createDelegates;  // defaultTweetDelegates when empty
    std::optional<int> index;
    bool isFromList = false;
  };
  explicit TweetCard(LegacyTweetData tweet, QWidget* parent = nullptr);
  TweetCard(LegacyTweetData tweet, Options options, QWidget* parent = nullptr);
  ~TweetCard() override;

  // The state of the tweet's notifier, or the given tweet while it is empty.
  LegacyTweetData shownTweet() const;
  TweetCardContent* content() const { return content_; }
  double measuredHeight() const { return measuredHeight_; }
  bool firstFrameDone() const { return firstFrameDone_; }
  // Runs the first-frame work now (seeding and measuring) when not done.
  void finishFirstFrame();

 protected:
  bool event(QEvent* e) override;
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void start();
  void rebuild();
  void followCurrentNotifier();

  LegacyTweetData tweet_;
  Options options_;
  platform::state::ProviderContainer* container_ = nullptr;
  std::shared_ptr<TweetNotifier> notifier_;
  platform::state::ProviderSubscription subscription_;
  TweetDelegates delegates_;
  TweetCardContent* content_ = nullptr;
  // What the content was built under: a polish or a move that changes none
  // of it keeps the content.
  qel::ThemePtr builtTheme_;
  QLocale builtLocale_;
  Qt::LayoutDirection builtDirection_ = Qt::LeftToRight;
  // Set while the notifier is seeded with the tweet the content shows.
  bool seeding_ = false;
  double measuredHeight_ = 0;
  bool firstFrameDone_ = false;
  bool firstFrameQueued_ = false;
  // A left press on the card: only its release inside opens the tweet.
  bool pressed_ = false;
  platform::Lifetime lifetime_;  // last: ends first
};

// A quoted tweet inside a card: smaller, framed, with its own state.
class TweetCardQuote : public QWidget {
  Q_OBJECT
 public:
  TweetCardQuote(const LegacyTweetData& outer, std::optional<int> index, bool selectable,
                 bool isFromList, const CardContext& context, QWidget* parent = nullptr);
  ~TweetCardQuote() override;
  LegacyTweetData shownQuote() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void rebuild();
  void followCurrentNotifier();
  LegacyTweetData quote_;
  std::optional<int> index_;
  bool selectable_, isFromList_;
  bool pressed_ = false;  // as the card's
  CardContext context_;
  std::shared_ptr<TweetNotifier> notifier_;
  platform::state::ProviderSubscription subscription_;
  TweetDelegates delegates_;
  TweetCardContent* content_ = nullptr;
  bool seeded_ = false;
  bool seeding_ = false;
  platform::Lifetime lifetime_;  // last: ends first
};

}  // namespace plovix
