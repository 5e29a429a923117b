/*
 * Runs one tweet search at a time and turns its outcome into a state: loading, data, no data or
 * error. search() is the single path to the service; loadMore() and retry() only choose its
 * arguments from the current state. Each search renews the lifetime ticket and checks it after
 * every wait, so a search that was replaced or disposed changes nothing more.
 */
#include "plovix/components/search/provider/tweet_search_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/search/provider/search_results.h"
#include "plovix/core/services/error_handler.h"

#include <exception>

namespace plovix {

QCoro::Task<void> TweetSearchNotifier::search(std::optional<QString> cursor, SearchArguments args) {
  // Renewed before the query is checked, so that even an empty query cuts off the search still
  // running.
  auto ticket = lifetime_.renew();
  // A search that was cut off returns without clearing the flag, so it is cleared here.
  loadingMore_ = false;
  std::optional<QString> query = args.customQuery;
  if (!query && args.filter) query = args.filter->buildQuery();
  if (!query || query->isEmpty()) {
    log().warning(QStringLiteral("built search query is empty"));
    setState(TweetSearchState::noData(QString(), args.filter));
    co_return;
  }
  const bool further = args.oldtweets.has_value();
  // Taken before the loading state replaces it, to be put back if a further page fails.
  const TweetSearchState before = state();
  QList<LegacyTweetData> tweets = args.oldtweets.value_or(QList<LegacyTweetData>());
  log().fine(QStringLiteral("searching tweets"));
  // Set ahead of setState, so listeners told of the loading state already read the right value.
  loadingMore_ = further;
  setState(TweetSearchState::loading(*query, args.filter));
  std::exception_ptr failure;
  std::optional<SearchTweetsPage> page;
  try {
    auto pending = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await pending;
    if (!ticket) co_return;
    auto call = client.getTweetApi().getSearchTimeline(query->toStdString(), std::nullopt,
                                                       cursor.value_or(QString()).toStdString());
    const auto response = co_await call;
    if (!ticket) co_return;
    page = searchTweetsOf(response);
  } catch (...) {
    // Only kept here: the ticket must be checked before the failure may touch the state.
    failure = std::current_exception();
  }
  if (!ticket) co_return;
  loadingMore_ = false;
  if (failure) {
    if (further && before.is(TweetSearchState::Kind::data)) {
      // The tweets found so far stay; the user is told, and the next scroll
      // asks for the same page again.
      setState(before);
      twitterErrorHandler(ref_, failure);
    } else {
      log().warning(QStringLiteral("searching tweets failed"), failure);
      setState(TweetSearchState::error(*query, args.filter));
    }
    co_return;
  }
  if (page->tweets.isEmpty()) {
    log().fine(QStringLiteral("found no tweets for query: ") + *query);
    // An empty further page ends the results without dropping them.
    if (further && !tweets.isEmpty()) {
      setState(TweetSearchState::data(tweets, *query, args.filter, std::nullopt));
    } else {
      setState(TweetSearchState::noData(*query, args.filter));
    }
    co_return;
  }
  log().fine(QStringLiteral("found ") + QString::number(page->tweets.size()) +
             QStringLiteral(" tweets for query: ") + *query);
  // On a first page the list is still empty; on a further one, 20 old tweets and 15 new ones make
  // 35, the old ones first.
  tweets.append(page->tweets);
  setState(TweetSearchState::data(std::move(tweets), *query, args.filter, page->bottomCursor));
}

QCoro::Task<void> TweetSearchNotifier::loadMore() {
  if (lock_.lock(ref_.clock())) co_return;
  const TweetSearchState current = state();
  if (!current.canLoadMore()) co_return;
  // The query is sent again as it was, not rebuilt from the filter.
  auto more = search(current.cursor(), {current.query(), current.filter(), current.tweets()});
  co_await more;
}

QCoro::Task<void> TweetSearchNotifier::retry() {
  const TweetSearchState current = state();
  SearchArguments args;
  args.filter = current.filter();
  // customQuery would win in search(), so it is set only when there is no filter to build the
  // query from.
  if (!args.filter) args.customQuery = current.query();
  auto again = search(QString(), std::move(args));
  co_await again;
}

void TweetSearchNotifier::dispose() {
  // Ended first, so a search still waiting finds its ticket void when it resumes.
  lifetime_.end();
  StateNotifier::dispose();
}

const platform::state::StateNotifierProvider<TweetSearchNotifier> tweetSearchProvider(
    [](const platform::state::Ref& ref) { return std::make_shared<TweetSearchNotifier>(ref); },
    {QStringLiteral("TweetSearchProvider"), true});

}  // namespace plovix
