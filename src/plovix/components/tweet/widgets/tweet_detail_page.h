#pragma once
// A tweet's detail page: the tweet it answers (while that tweet's page is
// open), the tweet with its details and full action row, and its replies
// as a paged list.

#include "platform/async/lifetime.h"
#include "platform/state/container.h"
#include "plovix/api/twitter/data/tweet_data.h"
#include "plovix/components/replies/replies_state.h"
#include "qel/widgets/themed.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace qel {
class DisplayPreferencesSource;
class LazyList;
class LoadMoreListener;
class QelAnimatedSwitcher;
}  // namespace qel

namespace plovix {

class RepliesNotifier;
class TweetCard;
class TweetList;

class TweetDetailHeader : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  explicit TweetDetailHeader(const LegacyTweetData& tweet,
                             platform::state::ProviderContainer& container,
                             QWidget* parent = nullptr);
  // The parent's card, or null while the parent is not known.
  TweetCard* parentCard() const { return parentCard_; }
  QString replyLine() const { return replyLine_; }

 private:
  void show(const std::optional<LegacyTweetData>& parent);
  LegacyTweetData tweet_;
  platform::state::ProviderSubscription subscription_;
  QPointer<QWidget> content_;
  TweetCard* parentCard_ = nullptr;
  QString replyLine_;
  platform::Lifetime lifetime_;  // last: ends first
};

class TweetDetailContent : public QWidget {
  Q_OBJECT
 public:
  TweetDetailContent(const LegacyTweetData& tweet, platform::state::ProviderContainer& container,
                     QWidget* parent = nullptr);
  TweetList* list() const { return list_; }
  TweetDetailHeader* header() const { return header_; }
  TweetCard* card() const { return card_; }
  qel::LoadMoreListener* loadMore() const { return loadMore_; }

 private:
  void show(const RepliesState& state);
  // A reply's card, with the offer of its thread's further replies when it has some.
  QWidget* replyEntry(const LegacyTweetData& reply, int position, bool frameSeparation,
                      QWidget* context);
  // The notifier of the replies as the provider holds it now: a rebuilt
  // dependency (the preferences it watches) builds a new one.
  std::shared_ptr<RepliesNotifier> replies() const;
  platform::state::ProviderContainer& container_;
  LegacyTweetData tweet_;
  RepliesState::Threads threads_;  // the offers the list shows
  platform::state::ProviderSubscription subscription_;
  TweetList* list_ = nullptr;
  TweetDetailHeader* header_ = nullptr;
  TweetCard* card_ = nullptr;
  qel::LoadMoreListener* loadMore_ = nullptr;
  qel::DisplayPreferencesSource* display_ = nullptr;  // for the info row's placeholder
  std::optional<std::pair<RepliesState::Kind, bool>> shownKind_;
  platform::Lifetime lifetime_;  // last: ends first
};

class TweetDetailPage : public qel::Themed<QWidget> {
  Q_OBJECT
 public:
  TweetDetailPage(platform::state::ProviderContainer& container, QString id,
                  std::optional<LegacyTweetData> tweet, QWidget* parent = nullptr);
  ~TweetDetailPage() override;
  // The content once a tweet is known, else null (loading or error view).
  TweetDetailContent* content() const { return content_; }
  // "loading", "error" or "content".
  QString shown() const { return shown_; }
  // What fades between the bodies of a page that loads its tweet; null for
  // a page given its tweet.
  qel::QelAnimatedSwitcher* switcher() const { return switcher_; }

 private:
  void show();
  void replace(QWidget* body, const QString& name);
  platform::state::ProviderContainer& container_;
  QString id_;
  std::optional<LegacyTweetData> tweet_;
  platform::state::ProviderSubscription subscription_;
  QPointer<QWidget> body_;
  qel::QelAnimatedSwitcher* switcher_ = nullptr;
  TweetDetailContent* content_ = nullptr;
  QString shown_;
  platform::Lifetime lifetime_;  // last: ends first
};

}  // namespace plovix
