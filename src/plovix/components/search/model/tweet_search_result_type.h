#pragma once
// How the service orders a tweet search's results.

#include <QString>

namespace plovix {

enum class TweetSearchResultType { mixed, popular, recent };
QString toString(TweetSearchResultType type);

}  // namespace plovix
