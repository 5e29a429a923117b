#pragma once
// The latest tweets, the tweets with photos and those with videos that
// match a query: timelines of the engine over the service's search, one
// notifier per query and kind, no filter, nothing restored.

#include "plovix/components/timeline/provider/user_timeline_provider.h"

namespace plovix {

class SearchTimelineNotifier : public TimelineNotifier {
 public:
  SearchTimelineNotifier(platform::state::Ref ref, QString query, QString product)
      : TimelineNotifier(std::move(ref)), query_(std::move(query)), product_(std::move(product)) {}
  const QString& query() const { return query_; }
  const QString& product() const { return product_; }

 protected:
  // An empty query asks nothing and answers an empty page.
  QCoro::Task<TimelinePage> request(std::optional<QString> cursor,
                                    QList<QString> visibleTweetIds) override;

 private:
  QString query_;
  QString product_;
};

class LatestTimelineNotifier : public SearchTimelineNotifier {
 public:
  LatestTimelineNotifier(platform::state::Ref ref, QString query)
      : SearchTimelineNotifier(std::move(ref), std::move(query), QStringLiteral("Latest")) {}
};

class PhotosTimelineNotifier : public SearchTimelineNotifier {
 public:
  PhotosTimelineNotifier(platform::state::Ref ref, QString query)
      : SearchTimelineNotifier(std::move(ref), std::move(query), QStringLiteral("Photos")) {}
};

class VideosTimelineNotifier : public SearchTimelineNotifier {
 public:
  VideosTimelineNotifier(platform::state::Ref ref, QString query)
      : SearchTimelineNotifier(std::move(ref), std::move(query), QStringLiteral("Videos")) {}
};

extern const TimelineFamily<LatestTimelineNotifier> latestTimelineProvider;
extern const TimelineFamily<PhotosTimelineNotifier> photosTimelineProvider;
extern const TimelineFamily<VideosTimelineNotifier> videosTimelineProvider;

}  // namespace plovix
