#include "plovix/components/tweet/provider/tweet_detail_provider.h"

#include "ketrion/ketrion.h"
#include "ketrion/model/tweet.h"
#include "plovix/components/authentication/authentication.h"

namespace plovix {

using platform::state::AsyncValue;

TweetDetailNotifier::TweetDetailNotifier(platform::state::Ref ref, QString id)
    : StateNotifier(AsyncValue<LegacyTweetData>::loading()),
      ref_(std::move(ref)),
      id_(std::move(id)) {}

QCoro::Task<void> TweetDetailNotifier::load(std::optional<LegacyTweetData> tweet) {
  auto alive = ticket();
  auto reading = ref_.readFuture(twitterApiV3ProviderSync);
  const ketrion::KetrionClient client = co_await reading;  // fails before any change
  if (!alive) co_return;
  if (tweet) {
    setState(AsyncValue<LegacyTweetData>::data(*tweet));
    co_return;
  }
  try {
    auto detail = client.getTweetApi().getTweetDetail(id_.toStdString());
    const auto page = co_await detail;
    if (!alive) co_return;
    if (!page || !page->data() || page->data()->empty() || !page->data()->front()->tweet())
      throw std::runtime_error("the answer holds no tweet");
    const LegacyTweetData loaded = LegacyTweetData::fromV3(*page->data()->front()->tweet());
    setState(AsyncValue<LegacyTweetData>::data(loaded));
  } catch (...) {
    if (!alive) co_return;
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

}  // namespace plovix
