/*
 * Builds the page table by passing one PageBuilders object through each feature's register
 * function in turn, then returns it filled.
 */
#include "plovix/program/app_pages.h"

#include "plovix/components/about/about_routes.h"
#include "plovix/components/download/download_routes.h"
#include "plovix/components/home/home_routes.h"
#include "plovix/components/list/local_pages_routes.h"
#include "plovix/components/search/search_routes.h"
#include "plovix/components/settings/widgets/settings_routes.h"
#include "plovix/components/timeline/timeline_routes.h"
#include "plovix/components/tweet/tweet_routes.h"
#include "plovix/components/user/user_routes.h"
#include "plovix/components/widgets/filter/timeline_filter_routes.h"

namespace plovix {

PageBuilders appPages(bool mainEdition) {
  PageBuilders pages;
  // Only the home feature is told the edition; the other calls are the same for both, so a page
  // elsewhere that differs by edition needs the flag passed on to its register function.
  registerHomePages(pages, mainEdition);
  registerTweetPages(pages);
  registerTimelinePages(pages);
  addTimelineFilterPages(pages);
  registerSearchPages(pages);
  registerUserPages(pages);
  registerSettingsPages(pages);
  registerLocalPages(pages);
  registerDownloadPages(pages);
  registerAboutPages(pages);
  return pages;
}

}  // namespace plovix
