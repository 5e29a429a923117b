#include "plovix/program/app_pages.h"

#include "plovix/components/about/about_routes.h"
#include "plovix/components/download/download_routes.h"
#include "plovix/components/home/home_routes.h"
#include "plovix/components/timeline/timeline_routes.h"
#include "plovix/components/tweet/tweet_routes.h"
#include "plovix/components/widgets/filter/timeline_filter_routes.h"
#include "plovix/core/router/not_built_yet.h"

namespace plovix {

PageBuilders appPages(bool mainEdition) {
  PageBuilders pages;
  registerHomePages(pages, mainEdition);
  registerTweetPages(pages);
  registerTimelinePages(pages);
  addTimelineFilterPages(pages);
  registerDownloadPages(pages);
  registerAboutPages(pages);
  // Last: what no feature has built yet.
  registerNotBuiltYetPages(pages);
  return pages;
}

}  // namespace plovix
