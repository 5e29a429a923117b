#pragma once
// The route pages of finding things: "search" and the search branch
// "mysearch" (the search page with the trends), "all_search" (the results
// of the query parameter "query" in four tabs), "user_search",
// "tweet_search" (query parameter "query", optional) and
// "tweet_search_filter" (extra: a TweetSearchFilterExtra, optional).

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerSearchPages(PageBuilders& pages);

}  // namespace plovix
