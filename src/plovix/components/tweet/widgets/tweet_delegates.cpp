/*
 * Assembles the standard callbacks for one tweet. Those that need the tweet capture a copy of it,
 * and those that change its state share ownership of the notifier, so they can run after the
 * caller's own objects are gone. The helpers look up the router, launcher, messages and database
 * in the calling view's container at the moment of the call, and do nothing when it has none.
 * Without a notifier the state-changing callbacks stay empty, which a view reads as not offered.
 */
#include "plovix/components/tweet/widgets/tweet_delegates.h"

#include "platform/state/provider_scope.h"
#include "plovix/components/tweet/provider/app_routes.h"
#include "plovix/components/tweet/provider/tweet_provider.h"
#include "plovix/components/tweet/widgets/media_download.h"
#include "plovix/components/tweet/widgets/share_image.h"
#include "plovix/components/tweet/widgets/tweet_view_support.h"
#include "plovix/core/services/link_launcher.h"
#include "plovix/core/services/message_service.h"
#include "plovix/db/app_records.h"
#include "plovix/db/local_user_lists.h"
#include "plovix/global.h"
#include "qel/l10n/l10n.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>

namespace plovix {

namespace {

void showText(QWidget* ref, const QString& text) {
  if (auto* c = containerOf(ref)) c->read(messageServiceProvider).showText(text);
}

void showUser(QWidget* ref, const QString& screenName) {
  auto* c = containerOf(ref);
  if (!c) return;
  auto router = c->read(routerProvider);
  // Also skips the push when the current location already ends with this name, so tapping the
  // author there does not stack another page.
  if (!router || router->location().endsWith(screenName)) return;
  router->pushNamed(QStringLiteral("user"), {{QStringLiteral("screenName"), screenName}}, {}, {});
}

// `extra` is type-erased, so the receiving page must ask for exactly the type stored: a
// LegacyTweetData for "detail", a map from QString to LegacyTweetData for "compose".
void push(QWidget* ref, const QString& name, const QMap<QString, QString>& path, std::any extra) {
  auto* c = containerOf(ref);
  if (!c) return;
  if (auto router = c->read(routerProvider)) router->pushNamed(name, path, {}, std::move(extra));
}

void launch(QWidget* ref, const QString& url) {
  auto* c = containerOf(ref);
  if (!c) return;
  try {
    c->read(launcherProvider)(url, true);
  } catch (const std::exception&) {
    // Not a link the launcher opens.
  }
}

void share(QWidget* ref, const QString& text) {
  auto* c = containerOf(ref);
  if (!c) return;
  // The provider can hold an empty function, and calling that would throw; the test makes sharing
  // do nothing instead.
  if (auto f = c->read(shareTextProvider)) f(text);
}

// Block and mute hide the author on this computer only: their tweets leave
// every timeline from the next page on, and the block lists page undoes it.
void hideAuthor(QWidget* ref, LocalUserList list, const UserData& user) {
  auto* c = containerOf(ref);
  const auto database = c ? c->read(localDatabaseProvider) : nullptr;
  if (!database) return;
  bool now = true;
  try {
    now = addToLocalUserList(*database, list, user);
  } catch (const std::exception&) {
    // Returning here keeps the "blocked" or "muted" message from appearing for a change that was
    // not saved.
    showText(ref, QStringLiteral("unable to save the change"));
    return;
  }
  showText(ref, (list == LocalUserList::blocked ? QStringLiteral("blocked @")
                                                : QStringLiteral("muted @")) +
                    user.screenName());
  // False means the call did not throw but the change is not in effect yet, so the waiting text
  // follows the confirmation rather than replacing it.
  if (!now) showText(ref, localListWaitingText());
}

// Reporting happens on the service's own page of the tweet.
void reportTweet(QWidget* ref, const QString& tweetUrl) {
  // Anything but an https address, an empty one included, is dropped without a message.
  if (tweetUrl.startsWith(QStringLiteral("https://"))) launch(ref, tweetUrl);
}

}  // namespace

TweetDelegates defaultTweetDelegates(const LegacyTweetData& tweet,
                                     std::shared_ptr<TweetNotifier> notifier) {
  TweetDelegates d;
  const LegacyTweetData t = tweet;
  // Wraps a notifier method as a callback that ignores `ref`. The captured pointer keeps the
  // notifier alive as long as the callback exists. The returned task is not awaited, so the view
  // gets control back without learning the outcome.
  auto action =
      [notifier](QCoro::Task<void> (TweetNotifier::*op)()) -> TweetDelegates::RefCallback {
    if (!notifier) return {};
    return [notifier, op](QWidget*) { ((*notifier).*op)(); };
  };
  d.onShowTweet = [t](QWidget* ref) {
    push(ref, QStringLiteral("detail"),
         {{QStringLiteral("userId"), t.user().id()}, {QStringLiteral("id"), t.id()}}, t);
  };
  d.onShowUser = [t](QWidget* ref) { showUser(ref, t.user().screenName()); };
  d.onShowRetweeter = [t](QWidget* ref) {
    // Offered only on retweets; without a retweeter there is nobody to show.
    if (t.retweeter()) showUser(ref, t.retweeter()->screenName());
  };
  d.onFavorite = action(&TweetNotifier::favorite);
  d.onUnfavorite = action(&TweetNotifier::unfavorite);
  d.onBookMark = action(&TweetNotifier::bookMark);
  d.onUnBookMark = action(&TweetNotifier::unBookMark);
  d.onRetweet = action(&TweetNotifier::retweet);
  d.onUnretweet = action(&TweetNotifier::unretweet);
  if (notifier) {
    d.onTranslate = [notifier](QWidget* ref) {
      // The view's locale picks the target language; a null `ref` falls back to the application's
      // default locale.
      notifier->translate(ref ? ref->locale() : QLocale());
    };
    d.onDelete = [notifier, t](QWidget* ref) {
      auto* c = containerOf(ref);
      std::function<void(const LegacyTweetData&)> remove;
      // Read before the deletion starts, because the view behind `ref` may be gone by the time the
      // notifier calls back. Without a container `remove` stays empty, and the deletion still runs
      // but leaves the home timeline alone.
      if (c) remove = c->read(homeTimelineRemoveTweetProvider);
      notifier->delete_([remove, t] {
        if (remove) remove(t);
      });
    };
  }
  // Quotes and replies open the same route; only the key in the map, "quotedTweet" or
  // "parentTweet", tells them apart.
  d.onComposeQuote = [t](QWidget* ref) {
    push(ref, QStringLiteral("compose"), {},
         std::map<QString, LegacyTweetData>{{"quotedTweet", t}});
  };
  d.onComposeReply = [t](QWidget* ref) {
    push(ref, QStringLiteral("compose"), {},
         std::map<QString, LegacyTweetData>{{"parentTweet", t}});
  };
  d.onBlockPron = [t](QWidget*, const QByteArray&) { (void)t.possiblySensitive(); };
  d.onOpenTweetExternally = [t](QWidget* ref) { launch(ref, t.tweetUrl()); };
  d.onCopyText = [t](QWidget* ref) {
    // Copying needs no container; only the confirmation below does.
    QApplication::clipboard()->setText(t.visibleText());
    showText(ref, QStringLiteral("copied tweet text"));
  };
  d.onShareTweet = [t](QWidget* ref) { share(ref, t.tweetUrl()); };
  // This one and the media callbacks below work on the tweet or media the view passes in, not on
  // the captured `t`.
  d.onShareTweetToImage = shareTweetToImage;
  d.onOpenMediaExternally = [](QWidget* ref, const MediaData& m) { launch(ref, m.bestUrl()); };
  d.onDownloadMedia = [](QWidget* ref, const MediaData& m) { downloadMedia(ref, m); };
  d.onShareMedia = [](QWidget* ref, const MediaData& m) { share(ref, m.bestUrl()); };
  d.onBlock = [t](QWidget* ref) { hideAuthor(ref, LocalUserList::blocked, t.user()); };
  d.onMute = [t](QWidget* ref) { hideAuthor(ref, LocalUserList::muted, t.user()); };
  d.onReport = [t](QWidget* ref) { reportTweet(ref, t.tweetUrl()); };
  return d;
}

}  // namespace plovix
