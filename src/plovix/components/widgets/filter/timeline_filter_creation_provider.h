#pragma once
// The filter being made or edited on the creation page: an immutable
// filter replaced on every change, compared with the one it started from.

#include "platform/state/family.h"
#include "platform/state/state_notifier.h"
#include "plovix/components/timeline/filter/model/timeline_filter.h"

namespace plovix {

class TimelineFilterCreationNotifier : public platform::state::StateNotifier<TimelineFilter> {
 public:
  explicit TimelineFilterCreationNotifier(TimelineFilter start)
      : StateNotifier(start), start_(std::move(start)) {}

  const TimelineFilter& startingFilter() const { return start_; }
  // Differs from the starting filter; false once disposed.
  bool modified() const { return mounted() && !(state() == start_); }
  // The name is not empty; false once disposed.
  bool valid() const { return mounted() && !state().name().isEmpty(); }

  void updateName(const QString& name);
  TimelineFilter updateIncludeImages(bool value);
  TimelineFilter updateIncludeGif(bool value);
  TimelineFilter updateIncludeVideo(bool value);
  TimelineFilter addIncludingPhrase(const QString& entry);
  TimelineFilter removeIncludingPhrase(int index);
  TimelineFilter addIncludingHashtags(const QString& entry);
  TimelineFilter removeIncludingHashtags(int index);
  TimelineFilter addIncludingMentions(const QString& entry);
  TimelineFilter removeIncludingMentions(int index);
  TimelineFilter updateExcludeReplies(bool value);
  TimelineFilter updateExcludeRetweets(bool value);
  TimelineFilter addExcludingPhrase(const QString& entry);
  TimelineFilter removeExcludingPhrase(int index);
  TimelineFilter addExcludingHashtags(const QString& entry);
  TimelineFilter removeExcludingHashtags(int index);
  TimelineFilter addExcludingMentions(const QString& entry);
  TimelineFilter removeExcludingMentions(int index);

 private:
  TimelineFilter includes(const TimelineFilterIncludes::Changes& c);
  TimelineFilter excludes(const TimelineFilterExcludes::Changes& c);
  TimelineFilter start_;
};

struct TimelineFilterHash {
  size_t operator()(const TimelineFilter& f) const { return f.hash(); }
};

extern const platform::state::Family<
    platform::state::StateNotifierProvider<TimelineFilterCreationNotifier>, TimelineFilter,
    TimelineFilterHash>
    timelineFilterCreationProvider;

}  // namespace plovix
