#pragma once
// The advanced-query page: who wrote or was replied to, what a tweet must
// and must not carry. Every change goes through the filter's notifier; the
// search button hands the filter on and closes the page, and stays off
// while the filter has nothing to search for.

#include "platform/state/container.h"
#include "plovix/components/search/provider/tweet_search_filter_provider.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace qel {
class ClearableTextField;
class QelButton;
}  // namespace qel

namespace plovix {

class FilterListEntry;
class FilterSwitchTile;

class TweetSearchFilter : public QWidget {
  Q_OBJECT
 public:
  TweetSearchFilter(platform::state::ProviderContainer& container,
                    std::optional<TweetSearchFilterData> initialFilter,
                    std::function<void(const TweetSearchFilterData&)> onSaved,
                    std::function<void()> close, QWidget* parent = nullptr);
  ~TweetSearchFilter() override;

  const std::shared_ptr<TweetSearchFilterNotifier>& notifier() const { return notifier_; }
  qel::QelButton* searchButton() const { return search_; }
  QWidget* invalidNote() const { return note_; }
  qel::ClearableTextField* authorField() const { return author_; }
  qel::ClearableTextField* replyingToField() const { return replyingTo_; }
  QComboBox* resultTypeBox() const { return resultType_; }
  // Includes (phrases, hashtags, mentions, urls), then excludes (phrases,
  // hashtags, mentions).
  const QList<FilterListEntry*>& listEntries() const { return entries_; }
  // Includes (retweets, images, video), then excludes likewise.
  const QList<FilterSwitchTile*>& switches() const { return switches_; }

  // The search button's action.
  void submit();

 private:
  void onState(const TweetSearchFilterData& filter);

  std::function<void(const TweetSearchFilterData&)> onSaved_;
  std::function<void()> close_;
  platform::state::ProviderSubscription keepAlive_;
  std::shared_ptr<TweetSearchFilterNotifier> notifier_;
  int listenerId_ = -1;
  qel::QelButton* search_ = nullptr;
  QWidget* note_ = nullptr;
  qel::ClearableTextField* author_ = nullptr;
  qel::ClearableTextField* replyingTo_ = nullptr;
  QComboBox* resultType_ = nullptr;
  QList<FilterListEntry*> entries_;
  QList<FilterSwitchTile*> switches_;
};

}  // namespace plovix
