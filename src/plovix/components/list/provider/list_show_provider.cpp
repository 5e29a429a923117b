/*
 * Loads a user's lists and turns the answer into one of four page states. The family starts load()
 * as soon as it makes the notifier; load() sends two requests, and listsOfManagementPage() picks
 * the lists out of the first answer. A ticket from the lifetime stops a load that outlives its
 * notifier.
 */
#include "plovix/components/list/provider/list_show_provider.h"

#include "ketrion/ketrion.h"
#include "ketrion/model/tweet.h"
#include "ketrion_generated/model/timeline_twitter_list.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/core/misc/value_record.h"
#include "plovix/core/services/error_handler.h"

#include <exception>

namespace plovix {

QString ListShowState::toString() const {
  // Indexed by the value of Kind, so the names must keep the enum's order: error is 3 and picks
  // the fourth.
  static const char* names[] = {"loading", "data", "noData", "error"};
  return value::TextForm(u"ListShowState")
      .add(u"kind", QString::fromLatin1(names[static_cast<int>(kind_)]))
      .add(u"subscriptions", subscriptions_)
      .add(u"subscriptionsCursor", cursor_)
      .str();
}

std::optional<QList<TwitterListData>> listsOfManagementPage(const ListsPage& page) {
  QList<TwitterListData> lists;
  // A missing or empty page counts as no lists and ends as noData, while a last record without a
  // group ends as an error.
  if (!page || !page->data() || page->data()->empty()) return lists;
  const auto& last = page->data()->back();
  if (!last || !last->twitterList()) return std::nullopt;
  for (const auto& entry : *last->twitterList())
    if (entry && entry->list()) lists.append(TwitterListData::fromV3(*entry->list()));
  return lists;
}

ListShowNotifier::ListShowNotifier(platform::state::Ref ref, QString userId)
    : StateNotifier(ListShowState::loading()), ref_(std::move(ref)), userId_(std::move(userId)) {}

void ListShowNotifier::dispose() {
  // Ended first, so that a load still waiting finds its ticket dead and sets no state.
  lifetime_.end();
  StateNotifier::dispose();
}

QCoro::Task<void> ListShowNotifier::load() {
  auto ticket = lifetime_.renew();
  setState(ListShowState::loading());
  ListsPage management;
  std::exception_ptr failure;
  try {
    auto reading = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await reading;
    if (!ticket) co_return;
    // Both are asked before either is awaited.
    auto first = client.getTweetApi().getListsManagementPageTimeline();
    auto second = client.getTweetApi().getCombinedLists(userId_.toStdString());
    management = co_await first;
    // This answer is not kept; waiting for it lets its failure reach the catch below.
    co_await second;
  } catch (...) {
    failure = std::current_exception();
  }
  // Tested before the failure, so a disposed notifier neither reports an error nor changes state.
  if (!ticket) co_return;
  if (failure) {
    log().warning(QStringLiteral("error requesting lists"), failure);
    twitterErrorHandler(ref_, failure);
    setState(ListShowState::error());
    co_return;
  }
  const auto lists = listsOfManagementPage(management);
  if (!lists) {
    setState(ListShowState::error());
    co_return;
  }
  setState(lists->isEmpty() ? ListShowState::noData() : ListShowState::data(*lists));
}

const platform::state::Family<platform::state::StateNotifierProvider<ListShowNotifier>, QString>
    listShowProvider(
        [](platform::state::Ref ref, const QString& userId) {
          auto notifier = std::make_shared<ListShowNotifier>(ref, userId);
          notifier->load();
          return notifier;
        },
        {QStringLiteral("ListShowProvider"), true});

}  // namespace plovix
