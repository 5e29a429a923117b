#pragma once
// The about page of the route table: "about".

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerAboutPages(PageBuilders& pages);

}  // namespace plovix
