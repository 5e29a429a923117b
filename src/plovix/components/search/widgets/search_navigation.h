#pragma once
// How the search pages open other pages: by route name through the router
// the page sits in, else through the app's router.

#include "plovix/components/search/model/tweet_search_filter_data.h"

#include <QMap>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class QWidget;

namespace plovix {

// The extra of "tweet_search_filter".
struct TweetSearchFilterExtra {
  std::optional<TweetSearchFilterData> initialFilter;
  std::function<void(const TweetSearchFilterData&)> onSaved;
};

void pushSearchRoute(const QWidget* from, const QString& name,
                     const QMap<QString, QString>& queryParameters = {}, std::any extra = {});
// "all_search" for the query.
void openAllSearch(const QWidget* from, const QString& query);
// Closes the page `from` sits in.
void popSearchRoute(const QWidget* from);

}  // namespace plovix
