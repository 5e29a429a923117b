#pragma once
// The download page of the route table: "download_page" and the rail's
// "mydownloadpage" branch.

#include "plovix/core/router/app_routes.h"

namespace plovix {

void registerDownloadPages(PageBuilders& pages);

}  // namespace plovix
