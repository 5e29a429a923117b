#pragma once
// The timeline pages of the route table: mentions, a list's timeline and
// the signed-in user's bookmarks, likes and own tweets (as routes under
// "/a" and as shell branches).

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerTimelinePages(PageBuilders& pages);

}  // namespace plovix
