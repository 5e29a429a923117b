#pragma once
// The advanced tweet search: who wrote or was replied to, what a tweet must
// and must not carry, and the raw query text the service's search takes. The
// type is generated from src/plovix/schema/values.json; its query building is
// written in tweet_search_filter_data.cpp.

#include "plovix/components/search/model/tweet_search_filter_data_values.h"
#include "plovix/components/search/model/tweet_search_result_type.h"

namespace plovix {

struct TweetSearchFilterDataHash {
  size_t operator()(const TweetSearchFilterData& f) const { return f.hash(); }
};

}  // namespace plovix
