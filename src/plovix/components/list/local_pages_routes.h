#pragma once
// The route pages of what is kept on this computer: the block lists
// ("black_list_show" with path parameter "userId", and the branch
// "myblack"), the mute keywords ("mutes_list_show", "mymutes") and the kept
// tweets: "bookmark" and "mybookmark", "mylikes", "mytweets_list" and
// "mytweetslist".

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerLocalPages(PageBuilders& pages);

}  // namespace plovix
