/*
 * Applies the edits of the advanced-query page to a filter record. Every setter goes through
 * change(), which copies the fields of the current state, lets a small lambda alter one of them
 * and publishes a new record built from the copy. Text is shaped on the way in, by helpers that
 * add a sign or take one off. The provider at the end makes a notifier for each initial filter.
 */
#include "plovix/components/search/provider/tweet_search_filter_provider.h"

#include "platform/state/providers.h"
#include "plovix/core/misc/string_utils.h"
#include "plovix/core/services/list_utils.h"

namespace plovix {

namespace {

using Fields = TweetSearchFilterData::Fields;

const QString kAt = QStringLiteral("@");

// Text that already starts with "#" or with the fullwidth sign U+FF03 is kept as typed; anything
// else gets "#", so "cats" becomes "#cats". The result is optional because there may be nothing to
// add.
std::optional<QString> hashtag(const QString& text) {
  return prependIfMissing(text, QStringLiteral("#"), {QStringLiteral("#"), QString(QChar(0xFF03))});
}
std::optional<QString> mention(const QString& text) { return prependIfMissing(text, kAt, {kAt}); }

}  // namespace

// The edit runs before change() returns, so the lambdas below may capture their arguments by
// reference. It works on a copy, so listeners never see a half-made edit.
void TweetSearchFilterNotifier::change(const std::function<void(Fields&)>& edit) {
  Fields f = state().fields();
  edit(f);
  setState(TweetSearchFilterData(std::move(f)));
}

// The author is kept as a bare name, so "@qt" is stored as "qt"; the mention lists do the reverse
// and keep the sign.
void TweetSearchFilterNotifier::setTweetAuthor(const QString& text) {
  change([&](Fields& f) { f.tweetAuthor = removePrependedSymbol(text, {kAt}); });
}
void TweetSearchFilterNotifier::setReplyingTo(const QString& text) {
  change([&](Fields& f) { f.replyingTo = removePrependedSymbol(text, {kAt}); });
}
void TweetSearchFilterNotifier::setResultType(TweetSearchResultType type) {
  change([&](Fields& f) { f.resultType = type; });
}

void TweetSearchFilterNotifier::addIncludingPhrase(const QString& text) {
  change([&](Fields& f) { f.includesPhrases = copySafeAdd(f.includesPhrases, text); });
}
// The index counts within the list of the current state: after entry 0 of three is removed, the
// former entry 1 is entry 0, so a view must take its index from the latest record.
void TweetSearchFilterNotifier::removeIncludingPhrase(int index) {
  change([&](Fields& f) { f.includesPhrases = copySafeRemoveAt(f.includesPhrases, index); });
}
// The optional goes to the list helper as it is, so a tag that came to nothing leaves the list
// unchanged.
void TweetSearchFilterNotifier::addIncludingHashtag(const QString& text) {
  change([&](Fields& f) { f.includesHashtags = copySafeAdd(f.includesHashtags, hashtag(text)); });
}
void TweetSearchFilterNotifier::removeIncludingHashtag(int index) {
  change([&](Fields& f) { f.includesHashtags = copySafeRemoveAt(f.includesHashtags, index); });
}
void TweetSearchFilterNotifier::addIncludingMention(const QString& text) {
  change([&](Fields& f) { f.includesMentions = copySafeAdd(f.includesMentions, mention(text)); });
}
void TweetSearchFilterNotifier::removeIncludingMention(int index) {
  change([&](Fields& f) { f.includesMentions = copySafeRemoveAt(f.includesMentions, index); });
}
void TweetSearchFilterNotifier::addIncludingUrl(const QString& text) {
  change([&](Fields& f) { f.includesUrls = copySafeAdd(f.includesUrls, text); });
}
void TweetSearchFilterNotifier::removeIncludingUrls(int index) {
  change([&](Fields& f) { f.includesUrls = copySafeRemoveAt(f.includesUrls, index); });
}
// Sets this flag alone; the matching exclude flag keeps its value.
void TweetSearchFilterNotifier::setIncludesRetweets(bool value) {
  change([&](Fields& f) { f.includesRetweets = value; });
}
void TweetSearchFilterNotifier::setIncludesImages(bool value) {
  change([&](Fields& f) { f.includesImages = value; });
}
void TweetSearchFilterNotifier::setIncludesVideo(bool value) {
  change([&](Fields& f) { f.includesVideo = value; });
}

void TweetSearchFilterNotifier::addExcludingPhrase(const QString& text) {
  change([&](Fields& f) { f.excludesPhrases = copySafeAdd(f.excludesPhrases, text); });
}
void TweetSearchFilterNotifier::removeExcludingPhrase(int index) {
  change([&](Fields& f) { f.excludesPhrases = copySafeRemoveAt(f.excludesPhrases, index); });
}
void TweetSearchFilterNotifier::addExcludingHashtag(const QString& text) {
  change([&](Fields& f) { f.excludesHashtags = copySafeAdd(f.excludesHashtags, hashtag(text)); });
}
void TweetSearchFilterNotifier::removeExcludingHashtag(int index) {
  change([&](Fields& f) { f.excludesHashtags = copySafeRemoveAt(f.excludesHashtags, index); });
}
void TweetSearchFilterNotifier::addExcludingMention(const QString& text) {
  change([&](Fields& f) { f.excludesMentions = copySafeAdd(f.excludesMentions, mention(text)); });
}
void TweetSearchFilterNotifier::removeExcludingMention(int index) {
  change([&](Fields& f) { f.excludesMentions = copySafeRemoveAt(f.excludesMentions, index); });
}
void TweetSearchFilterNotifier::setExcludesRetweets(bool value) {
  change([&](Fields& f) { f.excludesRetweets = value; });
}
void TweetSearchFilterNotifier::setExcludesImages(bool value) {
  change([&](Fields& f) { f.excludesImages = value; });
}
void TweetSearchFilterNotifier::setExcludesVideo(bool value) {
  change([&](Fields& f) { f.excludesVideo = value; });
}

// The optional filter is both the key and the starting state; with none, the notifier's
// constructor begins from a default record.
const platform::state::Family<platform::state::StateNotifierProvider<TweetSearchFilterNotifier>,
                              std::optional<TweetSearchFilterData>, OptionalTweetSearchFilterHash>
    tweetSearchFilterProvider(
        [](platform::state::Ref, const std::optional<TweetSearchFilterData>& initial) {
          return std::make_shared<TweetSearchFilterNotifier>(initial);
        },
        {QStringLiteral("TweetSearchFilterProvider"), true});

}  // namespace plovix
