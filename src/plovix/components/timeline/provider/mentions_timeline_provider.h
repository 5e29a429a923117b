#pragma once
// The mentions of the signed-in user: one page without cursors, newest
// first, with a flag telling whether the newest mention is unseen.

#include "platform/state/providers.h"
#include "plovix/components/timeline/provider/timeline_notifier.h"

namespace plovix {

class MentionsTimelineNotifier : public TimelineNotifier {
 public:
  using TimelineNotifier::TimelineNotifier;

  // Marks the newest mention on screen as seen.
  void updateViewedMentions();

 protected:
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;
  // True when the newest mention is newer than the last one seen.
  std::optional<QVariant> buildCustomData(const QList<LegacyTweetData>& tweets) const override;
};

extern const platform::state::StateNotifierProvider<MentionsTimelineNotifier>
    mentionsTimelineProvider;

}  // namespace plovix
