/*
 * Finds people for a query and grows the list page by page. Both search() and loadMore() fetch
 * through usersPage() and publish the result as data with the next cursor. They share one
 * lifetime: search() renews it and so cuts off whatever is still running, while loadMore() only
 * joins it. A failed first page becomes the error state; a failed further page restores the state
 * before it.
 */
#include "plovix/components/search/provider/user_search_provider.h"

#include "ketrion/ketrion.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/components/search/provider/search_results.h"
#include "plovix/core/misc/value_record.h"
#include "plovix/core/services/error_handler.h"

#include <exception>

namespace plovix {

namespace {

// Takes its arguments by value, so they live in the coroutine's own frame and the notifier is not
// touched during the waits.
QCoro::Task<SearchUsersPage> usersPage(platform::state::Ref ref, QString query,
                                       std::optional<QString> cursor) {
  auto pending = ref.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await pending;
  std::optional<std::string> wireCursor;
  // A missing cursor stays missing on the wire instead of turning into an empty string.
  if (cursor) wireCursor = cursor->toStdString();
  auto call = client.getTweetApi().getSearchTimeline(query.toStdString(), std::string("People"),
                                                     std::move(wireCursor));
  const auto response = co_await call;
  co_return searchUsersOf(response);
}

}  // namespace

QString UsersSearchData::toString() const {
  return value::TextForm(u"UsersSearchData").add(u"users", users_).add(u"query", query_).str();
}

QCoro::Task<void> UserSearchNotifier::search(QString query) {
  auto ticket = lifetime_.renew();
  lastQuery_ = query;
  // The users found for this query stay in view until the new answer
  // replaces them; anything else gives way to the loading rows.
  const auto& shown = state().data();
  // Repeating a query over its own data keeps the list in view. During loadingMore it does not,
  // since renew() has just cut off the further page and that state would otherwise outlive it.
  if (!shown || shown->query() != query || state().is(UserSearchState::Kind::loadingMore))
    setState(UserSearchState::loading());
  std::exception_ptr failure;
  try {
    auto pending = usersPage(ref_, query, std::nullopt);
    SearchUsersPage page = co_await pending;
    if (!ticket) co_return;
    log().fine(QStringLiteral("found ") + QString::number(page.users.size()) +
               QStringLiteral(" new users"));
    // An empty first page is data too: the page says that nobody was found.
    setState(UserSearchState::data(UsersSearchData(std::move(page.users), query),
                                   std::move(page.bottomCursor)));
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure of a search that was replaced is dropped, or it would overwrite the newer search's
  // state.
  if (failure && ticket) {
    log().warning(QStringLiteral("searching users failed"), failure);
    setState(UserSearchState::error());
  }
}

QCoro::Task<void> UserSearchNotifier::loadMore() {
  if (lock_.lock(ref_.clock())) co_return;
  const UserSearchState before = state();
  if (!before.canLoadMore()) co_return;
  // The ticket is joined, not renewed: the further page belongs to the search in force and ends
  // with it.
  auto ticket = lifetime_.ticket();
  const UsersSearchData loaded = *before.data();
  setState(UserSearchState::loadingMore(loaded));
  std::exception_ptr failure;
  try {
    auto pending = usersPage(ref_, loaded.query(), before.cursor());
    SearchUsersPage page = co_await pending;
    if (!ticket) co_return;
    log().fine(QStringLiteral("found ") + QString::number(page.users.size()) +
               QStringLiteral(" new users"));
    // The new users go behind the loaded ones, so 20 loaded and 20 new make 40, and the new cursor
    // replaces the used one.
    setState(UserSearchState::data(UsersSearchData(loaded.users() + page.users, loaded.query()),
                                   std::move(page.bottomCursor)));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && ticket) {
    // The users found so far stay; the next scroll asks for the page again.
    setState(before);
    twitterErrorHandler(ref_, failure);
  }
}

void UserSearchNotifier::dispose() {
  // Ended before the base class is disposed, so a fetch that returns later finds its ticket void
  // and sets no state.
  lifetime_.end();
  StateNotifier::dispose();
}

const platform::state::StateNotifierProvider<UserSearchNotifier> userSearchProvider(
    [](const platform::state::Ref& ref) { return std::make_shared<UserSearchNotifier>(ref); },
    {QStringLiteral("UserSearchProvider"), true});

}  // namespace plovix
