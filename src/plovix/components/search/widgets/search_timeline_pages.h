#pragma once
// The three tweet tabs of the search results: the latest tweets, those
// with photos and those with videos for a query, each the timeline view
// over its notifier, on a page frame. None offers a filter.

#include "platform/state/container.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace plovix {

class Timeline;

Timeline* latestTimeline(platform::state::ProviderContainer& container, const QString& query);
Timeline* photosTimeline(platform::state::ProviderContainer& container, const QString& query);
Timeline* videosTimeline(platform::state::ProviderContainer& container, const QString& query,
                         std::optional<double> refreshIndicatorOffset,
                         std::optional<double> scrollToTopOffset);

QWidget* latestTimelinePage(platform::state::ProviderContainer& container, const QString& query,
                            QWidget* parent = nullptr);
QWidget* photosTimelinePage(platform::state::ProviderContainer& container, const QString& query,
                            QWidget* parent = nullptr);
// Keeps its refresh indicator and scroll-to-top button clear of the home
// bar, wherever the settings put it.
QWidget* videosTimelinePage(platform::state::ProviderContainer& container, const QString& query,
                            QWidget* parent = nullptr);

}  // namespace plovix
