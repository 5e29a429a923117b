#pragma once
// Every page of the route table, feature by feature. A feature that builds
// pages exposes one register function and is added here with one line.

#include "plovix/core/router/app_routes.h"

namespace plovix {

// The pages of one edition; the shell adds its own (splash, sign-in, web
// view). Routes still without a page get the not-built-yet page.
PageBuilders appPages(bool mainEdition);

}  // namespace plovix
