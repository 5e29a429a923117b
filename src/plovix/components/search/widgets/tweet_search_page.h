#pragma once
// The tweets found for a raw query (the route's "query") or for a filter
// saved on the advanced-query page: the tweet list, before it by state the
// button to the filter page, the loading rows, "no tweets found" or the
// error with retry; the next page loads as the list nears its end.

#include "platform/state/container.h"
#include "plovix/components/search/provider/tweet_search_provider.h"

#include <QWidget>

namespace qel {
class LoadMoreHandler;
}

namespace plovix {

class TweetList;

class TweetSearchPage : public QWidget {
  Q_OBJECT
 public:
  // With a query (also ""), searches for it after the first frame;
  // without one it waits for a filter.
  TweetSearchPage(platform::state::ProviderContainer& container, std::optional<QString> query,
                  QWidget* parent = nullptr);
  ~TweetSearchPage() override;

  TweetList* list() const { return list_; }
  const std::shared_ptr<TweetSearchNotifier>& notifier() const { return notifier_; }
  // Opens "tweet_search_filter" with the current filter; saving it searches.
  void openFilter();

 private:
  void onState(const TweetSearchState& state);

  std::shared_ptr<TweetSearchNotifier> notifier_;
  platform::state::ProviderSubscription keepAlive_;
  int listenerId_ = -1;
  TweetList* list_ = nullptr;
  qel::LoadMoreHandler* loadMore_ = nullptr;
  int shown_ = -1;
};

}  // namespace plovix
