#pragma once
// The route pages of people and their lists: "user" (path "screenName") and
// the "my" branch (the signed-in user's page), "following" and "followers"
// (path "userId"), "list_show" (path "userId", extra: a callback taking the
// chosen TwitterListData, optional) and the "mylist" branch, and
// "list_members" (path "listId", query "name").

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerUserPages(PageBuilders& pages);

}  // namespace plovix
