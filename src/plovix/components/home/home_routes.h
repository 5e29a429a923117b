#pragma once
// The home pages of the route table: "home" for each edition, and the main
// edition's tab editor under "custom_home_tab_settings".

#include "plovix/core/router/app_routes.h"

namespace plovix {

// `pages` with the home pages added where it has none of its own.
PageBuilders withHomePages(PageBuilders pages, bool mainEdition);

}  // namespace plovix
