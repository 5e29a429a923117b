#pragma once
// The compose page: the compose card (own name, text field, media, action
// row) and, for a reply or a quote, the answered or quoted tweet's card.

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/components/compose/model/compose_state.h"
#include "plovix/components/compose/widgets/compose_media.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace qel {
class LazyList;
class QelButton;
}  // namespace qel

namespace plovix {

class ComposeTextController;
class ComposeTextField;
class ComposeMaxLength;
class PostTweetButton;

// After a successful post: the new tweet for the home timeline; the page
// then leaves back to the first page.
using OnTweetPosted = std::function<void(const LegacyTweetData&)>;

class ComposeTweetActions : public QWidget {
  Q_OBJECT
 public:
  ComposeTweetActions(platform::state::ProviderContainer& container,
                      ComposeTextController* controller, ComposeTextField* field,
                      OnTweetPosted onPosted, QWidget* parent = nullptr);
  qel::QelButton* mediaButton() const { return media_; }
  qel::QelButton* mentionButton() const { return mention_; }
  qel::QelButton* hashtagButton() const { return hashtag_; }
  ComposeMaxLength* maxLength() const { return maxLength_; }
  PostTweetButton* postButton() const { return post_; }

 private:
  qel::QelButton* media_;
  qel::QelButton* mention_;
  qel::QelButton* hashtag_;
  ComposeMaxLength* maxLength_;
  PostTweetButton* post_;
};

class ComposeTweetCard : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  ComposeTweetCard(platform::state::ProviderContainer& container, OnTweetPosted onPosted,
                   QWidget* parent = nullptr);
  ~ComposeTweetCard() override;
  ComposeTextController* controller() const { return controller_; }
  ComposeTextField* textField() const { return field_; }
  ComposeTweetActions* actions() const { return actions_; }
  ComposeMedia* media() const { return media_; }

 protected:
  void applyTheme() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void showState(const ComposeState& state);
  // The author row, made again for a tweet created now.
  void placeTopRow();
  platform::state::ProviderContainer& container_;
  platform::state::ProviderSubscription subscription_;
  QVBoxLayout* column_ = nullptr;
  QWidget* topRow_ = nullptr;
  ComposeTextController* controller_ = nullptr;
  ComposeTextField* field_ = nullptr;
  QPointer<ComposeMedia> media_;
  ComposeTweetActions* actions_ = nullptr;
  std::optional<ComposeState> shown_;
  platform::TimerHandle nowTimer_;  // keeps the author row's time at now
  platform::Lifetime lifetime_;     // last: ends first
};

// The compose card with the answered or quoted tweet's card below it,
// under "Replying to" or "Quoting"; a reply takes precedence.
class ComposeTweetCardWithParent final : public QWidget {
  Q_OBJECT
 public:
  ComposeTweetCardWithParent(platform::state::ProviderContainer& container, OnTweetPosted onPosted,
                             const std::optional<LegacyTweetData>& parentTweet,
                             const std::optional<LegacyTweetData>& quotedTweet,
                             QWidget* parent = nullptr);
  ComposeTweetCard* card() const { return card_; }
  QWidget* parentLabel() const { return parentLabel_; }

 private:
  ComposeTweetCard* card_ = nullptr;
  QWidget* parentLabel_ = nullptr;
};

class ComposePage : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  ComposePage(platform::state::ProviderContainer& container,
              std::optional<LegacyTweetData> parentTweet,
              std::optional<LegacyTweetData> quotedTweet, OnTweetPosted onPosted,
              QWidget* parent = nullptr);
  ~ComposePage() override;
  ComposeTweetCard* card() const { return card_; }
  // The label over the answered or quoted tweet ("Replying to", "Quoting"), or null.
  QWidget* parentLabel() const { return parentLabel_; }
  qel::LazyList* scrollView() const { return list_; }

 private:
  qel::LazyList* list_ = nullptr;
  ComposeTweetCard* card_ = nullptr;
  QWidget* parentLabel_ = nullptr;
  // Keeps the compose state alive while the page is shown.
  platform::state::ProviderSubscription keep_;
};

}  // namespace plovix
