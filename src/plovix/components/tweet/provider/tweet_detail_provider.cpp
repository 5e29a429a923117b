#include "plovix/components/tweet/provider/tweet_detail_provider.h"

#include "ketrion/ketrion.h"
#include "ketrion/model/tweet.h"
#include "plovix/components/authentication/authentication.h"

namespace plovix {

using platform::state::AsyncValue;

namespace {

void addConverted(QList<LegacyTweetData>& out, const ketrion::TweetApiUtils& item,
                  const QString& skipId) {
  if (!item.tweet()) return;
  try {
    LegacyTweetData tweet = LegacyTweetData::fromV3(*item.tweet());
    if (tweet.id() != skipId) out << tweet;
  } catch (const std::exception&) {
    // A tweet that does not convert is left out; the rest still show.
  }
}

QString bottomCursorOf(const ketrion::TweetListApiUtilsResponse& page) {
  if (page.cursor() && page.cursor()->bottom())
    return QString::fromStdString(page.cursor()->bottom()->value());
  return {};
}

}  // namespace

QList<LegacyTweetData> repliesOf(const ketrion::TweetListApiUtilsResponse& page,
                                 const QString& focalId) {
  static const std::vector<std::shared_ptr<const ketrion::TweetApiUtils>> none;
  const auto& items = page.data() ? *page.data() : none;
  qsizetype start = 0;
  for (qsizetype i = 0; i < static_cast<qsizetype>(items.size()); ++i) {
    const auto& item = items[i];
    if (item->tweet() && QString::fromStdString(item->tweet()->restId()) == focalId) {
      start = i + 1;
      break;
    }
  }
  QList<LegacyTweetData> out;
  for (qsizetype i = start; i < static_cast<qsizetype>(items.size()); ++i) {
    addConverted(out, *items[i], focalId);
    if (const auto& answers = items[i]->reply())
      for (const auto& answer : *answers) addConverted(out, *answer, focalId);
  }
  return out;
}

// --- detail -------------------------------------------------------------------------------

TweetDetailNotifier::TweetDetailNotifier(platform::state::Ref ref, QString id)
    : StateNotifier(AsyncValue<LegacyTweetData>::loading()),
      ref_(std::move(ref)),
      id_(std::move(id)) {}

QCoro::Task<void> TweetDetailNotifier::load(std::optional<LegacyTweetData> tweet) {
  auto self = retain();
  auto reading = ref_.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await reading;  // fails before any change
  if (!mounted()) co_return;
  if (tweet) {
    setState(AsyncValue<LegacyTweetData>::data(*tweet));
    co_return;
  }
  try {
    auto detail = client.getTweetApi().getTweetDetail(id_.toStdString());
    const auto page = co_await detail;
    if (!page || !page->data() || page->data()->empty() || !page->data()->front()->tweet())
      throw std::runtime_error("the answer holds no tweet");
    const LegacyTweetData loaded = LegacyTweetData::fromV3(*page->data()->front()->tweet());
    setState(AsyncValue<LegacyTweetData>::data(loaded));
  } catch (...) {
    log().warning(QStringLiteral("error loading tweet ") + id_, std::current_exception());
    setState(AsyncValue<LegacyTweetData>::error(std::current_exception()));
  }
}

const platform::state::Family<platform::state::StateNotifierProvider<TweetDetailNotifier>, QString>
    tweetDetailProvider(
        [](platform::state::Ref ref, const QString& id) {
          return std::make_shared<TweetDetailNotifier>(ref, id);
        },
        {QStringLiteral("TweetDetailProvider"), true});

// --- replies ------------------------------------------------------------------------------

RepliesNotifier::RepliesNotifier(platform::state::Ref ref, LegacyTweetData tweet)
    : StateNotifier(RepliesState{RepliesState::Kind::loading, {}, tweet.id(), {}}),
      ref_(std::move(ref)),
      tweet_(std::move(tweet)) {}

void RepliesNotifier::dispose() {
  lifetime_.end();
  StateNotifier::dispose();
}

QCoro::Task<void> RepliesNotifier::load() {
  auto self = retain();
  auto ticket = lifetime_.renew();
  setState(RepliesState{RepliesState::Kind::loading, {}, tweet_.id(), {}});
  try {
    auto reading = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await reading;
    auto detail = client.getTweetApi().getTweetDetail(tweet_.id().toStdString());
    const auto page = co_await detail;
    if (!ticket) co_return;
    const QList<LegacyTweetData> replies = repliesOf(*page, tweet_.id());
    setState(RepliesState{replies.isEmpty() ? RepliesState::Kind::noData : RepliesState::Kind::data,
                          replies, tweet_.id(),
                          replies.isEmpty() ? QString() : bottomCursorOf(*page)});
  } catch (...) {
    if (!ticket) co_return;
    log().warning(QStringLiteral("error loading replies"), std::current_exception());
    setState(RepliesState{RepliesState::Kind::error, {}, tweet_.id(), {}});
  }
}

QCoro::Task<void> RepliesNotifier::loadMore() {
  auto self = retain();
  if (!state().canLoadMore()) co_return;
  const QDateTime now = ref_.clock().now();
  if (lastMore_ && lastMore_->msecsTo(now) < 1000) co_return;
  lastMore_ = now;
  const RepliesState before = state();
  auto ticket = lifetime_.renew();
  setState(RepliesState{RepliesState::Kind::loadingMore, before.replies, before.tweetId, {}});
  try {
    auto reading = ref_.readFuture(twitterApiV3ProviderSync);
    const ketrion::KetrionClient client = co_await reading;
    auto detail =
        client.getTweetApi().getTweetDetail(tweet_.id().toStdString(), before.cursor.toStdString());
    const auto page = co_await detail;
    if (!ticket) co_return;
    QList<LegacyTweetData> replies = before.replies;
    replies << repliesOf(*page, tweet_.id());
    QString cursor = bottomCursorOf(*page);
    if (cursor == before.cursor || replies.size() == before.replies.size()) cursor.clear();
    setState(RepliesState{RepliesState::Kind::data, replies, before.tweetId, cursor});
  } catch (...) {
    if (!ticket) co_return;
    // The replies shown stay; the next scroll may try again.
    log().warning(QStringLiteral("error loading more replies"), std::current_exception());
    setState(before);
  }
}

const platform::state::Family<platform::state::StateNotifierProvider<RepliesNotifier>,
                              LegacyTweetData, TweetKeyHash>
    repliesProvider(
        [](platform::state::Ref ref, const LegacyTweetData& tweet) {
          auto notifier = std::make_shared<RepliesNotifier>(ref, tweet);
          notifier->load();
          return notifier;
        },
        {QStringLiteral("RepliesProvider"), true});

}  // namespace plovix
