#pragma once
// The tweet search: runs a raw query (given, or built from a filter)
// against the service's search and pages through the results. The latest
// search wins: a page that arrives for an older search, or after the page
// is gone, is dropped. A further page that fails or brings nothing keeps
// the tweets already found.

#include "platform/async/lifetime.h"
#include "platform/logging/logger.h"
#include "platform/state/core.h"
#include "platform/state/providers.h"
#include "plovix/components/search/model/tweet_search_state.h"
#include "plovix/components/timeline/provider/request_lock.h"

#include <QCoroTask>

namespace plovix {

class TweetSearchNotifier : public platform::state::StateNotifier<TweetSearchState>,
                            public platform::LoggerMixin {
 public:
  explicit TweetSearchNotifier(platform::state::Ref ref)
      : StateNotifier(TweetSearchState::initial()), ref_(std::move(ref)) {}

  struct SearchArguments {
    std::optional<QString> customQuery;
    std::optional<TweetSearchFilterData> filter;
    std::optional<QList<LegacyTweetData>> oldtweets;
  };
  // Completes when the state is final. `customQuery` wins over the filter.
  QCoro::Task<void> search(std::optional<QString> cursor = QString(), SearchArguments args = {});
  // The next page of the current data, at most once a second.
  QCoro::Task<void> loadMore();
  // True while a further page is on its way (the state is loading then).
  bool loadingMore() const { return loadingMore_; }
  // The failed search again, from its first page.
  QCoro::Task<void> retry();

  void dispose() override;

 private:
  platform::state::Ref ref_;
  RequestLock lock_;
  platform::Lifetime lifetime_;
  bool loadingMore_ = false;
};

extern const platform::state::StateNotifierProvider<TweetSearchNotifier> tweetSearchProvider;

}  // namespace plovix
