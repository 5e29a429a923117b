/*
 * Keeps one timeline filter as immutable state and replaces it whole on each edit. An edit fills a
 * single field of a change set, and includes or excludes merges that set into the current filter,
 * publishes it through setState and returns the result. List edits start from the list in the
 * current state, so edits made one after another build on each other. The provider family at the
 * end makes a notifier from a starting filter, which stays untouched as the value to compare with.
 */
#include "plovix/components/widgets/filter/timeline_filter_creation_provider.h"

#include "plovix/core/services/list_utils.h"

namespace plovix {

using In = TimelineFilterIncludes::Changes;
using Ex = TimelineFilterExcludes::Changes;

// The name sits on the filter itself, so this bypasses includes and excludes. An empty name is
// stored as given; valid() then turns false.
void TimelineFilterCreationNotifier::updateName(const QString& name) {
  TimelineFilter::Changes c;
  c.name = name;
  setState(state().copyWith(c));
}

// The state is read again after setState, so callers get the filter with the change in it, not the
// one they started from.
TimelineFilter TimelineFilterCreationNotifier::includes(const In& c) {
  setState(state().copyWithIncludes(c));
  return state();
}

TimelineFilter TimelineFilterCreationNotifier::excludes(const Ex& c) {
  setState(state().copyWithExcludes(c));
  return state();
}

// clang-format off
TimelineFilter TimelineFilterCreationNotifier::updateIncludeImages(bool v) { return includes({.image = v}); }
TimelineFilter TimelineFilterCreationNotifier::updateIncludeGif(bool v) { return includes({.gif = v}); }
TimelineFilter TimelineFilterCreationNotifier::updateIncludeVideo(bool v) { return includes({.video = v}); }
TimelineFilter TimelineFilterCreationNotifier::updateExcludeReplies(bool v) { return excludes({.replies = v}); }
TimelineFilter TimelineFilterCreationNotifier::updateExcludeRetweets(bool v) { return excludes({.retweets = v}); }
// clang-format on

TimelineFilter TimelineFilterCreationNotifier::addIncludingPhrase(const QString& e) {
  // The change set carries a whole list, not one entry, so the new list has to be made from the
  // one in the current state.
  return includes({.phrases = copySafeAdd(state().includes().phrases(), e)});
}
TimelineFilter TimelineFilterCreationNotifier::removeIncludingPhrase(int i) {
  // The index counts in the current list. Removing 0 from [a, b, c] moves b to 0, so an index
  // taken before a removal may then name another entry.
  return includes({.phrases = copySafeRemoveAt(state().includes().phrases(), i)});
}
TimelineFilter TimelineFilterCreationNotifier::addIncludingHashtags(const QString& e) {
  return includes({.hashtags = copySafeAdd(state().includes().hashtags(), e)});
}
TimelineFilter TimelineFilterCreationNotifier::removeIncludingHashtags(int i) {
  return includes({.hashtags = copySafeRemoveAt(state().includes().hashtags(), i)});
}
TimelineFilter TimelineFilterCreationNotifier::addIncludingMentions(const QString& e) {
  return includes({.mentions = copySafeAdd(state().includes().mentions(), e)});
}
TimelineFilter TimelineFilterCreationNotifier::removeIncludingMentions(int i) {
  return includes({.mentions = copySafeRemoveAt(state().includes().mentions(), i)});
}
TimelineFilter TimelineFilterCreationNotifier::addExcludingPhrase(const QString& e) {
  return excludes({.phrases = copySafeAdd(state().excludes().phrases(), e)});
}
TimelineFilter TimelineFilterCreationNotifier::removeExcludingPhrase(int i) {
  // Include and exclude lists are separate, so an index into one says nothing about the other.
  return excludes({.phrases = copySafeRemoveAt(state().excludes().phrases(), i)});
}
TimelineFilter TimelineFilterCreationNotifier::addExcludingHashtags(const QString& e) {
  return excludes({.hashtags = copySafeAdd(state().excludes().hashtags(), e)});
}
TimelineFilter TimelineFilterCreationNotifier::removeExcludingHashtags(int i) {
  return excludes({.hashtags = copySafeRemoveAt(state().excludes().hashtags(), i)});
}
TimelineFilter TimelineFilterCreationNotifier::addExcludingMentions(const QString& e) {
  return excludes({.mentions = copySafeAdd(state().excludes().mentions(), e)});
}
TimelineFilter TimelineFilterCreationNotifier::removeExcludingMentions(int i) {
  return excludes({.mentions = copySafeRemoveAt(state().excludes().mentions(), i)});
}

// The starting filter is the family's key and also the notifier's first state. Later edits change
// the state, not the key.
const platform::state::Family<
    platform::state::StateNotifierProvider<TimelineFilterCreationNotifier>, TimelineFilter,
    TimelineFilterHash>
    timelineFilterCreationProvider(
        [](platform::state::Ref, const TimelineFilter& start) {
          return std::make_shared<TimelineFilterCreationNotifier>(start);
        },
        {QStringLiteral("TimelineFilterCreationProvider"), true});

}  // namespace plovix
