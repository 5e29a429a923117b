#pragma once
// The tweet pages of the route table: a tweet's page ("detail"), the
// compose page ("compose") and the share card ("share_card").

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerTweetPages(PageBuilders& pages);

}  // namespace plovix
