#pragma once
// The filter being edited on the advanced-query page. Every operation
// publishes a new record, also when nothing changed; the setters shape what
// the user typed: names lose one leading "@", hashtags and mentions get
// their sign, an empty entry or a sign alone adds nothing.

#include "platform/state/family.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/search/model/tweet_search_filter_data.h"

#include <functional>
#include <optional>

namespace plovix {

class TweetSearchFilterNotifier : public platform::state::StateNotifier<TweetSearchFilterData> {
 public:
  explicit TweetSearchFilterNotifier(std::optional<TweetSearchFilterData> initial)
      : StateNotifier(initial.value_or(TweetSearchFilterData())) {}

  void setTweetAuthor(const QString& text);
  void setReplyingTo(const QString& text);
  void setResultType(TweetSearchResultType type);
  void addIncludingPhrase(const QString& text);
  void removeIncludingPhrase(int index);
  void addIncludingHashtag(const QString& text);
  void removeIncludingHashtag(int index);
  void addIncludingMention(const QString& text);
  void removeIncludingMention(int index);
  void addIncludingUrl(const QString& text);
  void removeIncludingUrls(int index);
  void setIncludesRetweets(bool value);
  void setIncludesImages(bool value);
  void setIncludesVideo(bool value);
  void addExcludingPhrase(const QString& text);
  void removeExcludingPhrase(int index);
  void addExcludingHashtag(const QString& text);
  void removeExcludingHashtag(int index);
  void addExcludingMention(const QString& text);
  void removeExcludingMention(int index);
  void setExcludesRetweets(bool value);
  void setExcludesImages(bool value);
  void setExcludesVideo(bool value);

 private:
  void change(const std::function<void(TweetSearchFilterData::Fields&)>& edit);
};

struct OptionalTweetSearchFilterHash {
  size_t operator()(const std::optional<TweetSearchFilterData>& f) const {
    return f ? f->hash() : 0x6e756c6c;
  }
};

// One notifier per initial filter (compared by value; none is a key of its
// own), gone when no view watches it.
extern const platform::state::Family<
    platform::state::StateNotifierProvider<TweetSearchFilterNotifier>,
    std::optional<TweetSearchFilterData>, OptionalTweetSearchFilterHash>
    tweetSearchFilterProvider;

}  // namespace plovix
