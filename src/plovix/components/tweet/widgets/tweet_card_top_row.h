#pragma once
// The first row of a card: the pinned and retweeter lines, the author's
// avatar, name and handle with the time, and the more-actions button.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "plovix/components/tweet/model/relative_time.h"
#include "plovix/components/tweet/model/tweet_card_config.h"
#include "plovix/components/tweet/widgets/tweet_delegates.h"

#include <QLabel>
#include <QWidget>

namespace plovix {

// What the top row reads of the app, resolved by the card.
struct TopRowContext {
  double fontSizeDelta = 0;
  bool absoluteTweetTime = false;
  bool alwaysUse24HourFormat = false;
  QString languageCode = QStringLiteral("en");
  std::shared_ptr<const RelativeTimeLocales> relativeTimeLocales;  // null: English
  QString signedInName;  // the signed-in user's display name, or empty
  platform::Clock* clock = nullptr;
  QColor moreButtonColor;
};

// The relative time of a tweet; rebuilt every 60 s on the clock when the
// tweet was younger than an hour as the label started.
class CreatedAtRelativeTime : public QLabel {
  Q_OBJECT
 public:
  // Without phrase sets, English.
  CreatedAtRelativeTime(QDateTime createdAt, QString languageCode, platform::Clock& clock,
                        std::shared_ptr<const RelativeTimeLocales> locales = {},
                        QWidget* parent = nullptr);
  ~CreatedAtRelativeTime() override;
  bool refreshing() const { return timer_.isActive(); }
  void refresh();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QDateTime createdAt_;
  QString languageCode_;
  std::shared_ptr<const RelativeTimeLocales> locales_;
  platform::Clock& clock_;
  platform::TimerHandle timer_;
  platform::Lifetime lifetime_;
};

// "10:05 · 14/12/2026"-like text of the absolute time.
QString absoluteTweetTime(const QDateTime& local, bool use24Hour, const QLocale& locale);

class TweetCardTopRow : public QWidget {
  Q_OBJECT
 public:
  TweetCardTopRow(const LegacyTweetData& tweet, const TweetDelegates& delegates,
                  double outerPadding, double innerPadding, const TweetCardConfig& config,
                  QWidget* content, const TopRowContext& context, QWidget* parent = nullptr);

  QString retweeterText() const;
  QLabel* handleLabel() const { return handle_; }
  QWidget* timeLabel() const { return time_; }
  QLabel* nameLabel() const { return name_; }

 private:
  QLabel* retweeter_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* handle_ = nullptr;
  QWidget* time_ = nullptr;
  platform::Lifetime lifetime_;  // last: ends first
};

}  // namespace plovix
