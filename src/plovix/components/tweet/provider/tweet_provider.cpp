#include "plovix/components/tweet/provider/tweet_provider.h"

#include "platform/http/http_exception.h"
#include "platform/logging/handle_error.h"
#include "platform/logging/logger.h"
#include "plovix/api/translate/translate_service.h"
#include "plovix/components/authentication/authentication.h"
#include "plovix/core/services/error_handler.h"
#include "qel/l10n/l10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace plovix {

using platform::state::Ref;

namespace {

// What one optimistic action changes, and how it talks to the service.
struct ActionSpec {
  bool value;                                 // the flag's value after the action
  bool (LegacyTweetData::*flag)() const;      // the flag read
  int64_t (LegacyTweetData::*count)() const;  // its count
  std::optional<bool> LegacyTweetChanges::*flagChange;
  std::optional<int64_t> LegacyTweetChanges::*countChange;
  const char* success;
  const char* failure;
  bool alreadyDoneTest;
};

LegacyTweetChanges fieldChange(const ActionSpec& spec, bool flag, int64_t count) {
  LegacyTweetChanges c;
  c.*spec.flagChange = flag;
  c.*spec.countChange = count;
  return c;
}

const platform::Logger& log() { return platform::Logger::get(QStringLiteral("TweetNotifier")); }

class BookmarkNotConfirmed : public std::runtime_error {
 public:
  BookmarkNotConfirmed() : std::runtime_error("the service did not confirm the bookmark") {}
};

}  // namespace

TweetNotifier::TweetNotifier(Ref ref) : StateNotifier(std::nullopt), ref_(std::move(ref)) {}

void TweetNotifier::initialize(const LegacyTweetData& tweet) {
  if (mounted() && !state()) setState(tweet);
}

QCoro::Task<void> TweetNotifier::favorite() { return perform(Action::favorite); }
QCoro::Task<void> TweetNotifier::unfavorite() { return perform(Action::unfavorite); }
QCoro::Task<void> TweetNotifier::retweet() { return perform(Action::retweet); }
QCoro::Task<void> TweetNotifier::unretweet() { return perform(Action::unretweet); }
QCoro::Task<void> TweetNotifier::bookMark() { return perform(Action::bookMark); }
QCoro::Task<void> TweetNotifier::unBookMark() { return perform(Action::unBookMark); }

QCoro::Task<void> TweetNotifier::perform(Action action) {
  using T = LegacyTweetData;
  using C = LegacyTweetChanges;
  static const ActionSpec specs[] = {
      {true, &T::favorited, &T::favoriteCount, &C::favorited, &C::favoriteCount, "favorited ",
       "error favoriting ", true},
      {false, &T::favorited, &T::favoriteCount, &C::favorited, &C::favoriteCount, "un-favorited ",
       "error un-favoriting ", true},
      {true, &T::retweeted, &T::retweetCount, &C::retweeted, &C::retweetCount, "retweeted ",
       "error retweeting ", false},
      {false, &T::retweeted, &T::retweetCount, &C::retweeted, &C::retweetCount, "un-retweeted ",
       "error un-retweeting ", true},
      {true, &T::bookMarked, &T::bookMarkCount, &C::bookMarked, &C::bookMarkCount, "book marked ",
       "error bookmarked ", true},
      {false, &T::bookMarked, &T::bookMarkCount, &C::bookMarked, &C::bookMarkCount, "un-bookmark ",
       "error bookmark ", true},
  };
  const ActionSpec& spec = specs[static_cast<int>(action)];

  if (!state() || ((*state()).*spec.flag)() == spec.value) co_return;
  const LegacyTweetData snapshot = *state();
  const int64_t before = (snapshot.*spec.count)();
  const int64_t after = spec.value ? before + 1 : std::max<int64_t>(0, before - 1);
  setState(snapshot.copyWith(fieldChange(spec, spec.value, after)));

  const auto alive = ticket();
  const std::string id = snapshot.id().toStdString();
  std::exception_ptr error;
  try {
    const auto client = co_await ref_.readFuture(twitterApiV3ProviderSync);
    const auto api = client.getPostApi();
    switch (action) {
      case Action::favorite:
        co_await api.postFavoriteTweet(id);
        break;
      case Action::unfavorite:
        co_await api.postUnfavoriteTweet(id);
        break;
      case Action::retweet:
        co_await api.postCreateRetweet(id);
        break;
      case Action::unretweet:
        co_await api.postDeleteRetweet(id);
        break;
      // A bookmark answer other than "done" did not change anything.
      case Action::bookMark:
        if (!co_await api.createBookMark(id)) throw BookmarkNotConfirmed();
        break;
      case Action::unBookMark:
        if (!co_await api.deleteBookMark(id)) throw BookmarkNotConfirmed();
        break;
    }
  } catch (...) {
    error = std::current_exception();
  }
  // The views of this tweet are gone: nothing to show or put back.
  if (!alive) co_return;
  if (!error) {
    log().fine(QLatin1String(spec.success) + snapshot.id());
    co_return;
  }
  if (spec.alreadyDoneTest && actionPerformed(error)) co_return;
  log().warning(QLatin1String(spec.failure) + snapshot.id(), error);
  // Only this action's flag and count go back: a translation or another
  // action that finished meanwhile stays.
  if (state())
    setState(
        state()->copyWith(fieldChange(spec, (snapshot.*spec.flag)(), (snapshot.*spec.count)())));
  twitterErrorHandler(ref_, error);
}

QCoro::Task<void> TweetNotifier::translate(QLocale locale) {
  if (!state()) co_return;
  const LegacyTweetData tweet = *state();
  const QString language = ref_.read(translatePreferencesProvider).activeTranslateLanguage(locale);

  if (tweet.quote() && tweet.quote()->translatable(language)) {
    auto quoteNotifier = ref_.read(tweetProvider(tweet.quote()->originalId())->notifier());
    quoteNotifier->translate(locale);
  }
  if (!tweet.translatable(language)) {
    log().fine(qel::S::current().notTranslateTips());
    co_return;
  }

  {
    LegacyTweetChanges c;
    c.isTranslating = true;
    setState(tweet.copyWith(c));
  }
  const auto alive = ticket();
  auto translator = ref_.read(translateServiceProvider.notifier());
  auto guarded = platform::handleError(translator->translate(tweet.text(), language),
                                       platform::ErrorCallback(platform::logErrorHandler));
  const std::optional<Translation> result = co_await std::move(guarded);
  if (!alive) co_return;

  if (result && !result->isTranslated())
    ref_.read(messageServiceProvider).showText(qel::S::current().notTranslateTips());
  // Only the translation fields: an action that finished meanwhile stays.
  LegacyTweetChanges c;
  c.isTranslating = false;
  c.translation = result;
  if (state()) setState(state()->copyWith(c));
}

QCoro::Task<void> TweetNotifier::delete_(std::function<void()> onDeleted) {
  if (!state()) co_return;
  log().fine(QStringLiteral("deleting tweet"));
  const std::string id = state()->id().toStdString();
  const auto alive = ticket();
  Ref ref = ref_;
  auto call = [](Ref ref, std::string id) -> QCoro::Task<bool> {
    const auto client = co_await ref.readFuture(twitterApiV3ProviderSync);
    co_await client.getPostApi().postDeleteTweet(id);
    co_return true;
  };
  // Named first: g++ 12 mishandles temporaries inside a co_await operand.
  platform::ErrorCallback onError = [ref, alive](std::exception_ptr error, const QString& trace) {
    if (alive) twitterErrorHandler(ref, error, trace);
  };
  auto guarded = platform::handleError(call(ref, id), std::move(onError));
  const std::optional<bool> result = co_await std::move(guarded);
  if (!alive) co_return;
  if (!result) {
    ref_.read(messageServiceProvider).showText(QStringLiteral("error deleting tweet"));
    co_return;
  }
  ref_.read(messageServiceProvider).showText(QStringLiteral("tweet deleted"));
  if (onDeleted) onDeleted();
}

bool actionPerformed(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::http::HttpException& e) {
    if (!e.response()) return false;
    const auto doc = QJsonDocument::fromJson(e.response()->body);
    if (!doc.isObject()) return false;
    const auto errors = doc.object().value(QStringLiteral("errors"));
    if (!errors.isArray()) return false;
    for (const auto& entry : errors.toArray()) {
      if (!entry.isObject()) continue;
      const auto code = entry.toObject().value(QStringLiteral("code"));
      if (!code.isDouble()) continue;
      for (double done : {139.0, 327.0, 144.0})
        if (code.toDouble() == done) return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

namespace {

// What every tweet is built anew on, watched here once: each of the
// thousands of kept tweets then adds one entry to one list, not one to each
// of four. Its value is never equal to the last, so each rebuild of it
// rebuilds them.
struct TweetSurroundings {};

const platform::state::Provider<TweetSurroundings> tweetSurroundingsProvider(
    [](const Ref& ref) {
      // Liked, retweeted, kept: what one account sees, not the next.
      ref.watch(sessionScopeProvider);
      // The notifier reads these when it needs them: none keeps a copy.
      ref.watch(translateServiceProvider.notifier());
      ref.watch(messageServiceProvider);
      ref.watch(translatePreferencesProvider);
      return TweetSurroundings{};
    },
    {QString(), true});

}  // namespace

const platform::state::Family<TweetProvider, QString> tweetProvider(
    [](Ref ref, const QString&) {
      ref.cacheFor(std::chrono::seconds(300));
      ref.watch(tweetSurroundingsProvider);
      return std::make_shared<TweetNotifier>(ref);
    },
    {QString(), true});

}  // namespace plovix
